// A running system on a minimal host, and a window-like DC on a surface of
// its own, for tests of the drawing calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <windows.h>
#include "DeviceContext.h"
#include "dlr/System.h"
#include "dlr/gdi/Surface.h"
#include "dlr/host/Host.h"
#include "support/NullHost.h"

namespace dlr::gdi::testing {

// Only what the graphics calls ask of a host: screen size and dpi.
class FakeHost final : public test::NullHost {
 public:
  explicit FakeHost(int dpi = 96) : dpi_(dpi) {}
  const char* name() const override { return "fake"; }
  int dpi() const override { return dpi_; }

 private:
  int dpi_;
};

constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kBlack = 0x000000;

// Starts the system for each test and stops it after.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override { System::start(std::make_unique<FakeHost>()); }
  void TearDown() override {
    for (HDC dc : dcs_) releaseDC(dc);
    System::stop();
  }

  // A DC like a window's: drawing at logical (0, 0) lands on `origin` of a
  // fresh surface filled with `fill`, limited to `clip` (all of it if empty).
  HDC windowDC(int width, int height, std::uint32_t fill = kWhite, POINT origin = {0, 0}, std::vector<RECT> clip = {}) {
    surface_ = std::make_shared<Surface>(width, height, fill);
    if (clip.empty()) clip.push_back(RECT{0, 0, width, height});
    HDC dc = createDC(DcTarget{surface_, origin, std::move(clip), nullptr});
    dcs_.push_back(dc);
    return dc;
  }
  void releaseWindowDC(HDC dc) {
    releaseDC(dc);
    std::erase(dcs_, dc);
  }

  Surface& surface() { return *surface_; }
  std::vector<std::uint32_t> pixels() const {
    return std::vector<std::uint32_t>(
        surface_->data(), surface_->data() + static_cast<std::size_t>(surface_->width()) * surface_->height());
  }

  // The pixels that differ from `fill`, as (x, y) pairs.
  std::set<std::pair<int, int>> changed(std::uint32_t fill = kWhite) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < surface_->height(); ++y) {
      for (int x = 0; x < surface_->width(); ++x) {
        if (surface_->row(y)[x] != fill) out.insert({x, y});
      }
    }
    return out;
  }

  std::shared_ptr<Surface> surface_;
  std::vector<HDC> dcs_;
};

}  // namespace dlr::gdi::testing

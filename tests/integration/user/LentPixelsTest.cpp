// A top-level window's pixels in memory its host lends: asked for once, at
// the window's first present; every present then hands the host that
// memory; a resize moves the picture into new memory of the new size and
// gives the old back; a host that lends none is not asked again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <win32/gdi.h>

#include "dlr/System.h"
#include "dlr/host/Host.h"
#include "support/MessageRecorder.h"
#include "support/NullHost.h"

using namespace dlr;
using namespace dlr::test;

namespace {

class LendingHost final : public NullHost {
 public:
  class Memory final : public host::SurfacePixels {
   public:
    Memory(LendingHost& host, std::vector<std::uint32_t>& store)
        : SurfacePixels(store.data(), store.size()), host_(host) {}
    ~Memory() override { ++host_.givenBack; }

   private:
    LendingHost& host_;
  };

  struct Lend {
    host::SurfaceId id;
    int width, height;
  };
  struct Present {
    const std::uint32_t* pixels;
    int width, height;
  };

  bool lends = true;
  std::vector<Lend> asked;
  int givenBack = 0;
  std::vector<Present> presents;
  std::vector<std::unique_ptr<std::vector<std::uint32_t>>> stores;

  host::SurfaceId createSurface(host::SurfaceKind, const host::Rect&, const std::string&) override { return next_++; }
  std::unique_ptr<host::SurfacePixels> surfacePixels(host::SurfaceId id, int width, int height) override {
    asked.push_back({id, width, height});
    if (!lends) return nullptr;
    stores.push_back(std::make_unique<std::vector<std::uint32_t>>(static_cast<std::size_t>(width) * height));
    return std::make_unique<Memory>(*this, *stores.back());
  }
  void present(host::SurfaceId, const std::uint32_t* pixels, int width, int height,
               std::span<const host::Rect>) override {
    presents.push_back({pixels, width, height});
  }

 private:
  host::SurfaceId next_ = 1;
};

class LentPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<LendingHost>();
    host = owned.get();
    System::start(std::move(owned));
    MessageRecorder::registerClasses();
  }
  void TearDown() override { System::stop(); }

  void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // Paints a corner of the window in colour, through a window DC.
  void paintCorner(HWND window, COLORREF colour) {
    HDC dc = GetWindowDC(window);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT corner{0, 0, 4, 4};
    FillRect(dc, &corner, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    UpdateWindow(window);
    pump();
  }

  LendingHost* host = nullptr;
  MessageRecorder rec;
};

TEST_F(LentPixels, PresentsComeFromTheLentMemoryThroughAResize) {
  HWND window = rec.create(WS_POPUP, 100, 100, 50, 40);
  ASSERT_NE(window, nullptr);
  // Sized before it is first shown: nothing asked yet.
  SetWindowPos(window, nullptr, 0, 0, 60, 45, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(host->asked.empty());
  ShowWindow(window, SW_SHOW);
  pump();
  paintCorner(window, RGB(0x10, 0x20, 0x30));
  ASSERT_EQ(host->asked.size(), 1u);
  EXPECT_EQ(host->asked[0].width, 60);
  EXPECT_EQ(host->asked[0].height, 45);
  ASSERT_FALSE(host->presents.empty());
  EXPECT_EQ(host->presents.back().pixels, host->stores[0]->data());
  EXPECT_EQ((*host->stores[0])[0], 0x102030u);

  SetWindowPos(window, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_EQ(host->asked.size(), 2u);
  EXPECT_EQ(host->asked[1].width, 80);
  EXPECT_EQ(host->asked[1].height, 50);
  EXPECT_EQ(host->givenBack, 1);
  pump();
  ASSERT_FALSE(host->presents.empty());
  EXPECT_EQ(host->presents.back().pixels, host->stores[1]->data());
  EXPECT_EQ(host->presents.back().width, 80);
  paintCorner(window, RGB(0x40, 0x50, 0x60));
  EXPECT_EQ((*host->stores[1])[0], 0x405060u);

  DestroyWindow(window);
  pump();
  EXPECT_EQ(host->givenBack, 2);
}

TEST_F(LentPixels, AHostThatLendsNoneIsAskedOnceAndGetsThePixelsAllTheSame) {
  host->lends = false;
  HWND window = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 50, 40);
  ASSERT_NE(window, nullptr);
  pump();
  paintCorner(window, RGB(0x10, 0x20, 0x30));
  paintCorner(window, RGB(0x40, 0x50, 0x60));
  EXPECT_EQ(host->asked.size(), 1u);
  ASSERT_FALSE(host->presents.empty());
  EXPECT_EQ(host->presents.back().pixels[0], 0x405060u);
  // Nor after a resize: it had none to lend before.
  SetWindowPos(window, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER);
  pump();
  EXPECT_EQ(host->asked.size(), 1u);
}

}  // namespace

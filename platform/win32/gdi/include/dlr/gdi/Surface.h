// A 32-bit pixel surface: the backing store of one top-level window or of a
// memory bitmap. Drawing records dirty rectangles so that presentation copies
// only what changed. Its pixels are in a vector of its own or, for a window,
// in memory the host lends it (shared with the display server).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <win32/types.h>
#include "dlr/common/Assert.h"
#include "dlr/host/Host.h"

namespace dlr::gdi {

// Pixels are 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
constexpr std::uint32_t pixelFromColor(COLORREF c) { return ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu); }
constexpr COLORREF colorFromPixel(std::uint32_t p) { return ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu); }

class Surface {
 public:
  // `memory`, if it holds width x height pixels, keeps them; otherwise the
  // surface's own vector does.
  Surface(int width, int height, std::uint32_t fill = 0, std::unique_ptr<host::SurfacePixels> memory = nullptr);
  // A copy keeps its pixels in a vector of its own; a move takes them along
  // and leaves an empty surface.
  Surface(const Surface& other);
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  // Every caller has clipped to the surface first.
  std::uint32_t* row(int y) {
    DLR_ASSERT(y >= 0 && y < height_);
    return pixels_ + static_cast<std::size_t>(y) * width_;
  }
  const std::uint32_t* row(int y) const {
    DLR_ASSERT(y >= 0 && y < height_);
    return pixels_ + static_cast<std::size_t>(y) * width_;
  }
  const std::uint32_t* data() const { return pixels_; }
  // Moves the pixels into `memory` if it holds width x height of them;
  // otherwise keeps them where they are.
  void adopt(std::unique_ptr<host::SurfacePixels> memory);
  // Whether the pixels are in memory a host lent.
  bool lent() const { return lent_ != nullptr; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::uint32_t at(int x, int y) const { return contains(x, y) ? row(y)[x] : 0; }

  // Keeps the top-left content that still fits; new area takes `fill`. The
  // pixels move to `memory` as in the constructor; lent memory of the old
  // size is given back.
  void resize(int width, int height, std::uint32_t fill = 0, std::unique_ptr<host::SurfacePixels> memory = nullptr);

  // Dirty rectangles, in surface coordinates, clipped to the surface.
  void markDirty(const RECT& r) {
    // Most marks of a paint fall inside the rectangle the one before went
    // to, which already covers them.
    if (last_ < dirty_.size()) {
      const RECT& d = dirty_[last_];
      if (r.left >= d.left && r.top >= d.top && r.right <= d.right && r.bottom <= d.bottom) return;
    }
    addDirty(r);
  }
  void markAllDirty();
  const std::vector<RECT>& dirty() const { return dirty_; }
  void clearDirty() { dirty_.clear(); }

 private:
  void addDirty(const RECT& r);

  int width_;
  int height_;
  std::uint32_t* pixels_ = nullptr;  // into own_ or lent_
  std::vector<std::uint32_t> own_;
  std::unique_ptr<host::SurfacePixels> lent_;
  std::vector<RECT> dirty_;
  std::size_t last_ = 0;  // the rectangle the last mark went to
};

}  // namespace dlr::gdi

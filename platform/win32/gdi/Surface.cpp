#include "dlr/gdi/Surface.h"

#include <algorithm>

namespace dlr::gdi {

Surface::Surface(int width, int height, std::uint32_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

void Surface::resize(int width, int height, std::uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // Each pixel written once, the kept ones copied and only the new ones
  // filled: a dialog's window grows to its size once it has its font.
  std::vector<std::uint32_t> next;
  next.reserve(static_cast<std::size_t>(width) * height);
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  for (int y = 0; y < h; ++y) {
    next.insert(next.end(), row(y), row(y) + w);
    next.insert(next.end(), static_cast<std::size_t>(width - w), fill);
  }
  next.resize(static_cast<std::size_t>(width) * height, fill);
  width_ = width;
  height_ = height;
  pixels_ = std::move(next);
  dirty_.clear();
  markAllDirty();
}

void Surface::markDirty(const RECT& r) {
  RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width_),
         std::min<LONG>(r.bottom, height_)};
  if (c.left >= c.right || c.top >= c.bottom) return;
  // Merge with an overlapping or touching rectangle to keep the list short.
  for (RECT& d : dirty_) {
    if (c.left <= d.right && d.left <= c.right && c.top <= d.bottom && d.top <= c.bottom) {
      d = RECT{std::min(d.left, c.left), std::min(d.top, c.top), std::max(d.right, c.right),
               std::max(d.bottom, c.bottom)};
      return;
    }
  }
  dirty_.push_back(c);
}

void Surface::markAllDirty() { markDirty(RECT{0, 0, width_, height_}); }

}  // namespace dlr::gdi

/*
 * Holds a width by height block of 32-bit pixels, either in its own vector or in memory lent by
 * the host, with pixels_ pointing at whichever is in use. Lent memory is taken only when it has a
 * pointer and room for every pixel; otherwise the vector serves. Copying, moving and resizing keep
 * pixels_ in step with its owner, while changed areas gather in a short list of rectangles cut to
 * the surface.
 */
#include "dlr/gdi/Surface.h"

#include <algorithm>
#include <utility>

namespace dlr::gdi {
namespace {

// The cast makes the product a std::size_t, so it does not overflow int. Callers pass sizes
// already raised to zero or more.
bool fits(const std::unique_ptr<host::SurfacePixels>& memory, int width, int height) {
  return memory && memory->pixels && memory->count >= static_cast<std::size_t>(width) * height;
}

}  // namespace

Surface::Surface(int width, int height, std::uint32_t fill, std::unique_ptr<host::SurfacePixels> memory)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  if (fits(memory, width_, height_)) {
    lent_ = std::move(memory);
    pixels_ = lent_->pixels;
    std::fill_n(pixels_, count, fill);
  } else {
    own_.assign(count, fill);
    pixels_ = own_.data();
  }
}

Surface::Surface(const Surface& other)
    : width_(other.width_),
      height_(other.height_),
      own_(other.pixels_, other.pixels_ + static_cast<std::size_t>(width_) * height_),
      dirty_(other.dirty_),
      last_(other.last_) {
  // A copy owns its pixels even when the source's are lent, so the two do not share a buffer.
  pixels_ = own_.data();
}

Surface::Surface(Surface&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      own_(std::move(other.own_)),
      lent_(std::move(other.lent_)),
      dirty_(std::move(other.dirty_)),
      last_(std::exchange(other.last_, 0)) {
  // A moved-from vector may hold anything valid, so both are emptied to match the zero size.
  other.own_.clear();
  other.dirty_.clear();
}

// The argument comes by value, so any copying is over before this object changes; its old buffers
// leave with the parameter.
Surface& Surface::operator=(Surface other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(pixels_, other.pixels_);
  own_.swap(other.own_);
  lent_.swap(other.lent_);
  dirty_.swap(other.dirty_);
  std::swap(last_, other.last_);
  return *this;
}

void Surface::adopt(std::unique_ptr<host::SurfacePixels> memory) {
  if (!fits(memory, width_, height_)) return;
  std::copy_n(pixels_, static_cast<std::size_t>(width_) * height_, memory->pixels);
  pixels_ = memory->pixels;
  // Swapping with an empty vector frees the storage, which clear() would keep.
  std::vector<std::uint32_t>().swap(own_);
  lent_ = std::move(memory);
}

void Surface::resize(int width, int height, std::uint32_t fill, std::unique_ptr<host::SurfacePixels> memory) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // Each pixel written once, the kept ones copied and only the new ones
  // filled: a dialog's window grows to its size once it has its font.
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint32_t> own;
  std::uint32_t* next = nullptr;
  if (fits(memory, width, height)) {
    next = memory->pixels;
  } else {
    memory.reset();
    own.resize(count);
    next = own.data();
  }
  const int w = std::min(width, width_);
  const int h = std::min(height, height_);
  std::uint32_t* to = next;
  for (int y = 0; y < h; ++y, to += width) {
    std::copy_n(row(y), w, to);
    std::fill_n(to + w, width - w, fill);
  }
  // The rows below the kept ones: growing from 4x2 to 6x3, the loop copies 4 pixels and fills 2 on
  // each of two rows, leaving the last 6 for this fill.
  std::fill(to, next + count, fill);
  width_ = width;
  height_ = height;
  pixels_ = next;
  own_ = std::move(own);
  // The old memory goes back to the host only now: a present's reads of it
  // that are still under way are the host's to finish first.
  lent_ = std::move(memory);
  dirty_.clear();
  markAllDirty();
}
void Surface::addDirty(const RECT& r) {
  RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width_),
         std::min<LONG>(r.bottom, height_)};
  if (c.left >= c.right || c.top >= c.bottom) return;
  // Merge with an overlapping or touching rectangle to keep the list short.
  for (std::size_t i = 0; i < dirty_.size(); ++i) {
    RECT& d = dirty_[i];
    // Edges that only touch count too: columns 0 to 10 and 10 to 20 on the same rows become one
    // rectangle.
    if (c.left <= d.right && d.left <= c.right && c.top <= d.bottom && d.top <= c.bottom) {
      d = RECT{std::min(d.left, c.left), std::min(d.top, c.top), std::max(d.right, c.right),
               std::max(d.bottom, c.bottom)};
      last_ = i;
      return;
    }
  }
  last_ = dirty_.size();
  dirty_.push_back(c);
}

void Surface::markAllDirty() { markDirty(RECT{0, 0, width_, height_}); }

}  // namespace dlr::gdi

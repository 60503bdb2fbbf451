/*
 * Packs 0x00RRGGBB pixels into 16-bit values, using a shift and width per channel worked out once
 * from the visual's masks, and writes each value as two bytes in the server's image byte order.
 */
#include "PixelFormat.h"

#include <algorithm>
#include <bit>

namespace dlr::host::x11 {

PixelFormat::Channel PixelFormat::channelOf(std::uint32_t mask) {
  Channel c;
  if (mask == 0) return c;
  // Mask 0x07E0 gives shift 5 and 6 bits. Zero has returned above, since its count would be 32.
  c.shift = std::countr_zero(mask);
  c.bits = std::min(8, std::popcount(mask));
  return c;
}

PixelFormat::PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask, bool msbFirst)
    : red_(channelOf(redMask)), green_(channelOf(greenMask)), blue_(channelOf(blueMask)), msbFirst_(msbFirst) {}

std::uint16_t PixelFormat::pixel(std::uint32_t rgb) const {
  // The top bits of each channel: what the screen shows is the nearest
  // colour below.
  auto part = [](std::uint32_t value, const Channel& c) {
    // With 5 bits at shift 11, 0xFF becomes 31 << 11 = 0xF800.
    return c.bits == 0 ? 0u : ((value & 0xffu) >> (8 - c.bits)) << c.shift;
  };
  return static_cast<std::uint16_t>(part(rgb >> 16, red_) | part(rgb >> 8, green_) | part(rgb, blue_));
}

void PixelFormat::convert(const std::uint32_t* from, std::uint8_t* to, int n) const {
  const int high = msbFirst_ ? 0 : 1;
  for (int i = 0; i < n; ++i) {
    const std::uint16_t p = pixel(from[i]);
    to[2 * i + high] = static_cast<std::uint8_t>(p >> 8);
    to[2 * i + 1 - high] = static_cast<std::uint8_t>(p & 0xff);
  }
}

}  // namespace dlr::host::x11

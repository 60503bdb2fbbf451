// Blending a pixel toward a colour by a coverage level, as text is drawn.
#pragma once

#include <cstdint>

namespace dlr::gdi {

// Each channel of `dst` moved toward that of `src` by `a` / 255, rounded to
// nearest: (s * a + d * (255 - a) + 127) / 255. Red and blue are worked
// out side by side in one word (each sum fits its 16 bits), and the
// division is the exact shift form of rounding by 255. The byte above the
// channels comes out zero.
inline std::uint32_t blendCoverage(std::uint32_t dst, std::uint32_t src, unsigned a) {
  if (a >= 255) return src;
  const std::uint32_t na = 255 - a;
  std::uint32_t rb = (src & 0xff00ffu) * a + (dst & 0xff00ffu) * na + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
  std::uint32_t g = ((src >> 8) & 0xffu) * a + ((dst >> 8) & 0xffu) * na + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xffu;
  return rb | (g << 8);
}

}  // namespace dlr::gdi

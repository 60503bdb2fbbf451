// Our pixels (0x00RRGGBB) in the layout of a true-colour visual of 15 or 16
// bits a pixel (some remote desktops), as the server takes them in images.
#pragma once

#include <cstdint>

namespace dlr::host::x11 {

class PixelFormat {
 public:
  // The visual's channel masks; msbFirst: the server's image byte order.
  PixelFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask, bool msbFirst);

  // Converts n pixels into 2 bytes each.
  void convert(const std::uint32_t* from, std::uint8_t* to, int n) const;
  std::uint16_t pixel(std::uint32_t rgb) const;

  // Bytes of one row of an image of `width` pixels (rows are padded to 32 bits).
  static std::size_t rowBytes(int width) { return (static_cast<std::size_t>(width) * 2 + 3) & ~std::size_t{3}; }

 private:
  struct Channel {
    int shift = 0;  // of the channel's lowest bit in the pixel
    int bits = 0;
  };
  static Channel channelOf(std::uint32_t mask);

  Channel red_;
  Channel green_;
  Channel blue_;
  bool msbFirst_;
};

}  // namespace dlr::host::x11

// Reads X window dumps (the XWD format written by xwd) and writes PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dlr::xwd {

// 0x00RRGGBB pixels, rows top-down.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;  // outside: no colour
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// Decodes a dump of a TrueColor or DirectColor visual in Z format with 16,
// 24 or 32 bits per pixel, or an 8-bit one with its colour map. Returns false
// and says why in error for anything else or for a damaged file.
bool decodeXwd(const std::vector<std::uint8_t>& data, RgbImage& out, std::string& error);
bool readXwdFile(const std::string& path, RgbImage& out, std::string& error);

bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace dlr::xwd

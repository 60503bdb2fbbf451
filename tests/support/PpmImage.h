// Binary PPM (P6, maxval 255) pictures for comparing drawings pixel by pixel
// with reference images kept as test fixtures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dlr::test {

struct PpmImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The picture in `path`; nothing if it cannot be read or is no P6 file with
// maxval 255 and all of its pixel data.
std::optional<PpmImage> readPpm(const std::string& path);
bool writePpm(const std::string& path, const PpmImage& image);

// A file of the tests' fixture folder (tests/fixtures), by its relative path.
std::string fixturePath(const std::string& relative);

}  // namespace dlr::test

/*
 * Loads and saves pictures for tests. Reading takes the whole file into one string and moves a
 * single index through it: past the magic, the three header numbers and then the pixel bytes,
 * which are packed into one word per pixel. Writing unpacks those words again behind a header that
 * reading accepts.
 */
#include "support/PpmImage.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>

namespace dlr::test {

namespace {

// The next header field, skipping white space and comments.
std::optional<long> headerNumber(const std::string& data, std::size_t& i) {
  // Loops because more white space or another comment can follow a comment.
  for (;;) {
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
    if (i < data.size() && data[i] == '#') {
      while (i < data.size() && data[i] != '\n' && data[i] != '\r') ++i;
      continue;
    }
    break;
  }
  long v = 0;
  std::size_t start = i;
  while (i < data.size() && std::isdigit(static_cast<unsigned char>(data[i]))) {
    v = v * 10 + (data[i] - '0');
    // Checked after each digit, so a long run of digits cannot overflow v; 65536 itself still
    // passes.
    if (v > 1 << 16) return std::nullopt;
    ++i;
  }
  // Without this, a missing number would look like 0.
  if (i == start) return std::nullopt;
  return v;
}

}  // namespace

std::optional<PpmImage> readPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 2 || data[0] != 'P' || data[1] != '6') return std::nullopt;
  std::size_t i = 2;
  auto w = headerNumber(data, i), h = headerNumber(data, i), maxval = headerNumber(data, i);
  if (!w || !h || !maxval || *maxval != 255 || *w == 0 || *h == 0) return std::nullopt;
  ++i;  // the one white-space byte after maxval
  const std::size_t count = static_cast<std::size_t>(*w) * static_cast<std::size_t>(*h);
  // The index can be one past the end when the file stops right after maxval, so it is compared
  // first: the unsigned subtraction would wrap. Extra bytes after the pixels are accepted.
  if (i > data.size() || data.size() - i < 3 * count) return std::nullopt;
  PpmImage image{static_cast<int>(*w), static_cast<int>(*h), {}};
  image.pixels.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    const auto* rgb = reinterpret_cast<const unsigned char*>(data.data() + i + 3 * n);
    // Bytes 0x12, 0x34, 0x56 give 0x123456.
    image.pixels.push_back(std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2]);
  }
  return image;
}

bool writePpm(const std::string& path, const PpmImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (std::uint32_t p : image.pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16 & 0xff), static_cast<char>(p >> 8 & 0xff),
                         static_cast<char>(p & 0xff)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

std::string fixturePath(const std::string& relative) { return std::string(DIALORA_FIXTURES_DIR) + "/" + relative; }

}  // namespace dlr::test

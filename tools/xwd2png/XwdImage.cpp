/*
 * Decodes X window dumps into 0x00RRGGBB pixels and writes such pixels as 8-bit RGB PNGs through
 * libpng. Reading loads the whole file into memory and hands it to the decoder, which checks the
 * header and the sizes it implies before touching colour map or pixel data. Pixels then become
 * colours through the channel masks or through a palette built from the dump. Failures come back
 * as false with a message in error.
 */
#include "XwdImage.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace dlr::xwd {
namespace {

// Header fields, in file order; every one is a big-endian 32-bit word.
enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kNColors,
  // Five words after kNColors are unnamed but still belong to the fixed header, which makes it 25
  // * 4 = 100 bytes. The enumerators index the decoded words, so their order must stay that of the
  // file.
  kFieldCount = 25,
};

constexpr std::uint32_t kVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kMsbFirst = 1;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::size_t kColorSize = 12;  // pixel (4), red, green, blue (2 each), flags, pad
constexpr std::uint32_t kMaxSide = 32768;

// Each byte is widened before shifting, so a high top byte can't run into the sign bit of an int.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Scales the bits of one colour channel to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // A mask of 0xF800 gives shift 11 and max 31. A zero mask must return early: countr_zero would
  // give 32, an undefined shift for a 32-bit value.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint32_t value(std::uint32_t pixel) const {
    if (max == 0) return 0;
    // Adding max / 2 rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, where plain
    // division would give 131.
    return (((pixel & mask) >> shift) * 255 + max / 2) / max;
  }
};

}  // namespace

bool decodeXwd(const std::vector<std::uint8_t>& data, RgbImage& out, std::string& error) {
  if (data.size() < kFieldCount * 4) {
    error = "too short for an XWD header";
    return false;
  }
  std::uint32_t h[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) h[i] = be32(data.data() + i * 4);
  if (h[kFileVersion] != kVersion) {
    error = "not an XWD file of version 7";
    return false;
  }
  // The header may be longer than the fixed fields; the extra bytes are skipped because the colour
  // map starts at this size.
  if (h[kHeaderSize] < kFieldCount * 4 || h[kHeaderSize] > data.size()) {
    error = "bad header size";
    return false;
  }
  if (h[kPixmapFormat] != kZPixmap) {
    error = "only Z-format dumps are read";
    return false;
  }
  const std::uint32_t width = h[kPixmapWidth];
  const std::uint32_t height = h[kPixmapHeight];
  const std::uint32_t bpp = h[kBitsPerPixel];
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    error = "bad image size";
    return false;
  }
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    error = "unsupported bits per pixel";
    return false;
  }
  const std::uint64_t bytesPerLine = h[kBytesPerLine];
  // Rows may be longer than their pixels need, so later steps advance by bytesPerLine and not by
  // width.
  if (bytesPerLine < std::uint64_t{width} * bpp / 8) {
    error = "bytes per line too small for the width";
    return false;
  }
  const std::uint64_t colorsSize = std::uint64_t{h[kNColors]} * kColorSize;
  const std::uint64_t imageStart = std::uint64_t{h[kHeaderSize]} + colorsSize;
  // The sums are 64-bit so that large header values can't wrap, and the first test keeps the
  // subtraction from going below zero.
  if (imageStart > data.size() || bytesPerLine * height > data.size() - imageStart) {
    error = "truncated image data";
    return false;
  }

  const bool masked = h[kVisualClass] == kTrueColor || h[kVisualClass] == kDirectColor;
  std::map<std::uint32_t, std::uint32_t> palette;
  if (!masked) {
    const std::uint8_t* c = data.data() + h[kHeaderSize];
    for (std::uint32_t i = 0; i < h[kNColors]; ++i, c += kColorSize) {
      const std::uint32_t r = c[4], g = c[6], b = c[8];  // high bytes of 16-bit channels
      // Entries are keyed by their stored pixel value, not their position; a repeated value keeps
      // the last colour.
      palette[be32(c)] = (r << 16) | (g << 8) | b;
    }
  }
  const Channel red(h[kRedMask]), green(h[kGreenMask]), blue(h[kBlueMask]);
  const bool msb = h[kByteOrder] == kMsbFirst;
  const std::uint32_t bytes = bpp / 8;

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  // out is first changed here, after every check, so a rejected dump leaves it as it was.
  out.pixels.assign(std::size_t{width} * height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data.data() + imageStart + bytesPerLine * y;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + std::size_t{x} * bytes;
      std::uint32_t pixel = 0;
      for (std::uint32_t i = 0; i < bytes; ++i) {
        // Bytes are taken most significant first in either order: 34 12 in an LSB-first dump is
        // read as 12, then 34, giving 0x1234.
        const std::uint32_t byte = msb ? p[i] : p[bytes - 1 - i];
        pixel = (pixel << 8) | byte;
      }
      std::uint32_t rgb;
      if (masked) {
        rgb = (red.value(pixel) << 16) | (green.value(pixel) << 8) | blue.value(pixel);
      } else {
        auto it = palette.find(pixel);
        // A pixel value without a colour map entry becomes black.
        rgb = it == palette.end() ? 0 : it->second;
      }
      out.pixels[std::size_t{y} * width + x] = rgb;
    }
  }
  return true;
}

bool readXwdFile(const std::string& path, RgbImage& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!decodeXwd(data, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    error = "empty image";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Built before setjmp, so a jump back on a libpng error doesn't bypass its construction or
  // destruction.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
  bool ok = png && info;
  if (ok) {
    // With no error handler supplied, libpng reports errors by jumping back here with a nonzero
    // value; control then falls through to the shared cleanup below.
    if (setjmp(png_jmpbuf(png))) {
      ok = false;
    } else {
      png_init_io(png, file);
      png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
          row[x * 3] = static_cast<std::uint8_t>(src[x] >> 16);
          row[x * 3 + 1] = static_cast<std::uint8_t>(src[x] >> 8);
          row[x * 3 + 2] = static_cast<std::uint8_t>(src[x]);
        }
        png_write_row(png, row.data());
      }
      png_write_end(png, nullptr);
    }
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Closing flushes buffered data, so a write error may show up only here and must still count as
  // failure.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = "writing " + path + " failed";
  return ok;
}

}  // namespace dlr::xwd

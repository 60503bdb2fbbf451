/*
 * Converts a clipped part of a surface to packed 8-bit RGB rows and has libpng encode them into a
 * file. Clipping and conversion come before the file is opened, so an empty area leaves an
 * existing file untouched. The result is true only if both the encoding and the close succeed.
 */
#include "PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace dlr::gdi {

namespace {

// Discards the result of fclose, so it serves only early exits; writePng closes the file itself
// where the result counts.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; this keeps the jump out of any frame
// that owns C++ objects.
bool writeRows(std::FILE* file, int width, int height, std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A libpng error in the calls below returns here with a nonzero value. Neither png nor info
  // changes after this point, so both are still valid to destroy.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const Surface& surface, const std::string& path) {
  return writePng(surface, RECT{0, 0, surface.width(), surface.height()}, path);
}

bool writePng(const Surface& surface, const RECT& area, const std::string& path) {
  RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, surface.width()),
         std::min<LONG>(area.bottom, surface.height())};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  int width = r.right - r.left, height = r.bottom - r.top;
  // The cast comes first so that the product is formed in size_t; 300 by 200 pixels take 180000
  // bytes.
  std::vector<png_byte> bytes(static_cast<std::size_t>(width) * height * 3);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    png_bytep out = bytes.data() + static_cast<std::size_t>(y) * width * 3;
    rows[y] = out;
    const std::uint32_t* in = surface.row(r.top + y) + r.left;
    for (int x = 0; x < width; ++x) {
      // Each cast keeps the low eight bits, so 0x00112233 is stored as 0x11, 0x22, 0x33.
      out[3 * x] = static_cast<png_byte>(in[x] >> 16);
      out[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
      out[3 * x + 2] = static_cast<png_byte>(in[x]);
    }
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  bool ok = writeRows(file.get(), width, height, rows);
  // A failed close (a full disk) also means no picture.
  return std::fclose(file.release()) == 0 && ok;
}

}  // namespace dlr::gdi

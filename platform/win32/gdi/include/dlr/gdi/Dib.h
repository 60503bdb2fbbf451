// Reading device-independent bitmaps: the header, the colour table and the
// scan lines, into top-down 0x00RRGGBB pixels. Every size is checked against
// the bytes given, since headers come from resources and callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <win32/gdi.h>

namespace dlr::gdi::dib {

// Limits of what is decoded: larger images are refused.
constexpr int kMaxSide = 1 << 15;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

struct Format {
  int width = 0;
  int height = 0;  // rows, always positive
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue of BI_BITFIELDS
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // top-down rows
};

// Bytes of one scan line (rows are padded to four bytes).
std::size_t rowBytes(int width, int bitCount);

// Reads a header (the 40-byte one or a later one, or the old 12-byte one)
// and its colour table from `info`. `consumed` receives the bytes they take.
std::optional<Format> readFormat(std::span<const std::uint8_t> info, std::size_t& consumed);
// The bytes that header and colour table at `info` take, read from the
// header alone (for callers that pass a bare pointer); 0 when it is invalid.
std::size_t infoBytes(const void* info);

// Decodes `lines` scan lines as they lie in memory (bottom row first unless
// the format is top-down) into an image of that many rows, top-down.
std::optional<Image> decode(const Format& format, std::span<const std::uint8_t> bits, int lines);
// A packed DIB: header, colour table and bits in one block, as in a resource.
std::optional<Image> decodePacked(std::span<const std::uint8_t> data);

}  // namespace dlr::gdi::dib

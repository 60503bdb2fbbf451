/*
 * Turns device-independent bitmaps from raw bytes into top-down images of 0x00RRGGBB pixels.
 * Parsing comes first: readFormat checks the header, gathers masks and palette into a Format and
 * reports how many bytes they took; decode then converts scan lines by that Format. decodePacked
 * chains the two for a block whose pixels directly follow the tables, while infoBytes runs the
 * same parse on a bare pointer to measure header and tables. Bad input gives an empty optional, or
 * 0 from infoBytes, and no state is kept between calls.
 */
#include "dlr/gdi/Dib.h"

#include <bit>

namespace dlr::gdi::dib {

namespace {

constexpr std::uint32_t kBitfields = 3;
constexpr std::size_t kCoreHeader = 12;
constexpr std::size_t kInfoHeader = 40;

// Assembled byte by byte, so the little-endian fields read correctly at any alignment.
std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Red lands in the high byte, the reverse of a COLORREF: (0x12, 0x34, 0x56) gives 0x123456.
std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// One channel of a bit-field pixel, scaled to 8 bits.
std::uint32_t channel(std::uint32_t value, std::uint32_t mask) {
  // An empty mask would otherwise shift by 32 and divide by zero below.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  std::uint32_t m = mask >> shift;
  int bits = std::popcount(m);
  std::uint32_t v = (value & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  // Scaling by 255 / max lets a full channel reach 255: of 5 bits, 31 gives 255 and 16 gives 131.
  return v * 255 / ((1u << bits) - 1);
}

bool supported(const Format& f) {
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide) return false;
  // Widened first, so the product of two large sides cannot overflow int.
  if (static_cast<std::int64_t>(f.width) * f.height > kMaxPixels) return false;
  switch (f.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      return f.compression == BI_RGB;
    case 16:
    case 32:
      return f.compression == BI_RGB || f.compression == kBitfields;
    default:
      return false;
  }
}

}  // namespace

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words, or
// 16 bytes.
std::size_t rowBytes(int width, int bitCount) { return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4; }

namespace {

// Bytes after the header: bit-field masks, then colour table entries. A
// table of a 1/4/8-bit image may be short; indexes past its end read black.
std::optional<std::size_t> tableEntries(int bitCount, std::uint32_t colorsUsed) {
  if (bitCount <= 8) {
    std::size_t full = std::size_t{1} << bitCount;
    // Zero means a full table, and larger counts are cut to it: at 4 bits, 0 and 20 both give 16,
    // while 10 stays 10.
    return (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
  }
  if (colorsUsed > 256) return std::nullopt;
  return colorsUsed;  // an optional table for palette devices, skipped
}

std::size_t maskBytes(std::uint32_t headerSize, std::uint32_t compression) {
  // The masks follow a 40-byte header; later headers hold them inside.
  return compression == kBitfields && headerSize == kInfoHeader ? 12 : 0;
}

}  // namespace

// `consumed` stays 0 on every failure; on success it is the offset just past the masks and colour
// table, never more than info.size().
std::optional<Format> readFormat(std::span<const std::uint8_t> info, std::size_t& consumed) {
  consumed = 0;
  if (info.size() < 4) return std::nullopt;
  const std::uint8_t* p = info.data();
  std::uint32_t headerSize = u32(p);
  Format f;
  std::size_t entryBytes = 4;
  std::uint32_t colorsUsed = 0;
  if (headerSize == kCoreHeader) {
    if (info.size() < kCoreHeader) return std::nullopt;
    f.width = u16(p + 4);
    f.height = u16(p + 6);
    if (u16(p + 8) != 1) return std::nullopt;
    f.bitCount = u16(p + 10);
    entryBytes = 3;
  } else if (headerSize >= kInfoHeader && headerSize <= 256) {
    if (info.size() < headerSize) return std::nullopt;
    auto width = static_cast<std::int32_t>(u32(p + 4));
    auto height = static_cast<std::int32_t>(u32(p + 8));
    if (u16(p + 12) != 1) return std::nullopt;
    f.bitCount = u16(p + 14);
    f.compression = u32(p + 16);
    colorsUsed = u32(p + 32);
    // INT32_MIN is refused because it has no positive counterpart for the negation below.
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    f.width = width;
    f.topDown = height < 0;
    f.height = height < 0 ? -height : height;
  } else {
    return std::nullopt;
  }
  if (!supported(f)) return std::nullopt;
  // Masks held inside a longer header occupy bytes 40 to 51, so it must be at least 52 bytes long.
  if (f.compression == kBitfields && headerSize != kInfoHeader && headerSize < 52) return std::nullopt;

  std::size_t masksAt = headerSize == kInfoHeader ? headerSize : kInfoHeader;
  std::size_t offset = headerSize + maskBytes(headerSize, f.compression);
  std::optional<std::size_t> entries = tableEntries(f.bitCount, colorsUsed);
  if (!entries || info.size() < offset + *entries * entryBytes) return std::nullopt;
  if (f.compression == kBitfields) {
    for (int i = 0; i < 3; ++i) f.masks[i] = u32(p + masksAt + 4 * i);
  }
  if (f.bitCount <= 8) {
    f.palette.resize(*entries);
    for (std::size_t i = 0; i < *entries; ++i) {
      const std::uint8_t* e = p + offset + i * entryBytes;
      // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
      f.palette[i] = rgb(e[2], e[1], e[0]);
    }
  }
  consumed = offset + *entries * entryBytes;
  return f;
}

// The pointer carries no length, so the header's own fields decide how much is read; the caller
// must supply a readable header and tables. An 8-bit image with a 40-byte header and a colour
// count of 0 needs 40 + 256 * 4 = 1064 bytes.
std::size_t infoBytes(const void* info) {
  if (!info) return 0;
  const auto* p = static_cast<const std::uint8_t*>(info);
  std::uint32_t headerSize = u32(p);
  std::size_t need;
  if (headerSize == kCoreHeader) {
    std::optional<std::size_t> entries = tableEntries(u16(p + 10), 0);
    if (!entries) return 0;
    need = kCoreHeader + *entries * 3;
  } else if (headerSize >= kInfoHeader && headerSize <= 256) {
    std::uint32_t compression = u32(p + 16);
    std::optional<std::size_t> entries = tableEntries(u16(p + 14), u32(p + 32));
    if (!entries) return 0;
    need = headerSize + maskBytes(headerSize, compression) + *entries * 4;
  } else {
    return 0;
  }
  std::size_t consumed = 0;
  if (!readFormat(std::span<const std::uint8_t>(p, need), consumed)) return 0;
  return consumed;
}

// `lines` may be less than the format's height, giving an image of just that many rows; 0 gives an
// empty one.
std::optional<Image> decode(const Format& f, std::span<const std::uint8_t> bits, int lines) {
  if (!supported(f) || lines < 0 || lines > f.height) return std::nullopt;
  std::size_t stride = rowBytes(f.width, f.bitCount);
  if (bits.size() < stride * static_cast<std::size_t>(lines)) return std::nullopt;
  Image img;
  img.width = f.width;
  img.height = lines;
  img.pixels.assign(static_cast<std::size_t>(f.width) * lines, 0);
  auto paletted = [&f](std::uint32_t index) { return index < f.palette.size() ? f.palette[index] : 0u; };
  for (int line = 0; line < lines; ++line) {
    const std::uint8_t* src = bits.data() + stride * line;
    // Bottom-up rows are flipped within the lines supplied, not the full height: with 3 lines, the
    // first goes to row 2.
    int y = f.topDown ? line : lines - 1 - line;
    std::uint32_t* dst = img.pixels.data() + static_cast<std::size_t>(y) * f.width;
    for (int x = 0; x < f.width; ++x) {
      std::uint32_t px = 0;
      switch (f.bitCount) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
          px = paletted((src[x >> 3] >> (7 - (x & 7))) & 1u);
          break;
        case 4:
          px = paletted((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xfu);
          break;
        case 8:
          px = paletted(src[x]);
          break;
        case 16: {
          std::uint32_t v = u16(src + 2 * x);
          if (f.compression == kBitfields) {
            px = (channel(v, f.masks[0]) << 16) | (channel(v, f.masks[1]) << 8) | channel(v, f.masks[2]);
          } else {
            // Without masks, 16-bit pixels hold 5 bits per channel and the top bit is ignored.
            px = (channel(v, 0x7c00) << 16) | (channel(v, 0x03e0) << 8) | channel(v, 0x001f);
          }
          break;
        }
        case 24:
          px = rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
          break;
        case 32: {
          std::uint32_t v = u32(src + 4 * x);
          if (f.compression == kBitfields) {
            px = (channel(v, f.masks[0]) << 16) | (channel(v, f.masks[1]) << 8) | channel(v, f.masks[2]);
          } else {
            // The unused top byte is cleared so that every pixel keeps the 0x00RRGGBB form.
            px = v & 0x00ffffffu;
          }
          break;
        }
      }
      dst[x] = px;
    }
  }
  return img;
}

std::optional<Image> decodePacked(std::span<const std::uint8_t> data) {
  std::size_t consumed = 0;
  std::optional<Format> f = readFormat(data, consumed);
  if (!f) return std::nullopt;
  return decode(*f, data.subspan(consumed), f->height);
}

}  // namespace dlr::gdi::dib

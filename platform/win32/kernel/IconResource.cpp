/*
 * Turns icon and cursor resources into colour pixels with a mask, and fits them to a wanted size.
 * parseIconGroup reads the directory, whose ids name the image resources; decodeIconImage turns
 * one of those into top-down arrays. chooseIconImage picks the closest of several shapes, and
 * scaleIconImage stretches an image by nearest pixel. The functions share no state, and the two
 * that read bytes return nullopt for malformed input.
 */
#include "IconResource.h"

#include <algorithm>
#include <cstdlib>

#include "ByteReader.h"
#include "dlr/gdi/Dib.h"

namespace dlr::kernel {

std::optional<std::vector<IconGroupEntry>> parseIconGroup(std::span<const std::uint8_t> bytes, bool cursor) {
  ByteReader r(bytes);
  auto reserved = r.u16();
  auto type = r.u16();
  auto count = r.u16();
  if (!reserved || !type || !count) return std::nullopt;
  if (*reserved != 0 || *type != (cursor ? 2 : 1)) return std::nullopt;
  // Both layouts take 14 bytes per entry, so this one test covers every read in the loop, where
  // results are dereferenced unchecked.
  if (!r.has(std::size_t{*count} * 14)) return std::nullopt;
  std::vector<IconGroupEntry> entries;
  entries.reserve(*count);
  for (int i = 0; i < *count; ++i) {
    IconGroupEntry e;
    if (cursor) {
      e.width = *r.u16();
      // A cursor's height counts image and mask together: 64 means 32.
      e.height = *r.u16() / 2;
    } else {
      e.width = *r.u8();
      e.height = *r.u8();
      e.colorCount = *r.u8();
      r.skip(1);
      // One byte cannot hold 256, so it is stored as 0.
      if (e.width == 0) e.width = 256;
      if (e.height == 0) e.height = 256;
    }
    e.planes = *r.u16();
    e.bitCount = *r.u16();
    e.bytesInRes = *r.u32();
    e.id = *r.u16();
    entries.push_back(e);
  }
  return entries;
}

std::optional<IconImage> decodeIconImage(std::span<const std::uint8_t> bytes, bool cursor) {
  int hotX = 0, hotY = 0;
  if (cursor) {
    ByteReader r(bytes);
    auto x = r.u16();
    auto y = r.u16();
    if (!x || !y) return std::nullopt;
    hotX = *x;
    hotY = *y;
    // Past the four hotspot bytes a cursor is laid out like an icon.
    bytes = bytes.subspan(4);
  }
  std::size_t consumed = 0;
  std::optional<gdi::dib::Format> format = gdi::dib::readFormat(bytes, consumed);
  // The header's height covers the colour rows and the mask rows, so it must be even: 32 by 64
  // describes a 32 by 32 image.
  if (!format || format->compression != BI_RGB || format->topDown || format->height % 2 != 0) return std::nullopt;
  format->height /= 2;
  const int w = format->width;
  const int h = format->height;
  std::span<const std::uint8_t> bits = bytes.subspan(consumed);
  const std::size_t colorBytes = gdi::dib::rowBytes(w, format->bitCount) * h;
  const std::size_t maskStride = gdi::dib::rowBytes(w, 1);
  // The first test keeps the subtraction in the second from wrapping.
  if (bits.size() < colorBytes || bits.size() - colorBytes < maskStride * h) return std::nullopt;
  std::optional<gdi::dib::Image> xorImage = gdi::dib::decode(*format, bits, h);
  if (!xorImage) return std::nullopt;

  IconImage img;
  img.width = w;
  img.height = h;
  img.bitCount = format->bitCount;
  img.color = std::move(xorImage->pixels);
  if (format->bitCount == 32) {
    // The decoder drops the fourth byte; an icon keeps it as alpha.
    std::uint32_t seen = 0;
    const std::size_t stride = gdi::dib::rowBytes(w, 32);
    for (int y = 0; y < h; ++y) {
      // Rows are stored bottom-up: with 32 rows, y 0 reads stored row 31.
      const std::uint8_t* row = bits.data() + stride * (h - 1 - y);
      for (int x = 0; x < w; ++x) {
        std::uint32_t a = row[4 * x + 3];
        seen |= a;
        img.color[static_cast<std::size_t>(y) * w + x] |= a << 24;
      }
    }
    // Alpha that is zero everywhere counts as none; otherwise the whole image would be invisible.
    img.hasAlpha = seen != 0;
  }
  img.mask.resize(static_cast<std::size_t>(w) * h);
  const std::uint8_t* maskBits = bits.data() + colorBytes;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = maskBits + maskStride * (h - 1 - y);
    // The highest bit is the leftmost pixel: x 10 is bit 5 of byte 1.
    for (int x = 0; x < w; ++x) img.mask[static_cast<std::size_t>(y) * w + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  if (cursor) {
    // A hotspot off the image is kept inside it.
    img.hotX = std::min(hotX, w - 1);
    img.hotY = std::min(hotY, h - 1);
  } else {
    // An icon has no stored hotspot and gets its centre: 16 for a width of 32.
    img.hotX = w / 2;
    img.hotY = h / 2;
  }
  return img;
}

// Returns the index of the closest image, or -1 for an empty list. For 32 by 32, images of 16 by
// 16 and 48 by 48 are both 32 away, so the larger wins. Next comes colour depth, and on a full tie
// the earlier image stays.
int chooseIconImage(std::span<const ImageShape> images, int cx, int cy) {
  int best = -1;
  long bestDistance = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ImageShape& s = images[i];
    long distance = std::labs(static_cast<long>(s.width) - cx) + std::labs(static_cast<long>(s.height) - cy);
    if (best < 0) {
      best = static_cast<int>(i);
      bestDistance = distance;
      continue;
    }
    const ImageShape& b = images[best];
    bool better = false;
    if (distance != bestDistance) {
      better = distance < bestDistance;
    } else if (s.width * s.height != b.width * b.height) {
      better = s.width * s.height > b.width * b.height;
    } else {
      better = s.bitCount > b.bitCount;
    }
    if (better) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

IconImage scaleIconImage(const IconImage& image, int cx, int cy) {
  if (cx == image.width && cy == image.height) return image;
  IconImage out;
  out.width = cx;
  out.height = cy;
  out.bitCount = image.bitCount;
  out.hasAlpha = image.hasAlpha;
  // The hotspot moves with the image: 8 of 32 becomes 12 of 48.
  out.hotX = image.width > 0 ? image.hotX * cx / image.width : 0;
  out.hotY = image.height > 0 ? image.hotY * cy / image.height : 0;
  // Without a usable size the result is an empty image, and the divisions below are never reached
  // with zero.
  if (cx <= 0 || cy <= 0 || image.width <= 0 || image.height <= 0) {
    out.width = out.height = 0;
    return out;
  }
  out.color.resize(static_cast<std::size_t>(cx) * cy);
  out.mask.resize(static_cast<std::size_t>(cx) * cy);
  for (int y = 0; y < cy; ++y) {
    // The product is formed in a wider type, and rounding down keeps the row inside the source.
    const int sy = static_cast<int>(static_cast<long long>(y) * image.height / cy);
    for (int x = 0; x < cx; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * image.width / cx);
      const std::size_t s = static_cast<std::size_t>(sy) * image.width + sx;
      const std::size_t d = static_cast<std::size_t>(y) * cx + x;
      out.color[d] = image.color[s];
      out.mask[d] = image.mask[s];
    }
  }
  return out;
}

}  // namespace dlr::kernel

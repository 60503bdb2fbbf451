// Icon and cursor resources: the group directory (RT_GROUP_ICON,
// RT_GROUP_CURSOR) that lists one image per size and depth, the images
// themselves (RT_ICON; RT_CURSOR with its hotspot first), the choice of the
// image for a wanted size, and scaling to that size.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dlr::kernel {

struct IconGroupEntry {
  int width = 0;   // in pixels (a stored 0 means 256 for icons)
  int height = 0;  // the image's, not doubled
  int colorCount = 0;
  int planes = 0;
  int bitCount = 0;
  std::uint32_t bytesInRes = 0;
  std::uint16_t id = 0;  // RT_ICON or RT_CURSOR ordinal of the image
};

// Parses a group directory: reserved 0, type 1 (icon) or 2 (cursor) as
// asked, a count, then 14-byte entries. Icon entries hold byte width,
// height, colour count; cursor entries word width and doubled height.
std::optional<std::vector<IconGroupEntry>> parseIconGroup(std::span<const std::uint8_t> bytes, bool cursor);

// One image of an icon or cursor, ready to draw.
struct IconImage {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> color;  // XOR image 0x00RRGGBB, or 0xAARRGGBB when hasAlpha
  std::vector<std::uint8_t> mask;    // AND mask, 1 keeps the screen
  bool hasAlpha = false;
};

// Decodes an RT_ICON image, or an RT_CURSOR one (two 16-bit hotspot
// coordinates, then the image): a bottom-up device-independent bitmap whose
// header gives twice the image's height, the colour rows, then the 1-bit
// AND mask rows. A 32-bit image whose fourth bytes are not all zero carries
// per-pixel alpha. The hotspot of an icon is its centre.
std::optional<IconImage> decodeIconImage(std::span<const std::uint8_t> bytes, bool cursor);

struct ImageShape {
  int width;
  int height;
  int bitCount;
};
// The index of the image to show at cx x cy: the exact size if there is one,
// else the nearest (a larger one when equally near, as shrinking looks
// better); among equal sizes the deepest colour. -1 for an empty list.
int chooseIconImage(std::span<const ImageShape> images, int cx, int cy);

// Nearest-neighbour scaling of colour and mask; the hotspot scales along.
IconImage scaleIconImage(const IconImage& image, int cx, int cy);

}  // namespace dlr::kernel

// The icon files the desktop shows for the program (icon-<n>.png, installed
// into the hicolor theme) against the program's own icon resource.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "EmbeddedResources.h"
#include "IconResource.h"
#include "ResFile.h"
#include "resource.h"

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, rows top-down
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG as 8-bit RGB; nothing when it cannot.
std::optional<Picture> readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    p.rgb.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  return p;
}

std::string iconFile(int size) { return std::string(DIALORA_ICON_DIR) + "/icon-" + std::to_string(size) + ".png"; }

class IconFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::span<const std::uint8_t> bytes = dlr_embedded_resources();
    const auto file = dlr::kernel::parseResFile(bytes);
    ASSERT_TRUE(file.ok());
    auto find = [&](int type, int id) -> std::optional<std::span<const std::uint8_t>> {
      for (const auto& e : file.entries)
        if (e.type.isOrdinal && e.name.isOrdinal && e.type.ordinal == type && e.name.ordinal == id)
          return bytes.subspan(e.dataOffset, e.dataSize);
      return std::nullopt;
    };
    const auto group = find(14, IDR_MAINICON);
    ASSERT_TRUE(group);
    const auto entries = dlr::kernel::parseIconGroup(*group, false);
    ASSERT_TRUE(entries);
    for (const auto& entry : *entries) {
      const auto image = find(3, entry.id);
      ASSERT_TRUE(image);
      auto decoded = dlr::kernel::decodeIconImage(*image, false);
      ASSERT_TRUE(decoded);
      images_.push_back(std::move(*decoded));
    }
  }
  const dlr::kernel::IconImage* resourceImage(int size) const {
    for (const auto& i : images_)
      if (i.width == size && i.height == size) return &i;
    return nullptr;
  }
  std::vector<dlr::kernel::IconImage> images_;
};

// The sizes the resource holds come out as the same pixels.
TEST_F(IconFiles, SixteenAndThirtyTwoAreTheIconResourcesImages) {
  for (int size : {16, 32}) {
    SCOPED_TRACE(size);
    const dlr::kernel::IconImage* icon = resourceImage(size);
    ASSERT_NE(icon, nullptr) << "group 128 has a " << size << "-pixel image";
    const auto png = readPng(iconFile(size));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, size);
    ASSERT_EQ(png->height, size);
    int differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        differing += png->at(x, y) != (icon->color[static_cast<std::size_t>(y) * size + x] & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // Every pixel of the resource image is opaque, as the PNG is.
    for (std::uint8_t m : icon->mask) EXPECT_EQ(m, 0);
  }
}

// Every size of the icon theme is the same art drawn at that size: the
// palette of the 32-pixel image, filling its square, and not a smaller
// image enlarged (which blurs 1-pixel lines into 1- and 2-pixel ones).
TEST_F(IconFiles, EachSizeIsDrawnAtItsSizeNotEnlarged) {
  const dlr::kernel::IconImage* icon32 = resourceImage(32);
  ASSERT_NE(icon32, nullptr);
  std::set<std::uint32_t> colours32;
  for (std::uint32_t c : icon32->color) colours32.insert(c & 0xFFFFFF);
  struct Case {
    int size;
    int enlargedFrom;  // the size it must not be a copy of; 0: none
  };
  const Case cases[] = {{24, 16}, {48, 32}, {64, 48}, {128, 64}, {256, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto png = readPng(iconFile(c.size));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, c.size);
    ASSERT_EQ(png->height, c.size);
    std::set<std::uint32_t> colours(png->rgb.begin(), png->rgb.end());
    EXPECT_EQ(colours, colours32);
    // The dark blue ground shows at the top left, the cubes reach near the
    // top and the right.
    EXPECT_EQ(png->at(0, 0), 0x000080u);
    int firstRow = c.size;
    int lastColumn = -1;
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x)
        if (png->at(x, y) != 0x000080u) {
          firstRow = std::min(firstRow, y);
          lastColumn = std::max(lastColumn, x);
        }
    EXPECT_LE(firstRow, c.size / 10);
    EXPECT_GE(lastColumn, c.size - 1 - c.size / 10);

    const auto smaller = readPng(iconFile(c.enlargedFrom));
    ASSERT_TRUE(smaller);
    dlr::kernel::IconImage from;
    from.width = smaller->width;
    from.height = smaller->height;
    for (std::uint32_t rgb : smaller->rgb) from.color.push_back(0xFF000000u | rgb);
    from.mask.assign(from.color.size(), 0);
    const dlr::kernel::IconImage enlarged = dlr::kernel::scaleIconImage(from, c.size, c.size);
    int differing = 0;
    for (int i = 0; i < c.size * c.size; ++i)
      differing += png->rgb[static_cast<std::size_t>(i)] != (enlarged.color[i] & 0xFFFFFF);
    EXPECT_GT(differing, c.size * c.size / 20);
  }
}

// The scalable icon is the 48-pixel art as shapes: drawn at 48 pixels it
// gives that file's pixels, but for the smoothing of the diagonal edges.
TEST_F(IconFiles, ScalableIconDrawsTheSameArt) {
  const std::string svg = std::string(DIALORA_ICON_DIR) + "/icon.svg";
  const std::string out = ::testing::TempDir() + "icon-from-svg.png";
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no rsvg-convert";
  ASSERT_EQ(std::system(("rsvg-convert -w 48 -h 48 -b '#000080' -o '" + out + "' '" + svg + "'").c_str()), 0);
  const auto drawn = readPng(out);
  const auto png = readPng(iconFile(48));
  ASSERT_TRUE(drawn);
  ASSERT_TRUE(png);
  ASSERT_EQ(drawn->width, 48);
  ASSERT_EQ(drawn->height, 48);
  int far = 0;
  for (std::size_t i = 0; i < png->rgb.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(static_cast<int>((drawn->rgb[i] >> shift) & 0xFF) -
                                       static_cast<int>((png->rgb[i] >> shift) & 0xFF)));
    far += worst > 96;
  }
  // The receding edges are 45-degree lines: smoothed, they differ along
  // their length (some 10 pixels each), nowhere else.
  EXPECT_LT(far, 48 * 48 / 20);
}

}  // namespace

// The icon files the desktop shows for the program (icon-<n>.png, installed
// into the hicolor theme) against the program's own icon resource.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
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

// The 48-pixel file is the same art drawn at that size: the palette of the
// 32-pixel image, and not that image enlarged (which blurs 1-pixel lines
// into 1- and 2-pixel ones).
TEST_F(IconFiles, FortyEightIsDrawnAtItsSizeNotEnlarged) {
  const dlr::kernel::IconImage* icon32 = resourceImage(32);
  ASSERT_NE(icon32, nullptr);
  const auto png = readPng(iconFile(48));
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 48);
  ASSERT_EQ(png->height, 48);
  std::set<std::uint32_t> colours32;
  for (std::uint32_t c : icon32->color) colours32.insert(c & 0xFFFFFF);
  std::set<std::uint32_t> colours48(png->rgb.begin(), png->rgb.end());
  EXPECT_EQ(colours48, colours32);
  const dlr::kernel::IconImage enlarged = dlr::kernel::scaleIconImage(*icon32, 48, 48);
  int differing = 0;
  for (int i = 0; i < 48 * 48; ++i)
    differing += png->rgb[static_cast<std::size_t>(i)] != (enlarged.color[i] & 0xFFFFFF);
  EXPECT_GT(differing, 48 * 48 / 10);
}

}  // namespace

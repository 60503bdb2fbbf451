// Screenshots written as PNG read back with the same pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "PngWriter.h"

namespace dlr::gdi {
namespace {

// Reads an 8-bit RGB PNG into 0x00RRGGBB pixels.
bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& out) {
  // libpng needs the structure zeroed and the version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be chosen between the two read calls: libpng converts to it, and
  // PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A stride of 0 packs the rows without gaps, so the loop below can step 3 bytes at a time.
  // libpng frees its own state on failure, so returning early leaks nothing.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  out.clear();
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    out.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  }
  return true;
}

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps tests of this class from sharing a directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("dlr_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PngWriterTest, WholeSurfaceAndAPartRoundTrip) {
  Surface s(5, 3);
  for (int y = 0; y < 3; ++y) {
    // The largest values are 200, 180 and 6, so each channel fits its byte. All pixels differ, so
    // swapped rows or channels would show.
    for (int x = 0; x < 5; ++x) s.row(y)[x] = static_cast<std::uint32_t>((x * 50) << 16 | (y * 90) << 8 | (x + y));
  }
  std::string whole = (dir_ / "whole.png").string();
  ASSERT_TRUE(writePng(s, whole));
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  ASSERT_TRUE(readPng(whole, w, h, px));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(px, std::vector<std::uint32_t>(s.data(), s.data() + 15));

  std::string part = (dir_ / "part.png").string();
  ASSERT_TRUE(writePng(s, RECT{3, 1, 10, 10}, part));  // clipped to the surface
  ASSERT_TRUE(readPng(part, w, h, px));
  // Columns 3 to 4 and rows 1 to 2 remain of the rectangle. px[3] is the last of these four
  // pixels, (4, 2) on the surface.
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(px[0], s.at(3, 1));
  EXPECT_EQ(px[3], s.at(4, 2));
}

TEST_F(PngWriterTest, NothingToWriteOrNowhereToWriteFails) {
  Surface s(4, 4);
  // The rectangle starts at x = 4, just past the last column, so clipping leaves nothing.
  EXPECT_FALSE(writePng(s, RECT{4, 0, 8, 4}, (dir_ / "empty.png").string()));
  EXPECT_FALSE(writePng(s, (dir_ / "missing" / "x.png").string()));
  Surface none(0, 0);
  EXPECT_FALSE(writePng(none, (dir_ / "none.png").string()));
}

}  // namespace
}  // namespace dlr::gdi

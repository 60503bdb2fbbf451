// Bitmaps from resources: device-independent bitmaps without file header,
// short colour tables, both row orders.
#include <gtest/gtest.h>

#include "DeviceContext.h"
#include "KernelFixture.h"

namespace dlr::kernel {
namespace {

using test::KernelTest;

// Loads numbered bitmap resources through the Windows calls and compares the decoded pixels, sizes
// and errors with literal values. This helper copies a bitmap's surface into a vector, top row
// first, and reports the size through w and h. When the handle has no surface it returns an empty
// vector and leaves w and h untouched, so callers set them to zero beforehand.
std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap, int& w, int& h) {
  auto s = gdi::bitmapSurface(bitmap);
  if (!s) return {};
  w = s->width();
  h = s->height();
  return std::vector<std::uint32_t>(s->data(), s->data() + static_cast<std::size_t>(w) * h);
}

TEST_F(KernelTest, LoadBitmapDecodesTheResourceRows) {
  constexpr std::uint32_t r = 0xFF0000, g = 0x00FF00, b = 0x0000FF, k = 0, w = 0xFFFFFF, c = 0x00FFFF;
  struct Case {
    int id;
    const char* what;
    int width, height;
    std::vector<std::uint32_t> pixels;  // top row first
  };
  // Rows in such a resource are padded to 4 bytes: 5 pixels at 4 bits take 4 bytes, 6 at 8 bits
  // take 8. Nine 1-bit pixels run into a second byte.
  const Case cases[] = {
      {30, "4 bpp, bottom-up, 3 colours", 5, 3, {r, g, b, r, g, g, g, g, g, g, b, r, r, r, b}},
      {31, "8 bpp, top-down, 2 colours", 6, 2, {k, w, k, w, k, w, w, w, k, k, w, w}},
      {32, "1 bpp, 9 wide", 9, 2, {k, c, c, c, c, c, c, c, k, c, k, k, k, k, k, k, k, c}},
  };
  for (const Case& t : cases) {
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(t.id));
    ASSERT_NE(bitmap, nullptr) << t.what;
    int width = 0, height = 0;
    EXPECT_EQ(pixelsOf(bitmap, width, height), t.pixels) << t.what;
    EXPECT_EQ(width, t.width);
    EXPECT_EQ(height, t.height);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST_F(KernelTest, LoadImageScalesBitmapsAndMissingOnesFail) {
  HMODULE exe = GetModuleHandleA(nullptr);
  // 10 x 6 is exactly twice the stored 5 x 3, so the expected pixels need no blending.
  HBITMAP big = static_cast<HBITMAP>(LoadImageA(exe, MAKEINTRESOURCEA(30), IMAGE_BITMAP, 10, 6, 0));
  ASSERT_NE(big, nullptr);
  int w = 0, h = 0;
  std::vector<std::uint32_t> px = pixelsOf(big, w, h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(px[0], 0xFF0000u);
  EXPECT_EQ(px[1], 0xFF0000u) << "each pixel doubled";
  EXPECT_EQ(px[2], 0x00FF00u);
  DeleteObject(big);

  EXPECT_EQ(LoadBitmapA(exe, MAKEINTRESOURCEA(33)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // The lookup goes by type as well as number, so 10 is not found among the bitmaps.
  EXPECT_EQ(LoadBitmapA(exe, MAKEINTRESOURCEA(10)), nullptr) << "an icon is no bitmap";
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(30)), nullptr) << "no system bitmaps";
  // 0x55 stands for a handle that belongs to no loaded module; the call has to fail without
  // reading from it.
  EXPECT_EQ(LoadBitmapA(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x55}), MAKEINTRESOURCEA(30)), nullptr);
  EXPECT_EQ(LoadImageA(exe, "about.bmp", IMAGE_BITMAP, 0, 0, 0x0010), nullptr) << "no loading from files";
}

}  // namespace
}  // namespace dlr::kernel

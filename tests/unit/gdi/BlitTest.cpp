// Block transfers: raster operations, monochrome and colour conversion,
// stretching, overlap, DIB rows.
#include <gtest/gtest.h>

#include <cstring>

#include "GdiTestSupport.h"

namespace dlr::gdi::testing {
namespace {

class BlitTest : public GdiTest {
 protected:
  // A memory DC holding a new colour bitmap of `w` x `h` filled with `fill`.
  HDC memoryDC(int w, int h, std::uint32_t fill, int bitCount = 32) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP b = CreateBitmap(w, h, 1, bitCount, nullptr);
    old_.push_back({dc, SelectObject(dc, b)});
    Surface& s = *bitmapSurface(b);
    for (int y = 0; y < h; ++y) std::fill(s.row(y), s.row(y) + w, fill);
    return dc;
  }
  Surface& bits(HDC dc) { return *bitmapSurface(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP))); }
  void TearDown() override {
    for (auto [dc, old] : old_) {
      HGDIOBJ b = SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(b);
    }
    GdiTest::TearDown();
  }
  std::vector<std::pair<HDC, HGDIOBJ>> old_;
};

TEST_F(BlitTest, EveryNamedRasterOperation) {
  const std::uint32_t d = 0x0f3c5a, s = 0x33cc55, p = 0x5555aa;
  struct Case {
    DWORD rop;
    std::uint32_t want;
  };
  const Case cases[] = {
      {SRCCOPY, s}, {SRCAND, s & d},    {SRCPAINT, s | d},          {SRCINVERT, s ^ d}, {NOTSRCCOPY, ~s & 0xffffff},
      {PATCOPY, p}, {PATINVERT, p ^ d}, {DSTINVERT, ~d & 0xffffff}, {BLACKNESS, 0},     {WHITENESS, 0xffffff},
  };
  HDC src = memoryDC(4, 4, s);
  HDC dst = windowDC(8, 8);
  HBRUSH brush = CreateSolidBrush(colorFromPixel(p));
  SelectObject(dst, brush);
  for (const Case& c : cases) {
    std::fill(surface().row(0), surface().row(0) + 64, d);
    ASSERT_TRUE(BitBlt(dst, 2, 2, 3, 3, src, 0, 0, c.rop)) << std::hex << c.rop;
    EXPECT_EQ(surface().at(2, 2), c.want) << std::hex << c.rop;
    EXPECT_EQ(surface().at(4, 4), c.want) << std::hex << c.rop;
    EXPECT_EQ(surface().at(5, 5), d) << "outside the block";
    EXPECT_EQ(surface().at(1, 2), d);
  }
  SelectObject(dst, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST_F(BlitTest, MonochromeAndColourConvertByTheTextAndBackgroundColours) {
  // Mono to colour: black takes the destination's text colour, white its
  // background colour.
  HDC mono = memoryDC(2, 1, 0, 1);
  bits(mono).row(0)[1] = kWhite;
  HDC dst = windowDC(4, 4);
  SetTextColor(dst, RGB(255, 0, 0));
  SetBkColor(dst, RGB(0, 0, 255));
  BitBlt(dst, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(surface().at(0, 0), 0xff0000u);
  EXPECT_EQ(surface().at(1, 0), 0x0000ffu);

  // Colour to mono: the source DC's background colour becomes white, every
  // other colour black.
  HDC color = memoryDC(3, 1, 0x808080);
  bits(color).row(0)[1] = 0x00ff00;
  SetBkColor(color, RGB(0, 255, 0));
  HDC target = memoryDC(3, 1, 0, 1);
  BitBlt(target, 0, 0, 3, 1, color, 0, 0, SRCCOPY);
  EXPECT_EQ(bits(target).at(0, 0), kBlack);
  EXPECT_EQ(bits(target).at(1, 0), kWhite);
  EXPECT_EQ(bits(target).at(2, 0), kBlack);
}

TEST_F(BlitTest, StretchIsNearestNeighbourAndMirrorsOnOppositeSigns) {
  HDC src = memoryDC(2, 2, 0);
  Surface& s = bits(src);
  s.row(0)[0] = 0x000001;
  s.row(0)[1] = 0x000002;
  s.row(1)[0] = 0x000003;
  s.row(1)[1] = 0x000004;
  HDC dst = windowDC(8, 8);
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 2, 2, SRCCOPY));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(surface().at(x, y), static_cast<std::uint32_t>(1 + x / 2 + 2 * (y / 2)));
  }
  EXPECT_EQ(surface().at(4, 0), kWhite);
  // A negative destination width mirrors left and right: the block covers
  // x = 0 .. 3 counted back from x = 4.
  StretchBlt(dst, 4, 4, -4, 4, src, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(surface().at(0, 4), 2u);
  EXPECT_EQ(surface().at(3, 4), 1u);
  EXPECT_EQ(surface().at(3, 7), 3u);
  // Shrinking keeps one pixel of each pair.
  HDC wide = memoryDC(4, 1, 0);
  for (int x = 0; x < 4; ++x) bits(wide).row(0)[x] = 10 + x;
  StretchBlt(dst, 0, 7, 2, 1, wide, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(surface().at(0, 7), 11u);
  EXPECT_EQ(surface().at(1, 7), 13u);
}

TEST_F(BlitTest, OverlappingCopyWithinOneSurface) {
  HDC dc = windowDC(6, 1);
  for (int x = 0; x < 6; ++x) surface().row(0)[x] = x;
  ASSERT_TRUE(BitBlt(dc, 1, 0, 5, 1, dc, 0, 0, SRCCOPY));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(surface().at(x, 0), static_cast<std::uint32_t>(x - 1));
}

TEST_F(BlitTest, SourceOffItsSurfaceLeavesTheDestination) {
  HDC src = memoryDC(2, 2, 0x111111);
  HDC dst = windowDC(6, 6, kWhite, POINT{1, 1});
  BitBlt(dst, 0, 0, 4, 4, src, -1, -1, SRCCOPY);
  // Source pixels exist only at source (0..1, 0..1): destination 1..2 logical.
  EXPECT_EQ(surface().at(1, 1), kWhite);
  EXPECT_EQ(surface().at(2, 2), 0x111111u);
  EXPECT_EQ(surface().at(3, 3), 0x111111u);
  EXPECT_EQ(surface().at(4, 4), kWhite);
}

TEST_F(BlitTest, PatBltUsesTheBrushAndRefusesSourceOperations) {
  HDC dc = windowDC(5, 5, 0x0000ff);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(dc, brush);
  EXPECT_FALSE(PatBlt(dc, 0, 0, 5, 5, SRCCOPY));
  ASSERT_TRUE(PatBlt(dc, 4, 4, -2, -2, PATCOPY));  // negative sizes reach back
  EXPECT_EQ(surface().at(2, 2), 0x00ff00u);
  EXPECT_EQ(surface().at(3, 3), 0x00ff00u);
  EXPECT_EQ(surface().at(4, 4), 0x0000ffu);
  const std::vector<std::uint32_t> before = pixels();
  PatBlt(dc, 0, 0, 5, 5, DSTINVERT);
  EXPECT_EQ(surface().at(0, 0), 0xffff00u);
  PatBlt(dc, 0, 0, 5, 5, DSTINVERT);
  EXPECT_EQ(pixels(), before);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 5, 5, PATCOPY));
  EXPECT_EQ(pixels(), before) << "a null brush paints no pattern";
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  // Without a source operation no source DC is needed; with one it must be live.
  EXPECT_TRUE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, 1, 1, SRCCOPY));
}

TEST_F(BlitTest, SetDIBitsToDeviceCopiesRowsFromTheBottomUp) {
  // 2 x 3 pixels, 24 bits, bottom row first: rows 0 (top) .. 2 (bottom).
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = 3;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  const std::uint8_t rows[] = {3, 0, 0, 4, 0, 0, 0, 0,   // bottom: blue 3, blue 4
                               0, 2, 0, 0, 0, 0, 0, 0,   // middle: green 2, black
                               0, 0, 1, 0, 0, 0, 0, 0};  // top: red 1, black
  HDC dc = windowDC(5, 5);
  EXPECT_EQ(SetDIBitsToDevice(dc, 1, 1, 2, 3, 0, 0, 0, 3, rows, &bmi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(surface().at(1, 1), 0x010000u);
  EXPECT_EQ(surface().at(1, 2), 0x000200u);
  EXPECT_EQ(surface().at(1, 3), 0x000003u);
  EXPECT_EQ(surface().at(2, 3), 0x000004u);
  EXPECT_EQ(surface().at(3, 3), kWhite);
  // Only the bottom two rows of the image (ySrc counts from the bottom).
  std::fill(surface().row(0), surface().row(0) + 25, kWhite);
  SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 3, rows, &bmi, DIB_RGB_COLORS);
  EXPECT_EQ(surface().at(0, 0), 0x000200u);
  EXPECT_EQ(surface().at(0, 1), 0x000003u);
  // A band of one scan line: the bottom one, placed at the image's last row.
  std::fill(surface().row(0), surface().row(0) + 25, kWhite);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 3, 0, 0, 0, 1, rows, &bmi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(surface().at(0, 2), 0x000003u);
  EXPECT_EQ(surface().at(0, 0), kWhite);
  // Bad input sets nothing.
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 3, 0, 0, 3, 1, rows, &bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 3, 0, 0, 0, 3, nullptr, &bmi, DIB_RGB_COLORS), 0);
  bmi.bmiHeader.biBitCount = 3;
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 3, 0, 0, 0, 3, rows, &bmi, DIB_RGB_COLORS), 0);
}

}  // namespace
}  // namespace dlr::gdi::testing

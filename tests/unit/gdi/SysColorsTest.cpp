// System colours of the classic scheme, their brushes and changing them.
#include <gtest/gtest.h>

#include "GdiTestSupport.h"

namespace dlr::gdi::testing {
namespace {

using SysColorsTest = GdiTest;

// Holds each system colour to two views at once, the value from GetSysColor and the colour stored
// in the brush from GetSysColorBrush. The second test then changes two entries and follows one
// brush handle from before the change through to a painted pixel.
TEST_F(SysColorsTest, ClassicScheme) {
  struct Case {
    int index;
    COLORREF color;
  };
  const Case cases[] = {
      {COLOR_BTNFACE, RGB(192, 192, 192)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
      {COLOR_3DDKSHADOW, RGB(0, 0, 0)},
      {COLOR_3DLIGHT, RGB(192, 192, 192)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
      {COLOR_INACTIVECAPTION, RGB(128, 128, 128)},
      {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
      {COLOR_INACTIVECAPTIONTEXT, RGB(192, 192, 192)},
      {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},
      {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_INFOBK, RGB(255, 255, 225)},
      {COLOR_INFOTEXT, RGB(0, 0, 0)},
      {COLOR_GRADIENTACTIVECAPTION, RGB(16, 132, 208)},
      {COLOR_GRADIENTINACTIVECAPTION, RGB(192, 192, 192)},
      {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetSysColor(c.index), c.color) << c.index;
    HBRUSH b = GetSysColorBrush(c.index);
    LOGBRUSH lb{};
    // A brush that cannot be read ends the test here, since lb would hold no colour worth
    // comparing.
    ASSERT_EQ(GetObjectA(b, sizeof lb, &lb), static_cast<int>(sizeof lb)) << c.index;
    EXPECT_EQ(lb.lbColor, c.color);
  }
  // Zero is also plain black, as for COLOR_WINDOWTEXT, so only the null brush tells a bad index
  // from a black entry.
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(200), 0u);
  EXPECT_EQ(GetSysColorBrush(200), nullptr);
}

TEST_F(SysColorsTest, SetSysColorsChangesColourAndBrushTogether) {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const INT which[] = {COLOR_BTNFACE, COLOR_WINDOW};
  const COLORREF values[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  ASSERT_TRUE(SetSysColors(2, which, values));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(4, 5, 6));
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face) << "the same brush, now of the new colour";
  HDC dc = windowDC(2, 2);
  RECT r{0, 0, 2, 2};
  FillRect(dc, &r, face);
  // A COLORREF keeps red in its low byte, so RGB(1, 2, 3) is 0x030201, while the surface keeps red
  // on top: 0x010203.
  EXPECT_EQ(surface().at(0, 0), 0x010203u);
  // One bad index changes nothing at all.
  const INT bad[] = {COLOR_WINDOW, 99};
  const COLORREF again[] = {RGB(7, 7, 7), RGB(8, 8, 8)};
  // The valid index comes first, so applying entries one by one before checking them all would
  // leave RGB(7, 7, 7) behind.
  EXPECT_FALSE(SetSysColors(2, bad, again));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(4, 5, 6));
  EXPECT_FALSE(SetSysColors(1, nullptr, again));
}

}  // namespace
}  // namespace dlr::gdi::testing

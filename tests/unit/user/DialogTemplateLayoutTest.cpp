// How a template's numbers become pixels: rounding, base units, the font
// size, centring, and the mnemonic of a control's text.
#include <gtest/gtest.h>

#include "dialogs/DialogRules.h"

namespace dlr::user {
namespace {

TEST(DialogTemplateLayout, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {7, 3, 2, 11},    {-7, 3, 2, -11},   {7, -3, 2, -11},   {-7, -3, 2, 11}, {5, 6, 4, 8},
      {5, 5, 4, 6},     {1, 1, 3, 0},      {2, 1, 3, 1},      {1, 1, 0, -1},   {0x40000000, 4, 2, -1},
      {10, 96, 72, 13}, {10, 120, 72, 17}, {10, 144, 72, 20}, {8, 96, 72, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mulDivRound(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

TEST(DialogTemplateLayout, DialogUnitsFromKnownBaseUnits) {
  struct Case {
    BaseUnits base;
    RECT units;
    RECT pixels;
  } cases[] = {
      // 6 x 13 base: 7 units -> 10.5 -> 11 px; 14 units -> 22.75 -> 23 px.
      {{6, 13}, {7, 7, 57, 21}, {11, 11, 86, 34}},
      // 7 x 16: the main dialog's 271 x 306 units.
      {{7, 16}, {0, 0, 271, 306}, {0, 0, 474, 612}},
      // A negative position rounds away from zero too.
      {{6, 13}, {-3, -3, 1, 1}, {-5, -5, 2, 2}},
      // 8 x 15 measured at 96 dpi on a 144-dpi screen: 12 x 22.5.
      {{8, 15, 144}, {0, 0, 271, 306}, {0, 0, 813, 861}},
      {{8, 15, 192}, {7, 7, 271, 306}, {28, 26, 1084, 1148}},
  };
  for (const Case& c : cases) {
    RECT r = dialogUnitsToPixels(c.units, c.base);
    EXPECT_EQ(r.left, c.pixels.left);
    EXPECT_EQ(r.top, c.pixels.top);
    EXPECT_EQ(r.right, c.pixels.right);
    EXPECT_EQ(r.bottom, c.pixels.bottom);
  }
}

TEST(DialogTemplateLayout, PixelsToUnitsRoundUpSoThatTheMeasureFits) {
  struct Case {
    BaseUnits base;
    int px;
    int x;
    int y;
  } cases[] = {
      {{6, 13}, 12, 8, 8},       // 12 px: exactly 8 units across, 7.4 down
      {{6, 13}, 13, 9, 8},       // one more pixel needs one more unit across
      {{8, 15, 144}, 24, 8, 9},  // base 12 x 22.5
      {{8, 15, 192}, 0, 0, 0},   // nothing needs nothing
      {{8, 15, 192}, -5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixelsToUnitsX(c.px, c.base), c.x) << c.px;
    EXPECT_EQ(pixelsToUnitsY(c.px, c.base), c.y) << c.px;
    RECT back = dialogUnitsToPixels(RECT{0, 0, c.x, c.y}, c.base);
    EXPECT_GE(back.right, c.px);
    EXPECT_GE(back.bottom, c.px);
  }
}

TEST(DialogTemplateLayout, BaseUnitXFromTheAlphabetExtent) {
  EXPECT_EQ(baseUnitX(312, 5), 6);  // 6 px per letter
  EXPECT_EQ(baseUnitX(338, 5), 7);  // 13 per pair rounds up to 7
  EXPECT_EQ(baseUnitX(311, 5), 6);  // 11 per pair: (11 + 1) / 2
  EXPECT_EQ(baseUnitX(0, 5), 5);    // no extent: the average width
  EXPECT_EQ(baseUnitX(0, 0), 1);    // never zero: it divides later
}

TEST(DialogTemplateLayout, TemplateFontHeightFollowsDpi) {
  struct Case {
    int points;
    int dpi;
    int height;
  } cases[] = {
      // The 96-dpi pixels times the factor, rounded down.
      {10, 96, -13}, {10, 120, -16}, {10, 144, -19}, {10, 192, -26},
      {8, 96, -11},  {8, 144, -16},  {8, 192, -22},  {10, 0, -13},  // no dpi: 96
  };
  for (const Case& c : cases) EXPECT_EQ(fontHeightForPoints(c.points, c.dpi), c.height) << c.points << " pt, " << c.dpi;
}

TEST(DialogTemplateLayout, CentringOverAnAreaStaysOnScreen) {
  RECT screen{0, 0, 1024, 768};
  struct Case {
    const char* what;
    RECT area;
    SIZE size;
    POINT expected;
  } cases[] = {
      {"on the screen", screen, {400, 300}, {312, 234}},
      {"odd leftover goes right", screen, {401, 301}, {311, 233}},
      {"over an owner", {100, 100, 500, 400}, {200, 100}, {200, 200}},
      {"owner near the right edge", {900, 600, 1100, 760}, {300, 200}, {724, 568}},
      {"owner off the top left", {-300, -200, 100, 100}, {300, 200}, {0, 0}},
      {"larger than the screen", screen, {1200, 900}, {0, 0}},
  };
  for (const Case& c : cases) {
    POINT p = centreOver(c.area, c.size, screen);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

TEST(DialogTemplateLayout, MnemonicIsTheLetterAfterASingleAmpersand) {
  struct Case {
    const char* text;
    char expected;
  } cases[] = {
      {"&OK", 'o'}, {"Left &text", 't'}, {"A && B", 0},      {"A &&&B", 'b'}, {"end&", 0},
      {"", 0},      {"&1st", '1'},       {"no mnemonic", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(mnemonicOf(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace dlr::user

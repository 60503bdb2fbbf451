/*
 * Checks the integer and floating-point geometry of the angle box: wrapping stored values, placing
 * needle and ticks, turning pointer positions, typed text and wheel turns into degrees, and
 * placing the gaps of the focus cue. Stored angles are doubles that may lie outside one turn, be
 * negative or not be finite, so many cases fix what happens at those edges. Drawn angles run
 * counterclockwise from the right, while y grows downward. Expected pixels depend on the exact
 * rounding and must not be adjusted to nearest.
 */
#include "anglebox/AngleMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dlr::anglebox;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr IRect kBox110{0, 0, 110, 110};
// Half of 110 each way; the same centre serves the pointer tests, which take it directly and not
// from a box.
constexpr IPoint kCentre55{55, 55};

::testing::AssertionResult SamePoint(const IPoint& got, const IPoint& want) {
  // Compares field by field and reports both points on failure, so a wrong pixel can be read from
  // the test's output.
  if (got.x == want.x && got.y == want.y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y
                                       << ")";
}

// A value above a threshold just over 359.9 loses 360 once, a negative one gains 360 once. So 720
// gives 360 and -400 gives -40, both still outside one turn.
TEST(WrapAngle, WrapsOnceAroundTheThresholds) {
  struct Case {
    double in;
    double out;
  } cases[] = {
      {0.0, 0.0},    {180.0, 180.0}, {359.9, 359.9},  // 359.9 itself stays
      {360.0, 0.0},  {400.0, 40.0},  {720.0, 360.0},  // only one step
      {-0.5, 359.5}, {-90.0, 270.0}, {-400.0, -40.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(WrapAngle(c.in), c.out) << "v = " << c.in;
  // Just above the threshold the result is a small negative number.
  EXPECT_LT(WrapAngle(359.95), 0.0);
  EXPECT_GT(WrapAngle(359.95), -0.1);
}

TEST(NeedleAngle, ShowsTheStoredValueAfterOneWrap) {
  struct Case {
    double stored;
    std::optional<int> shown;
  } cases[] = {
      {0.0, 0},
      {45.0, 45},
      {359.9, 359},
      {359.95, 0},
      {360.0, 0},
      {400.0, 40},
      {719.9, 359},
      {720.0, std::nullopt},
      {1e300, std::nullopt},
      {kNaN, std::nullopt},
      {kInf, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NeedleAngle(c.stored), c.shown) << "stored " << c.stored;
}

// Negative values gain as many turns as they need: -725 + 3 * 360 = 355. Values from 0 up stay as
// they are, even beyond one turn.
TEST(NormalizeStoredAngle, AddsWholeTurnsToNegativeValues) {
  struct Case {
    double in;
    double out;
  } cases[] = {
      {-90.0, 270.0}, {-360.0, 0.0},  {-725.0, 355.0}, {-720.0, 0.0}, {-1.0, 359.0},
      {0.0, 0.0},     {400.0, 400.0}, {359.9, 359.9},  {1e9, 1e9},  // no upper wrap
  };
  for (const Case& c : cases) {
    std::optional<double> got = NormalizeStoredAngle(c.in);
    ASSERT_TRUE(got.has_value()) << c.in;
    EXPECT_DOUBLE_EQ(*got, c.out) << "v = " << c.in;
    // In C++ the remainder of -360 by 360 is -0.0, which compares equal to 0, so only the sign bit
    // can show it.
    EXPECT_FALSE(std::signbit(*got)) << "v = " << c.in << " gave a negative zero";
  }
}

TEST(NormalizeStoredAngle, MatchesRepeatedAdditionForWholeNumbers) {
  for (int i = -3000; i < 0; ++i) {
    double loop = i;
    while (loop < 0) loop += 360;
    // Whole numbers of this size are exact in a double, so the results must match exactly; an
    // empty optional would fail here too.
    EXPECT_EQ(NormalizeStoredAngle(i), loop) << "v = " << i;
  }
}

TEST(NormalizeStoredAngle, HugeNegativesEndInOneTurn) {
  // Adding 360 to -1e300 changes nothing, so repeated addition would never end. The values are
  // whole numbers, since doubles of this size have no fraction, and their remainder by 360 must be
  // whole as well.
  for (double v : {-1e300, -std::numeric_limits<double>::max(), -1e18 - 7, -9007199254740993.0}) {
    std::optional<double> got = NormalizeStoredAngle(v);
    ASSERT_TRUE(got.has_value()) << v;
    EXPECT_GE(*got, 0.0) << v;
    EXPECT_LT(*got, 360.0) << v;
    EXPECT_EQ(*got, std::trunc(*got)) << v << ": a whole number stays whole";
  }
}

// Infinity has no remainder to keep, so there is no angle to give, whichever its sign.
TEST(NormalizeStoredAngle, RefusesValuesThatAreNotFinite) {
  EXPECT_FALSE(NormalizeStoredAngle(kNaN).has_value());
  EXPECT_FALSE(NormalizeStoredAngle(kInf).has_value());
  EXPECT_FALSE(NormalizeStoredAngle(-kInf).has_value());
}

// The text shows the stored value without wrapping, so 400 stays "400", and stops at INT_MAX. The
// sign counts before the fraction is cut: -0.5 gives an empty text, not "0".
TEST(AngleText, TruncatesAndClampsTheStoredValue) {
  struct Case {
    double stored;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {45.0, "45"},
      {359.9, "359"},
      {400.0, "400"},
      {2147483647.9, "2147483647"},
      {1e300, "2147483647"},
      {kInf, "2147483647"},
      {-1.0, ""},
      {-0.5, ""},
      {kNaN, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AngleText(c.stored), c.text) << "stored " << c.stored;
}

// The radius is 55 - 3 = 52. The expected pixels fit adding 0.5 and then cutting toward zero: at
// 45 degrees the offset is 36.77, so x = 91.77 + 0.5 gives 92 and y = 18.23 + 0.5 gives 18.
TEST(NeedleEnd, EndPointsOnA110PixelBox) {
  struct Case {
    int angle;
    IPoint end;
  } cases[] = {
      {0, {107, 55}},  {45, {92, 18}},   {90, {55, 3}},   {135, {18, 18}},  {180, {3, 55}},
      {225, {18, 92}}, {270, {55, 107}}, {315, {92, 92}}, {359, {107, 56}},
  };
  for (const Case& c : cases) {
    Needle n = NeedleEnd(kBox110, c.angle);
    EXPECT_TRUE(SamePoint(n.center, kCentre55)) << "angle " << c.angle;
    EXPECT_TRUE(SamePoint(n.end, c.end)) << "angle " << c.angle;
  }
  // The hub reaches 2 pixels from the centre to each side: 55 - 2 = 53 and 55 + 2 = 57.
  IRect hub = NeedleEnd(kBox110, 45).hub;
  EXPECT_EQ(hub.left, 53);
  EXPECT_EQ(hub.top, 53);
  EXPECT_EQ(hub.right, 57);
  EXPECT_EQ(hub.bottom, 57);
}

TEST(NeedleEnd, RadiusFollowsTheWidthOfAWideBox) {
  // 121 x 81: centre (60, 40), radius 57 both across and upward.
  Needle up = NeedleEnd(IRect{0, 0, 121, 81}, 90);
  // The end's y is 40 - 57 + 0.5 = -16.5. Rounding down would give -17, one pixel off, a
  // difference that shows only for negative coordinates.
  EXPECT_TRUE(SamePoint(up.center, {60, 40}));
  EXPECT_TRUE(SamePoint(up.end, {60, -16})) << "trunc(-16.5) is -16, toward zero";
  EXPECT_TRUE(SamePoint(NeedleEnd(IRect{0, 0, 121, 81}, 0).end, {117, 40}));
}

// Tick k stands at k * 45 degrees, counterclockwise from the right. The outer ends match the
// needle's radius of 52, the inner ones lie at 55 - 11 = 44, a tenth of the width in from the
// edge.
TEST(TickPoints, EightTicksOnA110PixelBox) {
  const IPoint outer[] = {{107, 55}, {92, 18}, {55, 3}, {18, 18}, {3, 55}, {18, 92}, {55, 107}, {92, 92}};
  const IPoint inner[] = {{99, 55}, {86, 24}, {55, 11}, {24, 24}, {11, 55}, {24, 86}, {55, 99}, {86, 86}};
  std::array<Tick, 8> ticks = TickPoints(kBox110);
  for (int k = 0; k < 8; ++k) {
    EXPECT_TRUE(SamePoint(ticks[k].outer, outer[k])) << "tick " << k;
    EXPECT_TRUE(SamePoint(ticks[k].inner, inner[k])) << "tick " << k;
  }
}

TEST(TickPoints, TopTickOfA121By81BoxTruncatesTowardZero) {
  // R1 = 57, R2 = 60 - 12 = 48: the tick lies above the client area.
  Tick top = TickPoints(IRect{0, 0, 121, 81})[2];
  EXPECT_TRUE(SamePoint(top.outer, {60, -16}));
  // 40 - 48 + 0.5 = -7.5, cut toward zero to -7.
  EXPECT_TRUE(SamePoint(top.inner, {60, -7}));
}

// This direction is mirrored against the needle's: left of the centre is 0, above is 90, right is
// 180, and points below are negative. The centre itself has no direction and gives 0.
TEST(PointerAngle, DirectionFromTheCentre) {
  EXPECT_EQ(PointerAngle(kCentre55, kCentre55), 0.0);
  // The axes and diagonals are exact whole numbers.
  struct Case {
    IPoint p;
    double deg;
  } exact[] = {
      {{85, 55}, 180.0}, {{85, 25}, 135.0}, {{55, 25}, 90.0},  {{25, 25}, 45.0},
      {{25, 55}, 0.0},   {{25, 85}, -45.0}, {{55, 85}, -90.0}, {{85, 85}, -135.0},
  };
  for (const Case& c : exact) EXPECT_EQ(PointerAngle(c.p, kCentre55), c.deg) << c.p.x << "," << c.p.y;
  EXPECT_NEAR(PointerAngle({85, 54}, kCentre55), 178.09, 0.005);
  EXPECT_NEAR(PointerAngle({85, 56}, kCentre55), -178.09, 0.005);
  EXPECT_NEAR(PointerAngle({25, 54}, kCentre55), 1.909, 0.0005);
  EXPECT_NEAR(PointerAngle({25, 56}, kCentre55), -1.909, 0.0005);
}

// The results match 180 minus the pointer angle cut to whole degrees toward zero. For (25, 54) the
// angle 1.909 becomes 1 and gives 179; for (85, 56) -178.09 becomes -178 and gives 358. The centre
// has pointer angle 0, hence 180.
TEST(DragAngle, WholeDegreesTowardThePointer) {
  struct Case {
    IPoint p;
    int angle;
  } cases[] = {
      {{85, 55}, 0},        {{85, 25}, 45},      {{55, 25}, 90},  {{25, 25}, 135}, {{25, 55}, 180},
      {{25, 85}, 225},      {{55, 85}, 270},     {{85, 85}, 315}, {{55, 55}, 180},  // the centre itself
      {{85, 54}, 2},        {{85, 56}, 358},     {{25, 54}, 179}, {{25, 56}, 181},  // rounding by side
      {{200, -90}, 45},     {{-300, 55}, 180},                                      // far outside, capture held
      {{INT_MIN, 55}, 180}, {{55, INT_MIN}, 90},                                    // extreme positions stay defined
  };
  // With INT_MIN the distance to the centre, 55 + 2147483648, does not fit an int, so it has to be
  // formed in a wider type.
  for (const Case& c : cases) EXPECT_EQ(DragAngle(c.p, kCentre55), c.angle) << c.p.x << "," << c.p.y;
}

// A grid over the whole box, centre included, checks that 360 never comes out in place of 0.
TEST(DragAngle, StaysWithinOneTurnAllAround) {
  for (int y = 0; y <= 110; y += 5) {
    for (int x = 0; x <= 110; x += 5) {
      int a = DragAngle({x, y}, kCentre55);
      EXPECT_GE(a, 0);
      EXPECT_LE(a, 359);
    }
  }
}

// Reading stops at the first character that is not a digit, and without a leading digit there is
// no value, so signs and blanks are refused. Values above one turn are kept, and those too large
// stop at INT_MAX.
TEST(TextToAngle, LeadingDigitsGiveTheValue) {
  // Long runs of zeros show that the value counts and not the number of digits: 63 and 64
  // characters both give 45.
  const std::string zeros61(61, '0');
  struct Case {
    std::string text;
    std::optional<int> value;
  } cases[] = {
      {"", std::nullopt},
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"12abc", 12},
      {"4.5", 4},
      {"+5", std::nullopt},
      {"-5", std::nullopt},
      {" 5", std::nullopt},
      {"a", std::nullopt},
      {"\xE9"
       "5",
       std::nullopt},          // an accented letter is never a digit
      {"\xB2", std::nullopt},  // nor is a superscript two
      {"360", 360},
      {"400", 400},
      {"720", 720},
      {zeros61 + "45", 45},             // 63 digits
      {"0" + zeros61 + "45", 45},       // 64 digits
      {std::string(63, '9'), INT_MAX},  // saturates
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"2147483646x", 2147483646},
      {"99999999999999999999", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToAngle(c.text.c_str()), c.value) << "\"" << c.text << "\"";
  EXPECT_FALSE(TextToAngle(nullptr).has_value());
}

// The step starts from the whole degree the needle shows and ends within 0 to 359. Without a
// needle, whole turns are taken off first: 1000 - 720 = 280, and one step back gives 279. INT_MIN
// leaves -128 after its whole turns, which makes 232.
TEST(TurnedAngle, StepsFromTheNeedleAndWrapThroughZero) {
  struct Case {
    double stored;
    int degrees;
    int angle;
  } cases[] = {
      {90, 1, 91},
      {90, -1, 89},
      {0, -1, 359},
      {359, 1, 0},
      {350, 15, 5},
      {5, -15, 350},
      {45.7, 1, 46},   // from the needle's whole degree
      {359.95, 1, 1},  // whose needle shows 0
      {400, 1, 41},    // shown at 40
      {720, 1, 1},
      {1000, -1, 279},  // no needle: whole turns off
      {90, 360, 90},
      {90, -725, 85},
      {0, INT_MIN, 232},
      {0, INT_MAX, 127},
      {1e300, 1, static_cast<int>(std::fmod(1e300, 360.0)) + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TurnedAngle(c.stored, c.degrees), c.angle) << c.stored << " by " << c.degrees;
  }
  // NaN has no whole degree to start from, so steps begin at 0.
  EXPECT_EQ(StepBase(std::nan("")), 0);
}

// The carry counts delta times degrees per notch, and 120 of these units make a degree. At 3 a
// notch, turns of 30 add 90 each: 90 gives 0 degrees, 180 gives 1 and keeps 60. A carry of the
// opposite sign is dropped first, so -30 after a carry of 90 leaves -90, not 0.
TEST(TakeWheelDegrees, PartsOfANotchAddUpAndATurnBackStartsAfresh) {
  struct Turn {
    int delta;
    int degrees;
    // The rest expected after this turn, which the next turn in the list starts from.
    int carry;
  };
  struct Case {
    const char* what;
    int perNotch;
    std::vector<Turn> turns;
  } cases[] = {
      {"whole notches", 3, {{120, 3, 0}, {-120, -3, 0}, {360, 9, 0}}},
      {"thirds of a notch", 3, {{40, 1, 0}, {40, 1, 0}, {40, 1, 0}}},
      {"quarters", 3, {{30, 0, 90}, {30, 1, 60}, {30, 1, 30}, {30, 1, 0}}},
      {"a turn back drops the rest", 3, {{30, 0, 90}, {-30, 0, -90}, {-30, -1, -60}, {10, 0, 30}}},
      {"a page a notch", 15, {{8, 1, 0}, {-4, 0, -60}}},
      {"no scrolling at all", 0, {{120, 0, 0}, {-32768, 0, 0}}},
      {"the largest turns", 360, {{32767, 98301, 0}, {-32768, -98304, 0}}},
  };
  for (const Case& c : cases) {
    // Passed by reference and kept through the turns of one case, but fresh for each case.
    int carry = 0;
    for (std::size_t i = 0; i < c.turns.size(); ++i) {
      const Turn& t = c.turns[i];
      EXPECT_EQ(TakeWheelDegrees(carry, t.delta, c.perNotch), t.degrees) << c.what << ", turn " << i;
      EXPECT_EQ(carry, t.carry) << c.what << ", turn " << i;
    }
  }
}

// The gaps lie on the frame, inside the client area, round the middle of
// each side; a box too small for a cue has it all gaps.
TEST(FocusCueGaps, LieOnTheFrameRoundTheMiddleOfEachSide) {
  const IRect clients[] = {{0, 0, 127, 146}, {0, 0, 110, 110}, {0, 0, 150, 70}, {5, 7, 65, 147}, {0, 0, 6, 6}};
  for (const IRect& c : clients) {
    const auto gaps = FocusCueGaps(c);
    const std::string what = std::to_string(c.right - c.left) + "x" + std::to_string(c.bottom - c.top);
    // The gaps come in the order top, bottom, left, right. Each is one pixel thick, and since
    // right and bottom edges are exclusive, the last row starts at bottom - 1.
    EXPECT_EQ(gaps[0].top, c.top) << what;
    EXPECT_EQ(gaps[0].bottom, c.top + 1) << what;
    EXPECT_EQ(gaps[1].top, c.bottom - 1) << what;
    EXPECT_EQ(gaps[2].right, c.left + 1) << what;
    EXPECT_EQ(gaps[3].left, c.right - 1) << what;
    for (const IRect& g : gaps) {
      EXPECT_GE(g.left, c.left) << what;
      EXPECT_LE(g.right, c.right) << what;
      EXPECT_GE(g.top, c.top) << what;
      EXPECT_LE(g.bottom, c.bottom) << what;
      EXPECT_LT(g.left, g.right) << what;
      EXPECT_LT(g.top, g.bottom) << what;
    }
    // Centred on the side's middle, within a pixel.
    EXPECT_NEAR(gaps[0].left + gaps[0].right, c.left + c.right, 2) << what;
    EXPECT_NEAR(gaps[2].top + gaps[2].bottom, c.top + c.bottom, 2) << what;
  }
  // The tiny box: nothing of its frame is left to dot.
  const auto tiny = FocusCueGaps(IRect{0, 0, 6, 6});
  EXPECT_EQ(tiny[0].left, 0);
  EXPECT_EQ(tiny[0].right, 6);
  // An empty client area must give empty gaps, not ones with negative or leftover sizes.
  for (const IRect& g : FocusCueGaps(IRect{0, 0, 0, 0})) EXPECT_TRUE(g.left == g.right && g.top == g.bottom);
}

}  // namespace

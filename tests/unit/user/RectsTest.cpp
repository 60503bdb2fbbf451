// The rectangle helpers of the window system.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Taking const references lets the tests pass temporaries such as RECT{1, 2, 3, 4}, whose address
// cannot be taken directly for EqualRect.
bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

// Right and bottom are exclusive: with edges at 30 and 40, the point (29, 39) is the last one
// inside.
TEST(Rects, PointsInsideIncludeLeftAndTopOnly) {
  const RECT r{10, 20, 30, 40};
  struct Case {
    POINT p;
    bool inside;
  };
  const Case cases[] = {{{10, 20}, true}, {{29, 39}, true},  {{30, 20}, false}, {{10, 40}, false},
                        {{9, 25}, false}, {{15, 19}, false}, {{20, 30}, true}};
  // Comparing with TRUE itself means another nonzero return value would fail.
  for (const Case& c : cases) EXPECT_EQ(PtInRect(&r, c.p), c.inside ? TRUE : FALSE) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

// A rectangle without positive width and height is empty. It intersects nothing and leaves a union
// equal to the other rectangle, wherever its own corner lies.
TEST(Rects, IntersectionAndUnion) {
  struct Case {
    RECT a, b;
    BOOL intersects;
    RECT inter, uni;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},  // touching only
      {{0, 0, 10, 10}, {2, 2, 4, 4}, TRUE, {2, 2, 4, 4}, {0, 0, 10, 10}},
      {{0, 0, 0, 0}, {2, 2, 4, 4}, FALSE, {0, 0, 0, 0}, {2, 2, 4, 4}},  // an empty one adds nothing
      {{5, 5, 1, 1}, {2, 2, 4, 4}, FALSE, {0, 0, 0, 0}, {2, 2, 4, 4}},  // inverted is empty
  };
  for (const Case& c : cases) {
    // The output starts with leftover values, so a failed intersection must actively write zeros
    // to pass.
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects);
    EXPECT_TRUE(same(out, c.inter));
    EXPECT_TRUE(UnionRect(&out, &c.a, &c.b));
    EXPECT_TRUE(same(out, c.uni));
  }
  // No width is enough to be empty, even with a height of 5. With both inputs empty, the union
  // reports FALSE.
  RECT e1{0, 0, 0, 5}, e2{3, 3, 3, 3}, out{1, 1, 1, 1};
  EXPECT_FALSE(UnionRect(&out, &e1, &e2));
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_FALSE(IntersectRect(nullptr, &e1, &e2));
}

// Each step works on the rectangle the previous one left, so the order of the calls matters.
TEST(Rects, SettersAndMovers) {
  RECT r;
  EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
  EXPECT_TRUE(same(r, RECT{1, 2, 3, 4}));
  EXPECT_TRUE(OffsetRect(&r, 10, -2));
  EXPECT_TRUE(same(r, RECT{11, 0, 13, 2}));
  // Inflating moves both opposite edges outward: 11 - 2 = 9 on the left and 13 + 2 = 15 on the
  // right, so the width grows by 4.
  EXPECT_TRUE(InflateRect(&r, 2, 1));
  EXPECT_TRUE(same(r, RECT{9, -1, 15, 3}));
  // Negative amounts shrink. The width of 6 loses 3 on each side and the height of 4 loses 2,
  // which leaves the empty rectangle at (12, 1).
  EXPECT_TRUE(InflateRect(&r, -3, -2));
  EXPECT_TRUE(same(r, RECT{12, 1, 12, 1}));
  EXPECT_TRUE(IsRectEmpty(&r));
  RECT c;
  EXPECT_TRUE(CopyRect(&c, &r));
  EXPECT_TRUE(same(c, r));
  EXPECT_TRUE(SetRectEmpty(&c));
  EXPECT_TRUE(same(c, RECT{0, 0, 0, 0}));
  // A null rectangle counts as empty here, while the calls below answer null with FALSE.
  EXPECT_TRUE(IsRectEmpty(nullptr));
  EXPECT_FALSE(EqualRect(&c, nullptr));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(CopyRect(&c, nullptr));
  EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
  // Arithmetic wraps instead of overflowing.
  RECT big{0, 0, 0x7fffffff, 1};
  // The call still reports success when the right edge passes the largest LONG.
  EXPECT_TRUE(OffsetRect(&big, 1, 0));
  EXPECT_EQ(big.right, static_cast<LONG>(0x80000000u));
}

}  // namespace

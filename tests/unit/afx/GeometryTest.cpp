/*
 * Checks the rectangle, point and size classes against numbers worked out by hand. Some tests
 * change one object step by step, so an expectation there depends on the calls before it and their
 * order matters. Two rules run through the cases: the right and bottom edges lie outside a
 * rectangle, and halving truncates toward zero.
 */
#include <afx/Geometry.h>
#include <gtest/gtest.h>

namespace {

// A failure is reported at a line in here, so the label is what leads back to the calling step.
void expectRect(const CRect& r, int l, int t, int rr, int b, const char* what) {
  EXPECT_EQ(r.left, l) << what;
  EXPECT_EQ(r.top, t) << what;
  EXPECT_EQ(r.right, rr) << what;
  EXPECT_EQ(r.bottom, b) << what;
}

TEST(CRect, PointsOnTheRightAndBottomEdgesAreOutside) {
  const CRect r(10, 20, 30, 40);
  // The inside runs over x 10 to 29 and y 20 to 39.
  struct Case {
    POINT pt;
    BOOL inside;
  } cases[] = {
      {{10, 20}, TRUE}, {{29, 39}, TRUE},  {{30, 20}, FALSE}, {{10, 40}, FALSE},
      {{9, 25}, FALSE}, {{15, 19}, FALSE}, {{20, 30}, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.PtInRect(c.pt), c.inside) << c.pt.x << "," << c.pt.y;
  }
  // With left equal to right, no x can satisfy 5 <= x < 5.
  EXPECT_FALSE(CRect(5, 5, 5, 9).PtInRect(CPoint(5, 6)));
}

TEST(CRect, SizesAndCentre) {
  const CRect r(-5, 10, 15, 50);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.Size(), CSize(20, 40));
  EXPECT_EQ(r.TopLeft(), CPoint(-5, 10));
  EXPECT_EQ(r.BottomRight(), CPoint(15, 50));
  // Integer division truncates toward zero, also for negative sums.
  EXPECT_EQ(CRect(0, 0, 110, 110).CenterPoint(), CPoint(55, 55));
  EXPECT_EQ(CRect(0, 0, 121, 81).CenterPoint(), CPoint(60, 40));
  // -5 / 2 gives -2; a right shift would give -3.
  EXPECT_EQ(CRect(-5, -5, 0, 0).CenterPoint(), CPoint(-2, -2));
  EXPECT_TRUE(CRect(3, 3, 3, 10).IsRectEmpty());
  // A negative width counts as empty, just as a zero width does.
  EXPECT_TRUE(CRect(3, 3, 1, 10).IsRectEmpty());
  EXPECT_FALSE(r.IsRectEmpty());
  EXPECT_TRUE(CRect().IsRectNull());
}

TEST(CRect, InflateOffsetAndNormalize) {
  CRect r(10, 10, 20, 20);
  r.InflateRect(2, 3);
  expectRect(r, 8, 7, 22, 23, "inflate");
  r.DeflateRect(2, 3);
  expectRect(r, 10, 10, 20, 20, "deflate");
  // The amounts are for left, top, right and bottom, each moving its side outward: 10 - 1, 10 - 2,
  // 20 + 3, 20 + 4.
  r.InflateRect(1, 2, 3, 4);
  expectRect(r, 9, 8, 23, 24, "inflate each side");
  r.OffsetRect(-9, 2);
  expectRect(r, 0, 10, 14, 26, "offset");
  r.OffsetRect(CSize(1, -10));
  expectRect(r, 1, 0, 15, 16, "offset by size");

  // A label of height 20 fitted to text 13 high: t = 3, height 14; of
  // height 10: t = -1 (toward zero), height 12.
  CRect tall(0, 0, 50, 20);
  // A negative amount shrinks both sides, so the height loses twice 3.
  tall.InflateRect(0, -((20 - 13) / 2));
  EXPECT_EQ(tall.Height(), 14);
  CRect low(0, 0, 50, 10);
  // Here the amount turns positive and the rectangle grows by 1 at the top and at the bottom.
  low.InflateRect(0, -((10 - 13) / 2));
  EXPECT_EQ(low.Height(), 12);

  CRect flipped(20, 30, 10, 5);
  flipped.NormalizeRect();
  expectRect(flipped, 10, 5, 20, 30, "normalize");
}

TEST(CRect, IntersectionAndUnionIgnoreEmptyRectangles) {
  CRect r;
  EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 15, 15)));
  expectRect(r, 5, 5, 10, 10, "overlap");
  // r still holds the overlap from before, so this also shows that a failed call clears the
  // result.
  EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
  expectRect(r, 0, 0, 0, 0, "touching edges do not overlap");
  EXPECT_FALSE(r.IntersectRect(nullptr, CRect(0, 0, 1, 1)));

  // The union is the bounding box, including the gap between x 10 and 20.
  EXPECT_TRUE(r.UnionRect(CRect(0, 0, 10, 10), CRect(20, 5, 30, 15)));
  expectRect(r, 0, 0, 30, 15, "union");
  // The first rectangle is 45 high but has no width; if it counted, left would be 5 instead of 20.
  EXPECT_TRUE(r.UnionRect(CRect(5, 5, 5, 50), CRect(20, 5, 30, 15)));
  expectRect(r, 20, 5, 30, 15, "an empty rectangle adds nothing");
  EXPECT_FALSE(r.UnionRect(CRect(), CRect(1, 1, 1, 1)));

  CRect a(0, 0, 10, 10);
  a &= CRect(2, 3, 20, 20);
  expectRect(a, 2, 3, 10, 10, "&=");
  a |= CRect(0, 0, 1, 1);
  expectRect(a, 0, 0, 10, 10, "|=");
}

// These take plain pointers, so passing a CRect needs its implicit conversion. The pointer leads
// to the object itself: moveThrough changes r.left from 1 to 2.
int widthThrough(LPCRECT rect) { return rect->right - rect->left; }
void moveThrough(LPRECT rect) { rect->left += 1; }

TEST(CRect, ConvertsToRectPointers) {
  CRect r(1, 2, 11, 12);
  EXPECT_EQ(widthThrough(r), 10);
  moveThrough(r);
  EXPECT_EQ(r.left, 2);
  const RECT plain = r;
  EXPECT_TRUE(CRect(plain).EqualRect(&r));
  EXPECT_TRUE(CRect(plain) == r);
  EXPECT_FALSE(r.EqualRect(nullptr));
}

TEST(CPointAndCSize, ArithmeticAndPackedValues) {
  // Packed as in a message: signed 16-bit halves.
  CPoint packed(static_cast<DWORD>(MAKELONG(-5, -300)));
  // Each half must be sign-extended: -5 is stored as 0xFFFB, which would read as 65531 without its
  // sign.
  EXPECT_EQ(packed, CPoint(-5, -300));
  CSize size(static_cast<DWORD>(MAKELONG(7, -1)));
  EXPECT_EQ(size, CSize(7, -1));

  CPoint p(10, 20);
  EXPECT_EQ(p + CSize(1, 2), CPoint(11, 22));
  EXPECT_EQ(p - CSize(1, 2), CPoint(9, 18));
  // Two points differ by a size, while a point less a size stays a point.
  EXPECT_EQ(p - CPoint(4, 5), CSize(6, 15));
  EXPECT_EQ(-p, CPoint(-10, -20));
  p += CSize(5, 5);
  p -= CPoint(1, 1);
  EXPECT_EQ(p, CPoint(14, 24));
  p.Offset(-14, -24);
  EXPECT_EQ(p, CPoint(0, 0));
  EXPECT_EQ(CSize(3, 4) + CSize(1, 1), CSize(4, 5));
  EXPECT_EQ(-CSize(3, 4), CSize(-3, -4));
  // The second argument decides the meaning: a size is added to the corner, giving 1 + 3 and 2 +
  // 4, while a point is the opposite corner.
  EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
  EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));
}

}  // namespace

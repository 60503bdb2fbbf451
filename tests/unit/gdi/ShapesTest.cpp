// The pixel-set rules of lines, ellipses, arcs and wide pens, without any
// surface or system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "win32/gdi/Shapes.h"

namespace dlr::gdi::shapes {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet toSet(const std::vector<POINT>& pts) {
  PixelSet s;
  for (const POINT& p : pts) s.insert({p.x, p.y});
  return s;
}

// End points of lines in every octant and on both axes, with slopes that
// produce exact ties of the minor coordinate (half-way steps) and ones that
// do not.
std::vector<std::pair<POINT, POINT>> sampleLines() {
  std::vector<std::pair<POINT, POINT>> out;
  const POINT from{50, 50};
  const int deltas[][2] = {{10, 0}, {10, 1}, {10, 5}, {4, 2}, {4, 1},  {10, 3}, {7, 7},
                           {6, 3},  {1, 10}, {5, 10}, {2, 4}, {3, 10}, {0, 9},  {8, 4}};
  for (const auto& d : deltas) {
    for (int sx : {1, -1}) {
      for (int sy : {1, -1}) {
        POINT to{from.x + sx * d[0], from.y + sy * d[1]};
        out.push_back({from, to});
        POINT swapped{from.x + sy * d[1], from.y + sx * d[0]};
        out.push_back({from, swapped});
      }
    }
  }
  return out;
}

TEST(LineShape, DrawsTheStartPointAndStopsBeforeTheEnd) {
  for (const auto& [a, b] : sampleLines()) {
    std::vector<POINT> pts = line(a, b, false);
    ASSERT_FALSE(pts.empty());
    int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    EXPECT_EQ(static_cast<int>(pts.size()), n) << "one pixel per step on the major axis";
    EXPECT_EQ(pts.front().x, a.x);
    EXPECT_EQ(pts.front().y, a.y);
    PixelSet s = toSet(pts);
    EXPECT_EQ(s.count({b.x, b.y}), 0u) << "end (" << b.x << "," << b.y << ") drawn";
    // The pixel before the end is always a neighbour of it.
    EXPECT_LE(std::abs(pts.back().x - b.x), 1);
    EXPECT_LE(std::abs(pts.back().y - b.y), 1);
  }
}

TEST(LineShape, EveryPixelIsTheNearestAndATieTakesTheSmallerCoordinate) {
  for (const auto& [a, b] : sampleLines()) {
    long dx = b.x - a.x, dy = b.y - a.y;
    long n = std::max(std::labs(dx), std::labs(dy));
    bool xMajor = std::labs(dx) >= std::labs(dy);
    std::vector<POINT> pts = line(a, b, true);
    ASSERT_EQ(static_cast<long>(pts.size()), n + 1);
    for (long i = 0; i <= n; ++i) {
      const POINT& p = pts[static_cast<std::size_t>(i)];
      // Ideal minor coordinate times n, and the drawn one times n.
      long ideal = xMajor ? a.y * n + i * dy : a.x * n + i * dx;
      long drawn = (xMajor ? p.y : p.x) * n;
      long off = 2 * (drawn - ideal);  // in units of n / 2
      EXPECT_LE(std::labs(off), n) << "not the nearest pixel";
      if (std::labs(off) == n) {
        EXPECT_LT(off, 0) << "a tie must round toward the smaller value";
      }
    }
  }
}

TEST(LineShape, TiesMatchBothWays) {
  // With ties going to the smaller value in every direction, a line and its
  // reverse cover the same pixels.
  for (const auto& [a, b] : sampleLines()) {
    EXPECT_EQ(toSet(line(a, b, true)), toSet(line(b, a, true)));
  }
  // The half-way case written out: (0,0) to (4,2) steps down at x = 2 only.
  EXPECT_EQ(toSet(line({0, 0}, {4, 2}, false)), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(toSet(line({4, 2}, {0, 0}, false)), (PixelSet{{4, 2}, {3, 1}, {2, 1}, {1, 0}}));
}

TEST(LineShape, EmptyLineAndLimitedRange) {
  EXPECT_TRUE(line({3, 3}, {3, 3}, false).empty());
  EXPECT_TRUE(line({3, 3}, {3, 3}, true).empty());
  // A limit keeps only the part of a huge line within reach, exactly as the
  // full line would have it.
  RECT within{0, 0, 100, 100};
  std::vector<POINT> far = line({-1000000000, 50}, {1000000000, 52}, false, &within);
  ASSERT_EQ(far.size(), 100u);
  EXPECT_EQ(far.front().x, 0);
  EXPECT_EQ(far.back().x, 99);
  std::vector<POINT> near = line({-100, 10}, {300, 30}, false);
  std::vector<POINT> clipped = line({-100, 10}, {300, 30}, false, &within);
  PixelSet expected;
  for (const POINT& p : near) {
    if (p.x >= 0 && p.x < 100) expected.insert({p.x, p.y});
  }
  EXPECT_EQ(toSet(clipped), expected);
}

TEST(EllipseShape, TouchesAllFourSidesOfTheInclusiveBox) {
  const RECT boxes[] = {{0, 0, 110, 110}, {0, 0, 4, 4}, {5, 7, 26, 16},  {0, 0, 1, 5},
                        {0, 0, 9, 30},    {3, 3, 4, 4}, {0, 0, 121, 81}, {0, 0, 2, 2}};
  for (const RECT& box : boxes) {
    PixelSet s = toSet(ellipseOutline(box));
    ASSERT_FALSE(s.empty());
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (auto [x, y] : s) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, box.left);
    EXPECT_EQ(maxX, box.right - 1);
    EXPECT_EQ(minY, box.top);
    EXPECT_EQ(maxY, box.bottom - 1);
    // Mirror symmetric in both axes of the box.
    for (auto [x, y] : s) {
      EXPECT_TRUE(s.count({box.left + box.right - 1 - x, y}));
      EXPECT_TRUE(s.count({x, box.top + box.bottom - 1 - y}));
    }
  }
}

TEST(EllipseShape, OutlineIsClosedAndThin) {
  for (RECT box : {RECT{0, 0, 110, 110}, RECT{0, 0, 40, 17}, RECT{0, 0, 9, 30}}) {
    PixelSet s = toSet(ellipseOutline(box));
    for (auto [x, y] : s) {
      // Every pixel has at least two 8-neighbours on the outline (closed).
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx || dy) && s.count({x + dx, y + dy})) ++neighbours;
        }
      }
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
  }
}

TEST(EllipseShape, SmallCasesExactly) {
  // The hub of the dial: a 4 x 4 box is a ring of eight pixels.
  EXPECT_EQ(toSet(ellipseOutline({53, 53, 57, 57})),
            (PixelSet{{54, 53}, {55, 53}, {53, 54}, {56, 54}, {53, 55}, {56, 55}, {54, 56}, {55, 56}}));
  // One column / one row.
  EXPECT_EQ(toSet(ellipseOutline({0, 0, 1, 3})), (PixelSet{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_EQ(toSet(ellipseOutline({0, 0, 3, 1})), (PixelSet{{0, 0}, {1, 0}, {2, 0}}));
  // Corners given in any order mean the same box; no area means nothing.
  EXPECT_EQ(toSet(ellipseOutline({10, 10, 0, 0})), toSet(ellipseOutline({0, 0, 10, 10})));
  EXPECT_TRUE(ellipseOutline({5, 5, 5, 9}).empty());
  EXPECT_TRUE(ellipseOutline({0, 0, kMaxEllipseExtent + 1, 10}).empty());
}

TEST(EllipseShape, FillRowsRunBetweenTheOutermostPixels) {
  std::vector<POINT> outline = ellipseOutline({0, 0, 110, 110});
  std::vector<Span> rows = rowsBetween(outline);
  ASSERT_EQ(rows.size(), 110u);
  for (int y = 0; y < 110; ++y) {
    EXPECT_EQ(rows[y].y, y);
    int lo = 1 << 30, hi = -1;
    for (const POINT& p : outline) {
      if (p.y == y) {
        lo = std::min<int>(lo, p.x);
        hi = std::max<int>(hi, p.x);
      }
    }
    EXPECT_EQ(rows[y].x0, lo);
    EXPECT_EQ(rows[y].x1, hi + 1);
  }
  EXPECT_EQ(rows[55].x0, 0);
  EXPECT_EQ(rows[55].x1, 110);
}

TEST(ArcShape, DialHalvesSplitTheRimAlongTheDiagonal) {
  const RECT box{0, 0, 110, 110};
  PixelSet upper = toSet(arc(box, {110, 0}, {0, 110}));
  PixelSet lower = toSet(arc(box, {0, 110}, {110, 0}));
  PixelSet all = toSet(ellipseOutline(box));
  ASSERT_FALSE(upper.empty());
  ASSERT_FALSE(lower.empty());
  for (auto [x, y] : upper) EXPECT_LE(x + y, 110) << x << "," << y;
  for (auto [x, y] : lower) EXPECT_GE(x + y, 108) << x << "," << y;
  // Top and left sides belong to the first, bottom and right to the second.
  EXPECT_TRUE(upper.count({54, 0}) && upper.count({0, 54}));
  EXPECT_TRUE(lower.count({109, 55}) && lower.count({55, 109}));
  PixelSet both = upper;
  both.insert(lower.begin(), lower.end());
  EXPECT_EQ(both, all) << "together the two halves are the whole outline";
}

TEST(ArcShape, SweepIsCounterClockwiseOnTheScreen) {
  const RECT box{0, 0, 101, 101};  // centre (50, 50)
  // From the right (0 degrees) to the top (90): the upper-right quarter.
  PixelSet q = toSet(arc(box, {100, 50}, {50, 0}));
  for (auto [x, y] : q) {
    EXPECT_GE(x, 50);
    EXPECT_LE(y, 50);
  }
  EXPECT_TRUE(q.count({100, 50}));
  EXPECT_TRUE(q.count({50, 0}));
  // Equal rays: the whole ellipse.
  EXPECT_EQ(toSet(arc(box, {100, 50}, {200, 50})), toSet(ellipseOutline(box)));
}

TEST(PenStroke, WidthTwoGrowsUpAndLeft) {
  EXPECT_EQ(toSet(stroke({{5, 5}}, 2)), (PixelSet{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
  EXPECT_EQ(toSet(stroke({{5, 5}}, 3)).size(), 9u);
  EXPECT_TRUE(toSet(stroke({{5, 5}}, 3)).count({6, 6}));
  // Overlapping blocks count each pixel once.
  std::vector<POINT> path = line({0, 5}, {4, 5}, true);
  std::vector<POINT> wide = stroke(path, 2);
  EXPECT_EQ(wide.size(), 12u);  // two rows, x = -1 .. 4
  EXPECT_EQ(toSet(wide).size(), wide.size());
  EXPECT_EQ(
      toSet(wide),
      (PixelSet{{-1, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {-1, 5}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}));
}

TEST(PolygonShape, FillLeavesRightAndBottomEdgesOut) {
  const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<Span> spans = polygonFill(square, RECT{-100, -100, 100, 100});
  ASSERT_EQ(spans.size(), 10u);
  for (const Span& s : spans) {
    EXPECT_EQ(s.x0, 0);
    EXPECT_EQ(s.x1, 10);
  }
  // A triangle: rows narrow toward the tip; the limit cuts rows and columns.
  const POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
  std::vector<Span> cut = polygonFill(tri, RECT{5, 0, 100, 10});
  ASSERT_EQ(cut.size(), 10u);
  for (const Span& s : cut) {
    EXPECT_GE(s.x0, 5);
    EXPECT_EQ(s.x1, 20 - s.y);
  }
}

}  // namespace
}  // namespace dlr::gdi::shapes

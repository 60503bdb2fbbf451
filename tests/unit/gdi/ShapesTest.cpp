// The pixel-set rules of lines, ellipses, arcs and wide pens, without any
// surface or system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "Shapes.h"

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

// Deterministic pseudo-random numbers for the tables below.
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : state_(seed) {}
  std::int64_t in(std::int64_t lo, std::int64_t hi) {  // [lo, hi]
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return lo + static_cast<std::int64_t>((state_ >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
  }

 private:
  std::uint64_t state_;
};

// The line as its rule states it, each pixel worked out on its own in
// 128 bits: the nearest minor coordinate, a tie to the smaller.
std::vector<POINT> lineByFormula(POINT from, POINT to, bool includeEnd, const RECT* within) {
  std::vector<POINT> out;
  const __int128 dx = __int128{to.x} - from.x, dy = __int128{to.y} - from.y;
  const __int128 n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (n == 0) return out;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  auto nearest = [&](__int128 num) {  // ceil(num / n - 1/2)
    const __int128 p = 2 * num - n, q = 2 * n;
    return p / q + (p % q > 0 ? 1 : 0);
  };
  const __int128 last = includeEnd ? n : n - 1;
  const __int128 origin = xMajor ? from.x : from.y, step = (xMajor ? dx : dy) > 0 ? 1 : -1;
  // Along the major axis, over the limit if there is one; step i of the
  // line is where the major coordinate is origin + i * step.
  __int128 lo = origin - n - 1, hi = origin + n + 1;
  if (within) {
    lo = xMajor ? within->left : within->top;
    hi = xMajor ? within->right : within->bottom;
  }
  for (__int128 k = 0; k < hi - lo; ++k) {
    const __int128 major = step > 0 ? lo + k : hi - 1 - k;
    const __int128 i = (major - origin) * step;
    if (i < 0 || i > last) continue;
    const __int128 minor = (xMajor ? from.y : from.x) + nearest(i * (xMajor ? dy : dx));
    out.push_back(xMajor ? POINT{static_cast<LONG>(major), static_cast<LONG>(minor)}
                         : POINT{static_cast<LONG>(minor), static_cast<LONG>(major)});
  }
  return out;
}

bool samePoints(const std::vector<POINT>& a, const std::vector<POINT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; });
}

TEST(LineShape, StepByStepWalkMatchesTheFormulaInEveryCase) {
  // Short lines in all directions, with and without a limit cutting them
  // anywhere; then lines with huge ends, where only a limit keeps the
  // pixel count small and the products need more than 64 bits.
  Numbers r(7);
  for (int k = 0; k < 3000; ++k) {
    const POINT a{static_cast<LONG>(r.in(-40, 40)), static_cast<LONG>(r.in(-40, 40))};
    const POINT b{static_cast<LONG>(r.in(-40, 40)), static_cast<LONG>(r.in(-40, 40))};
    const LONG l = static_cast<LONG>(r.in(-45, 30)), t = static_cast<LONG>(r.in(-45, 30));
    const RECT within{l, t, l + static_cast<LONG>(r.in(0, 50)), t + static_cast<LONG>(r.in(0, 50))};
    for (bool end : {false, true}) {
      ASSERT_TRUE(samePoints(line(a, b, end), lineByFormula(a, b, end, nullptr)))
          << a.x << "," << a.y << " -> " << b.x << "," << b.y;
      ASSERT_TRUE(samePoints(line(a, b, end, &within), lineByFormula(a, b, end, &within)))
          << a.x << "," << a.y << " -> " << b.x << "," << b.y << " within " << l << "," << t;
    }
  }
  const LONG big = 0x7fffffff, small = -big - 1;
  const LONG ends[] = {small, small + 1, -(1 << 30) - 3, -(1 << 30), -5, 0, 7, (1 << 30), (1 << 30) + 11, big - 1, big};
  for (LONG ax : ends) {
    for (LONG by : ends) {
      const POINT a{ax, static_cast<LONG>(r.in(-100, 100))}, b{static_cast<LONG>(r.in(-100, 100)), by};
      const POINT c{ax, by}, d{by, static_cast<LONG>(r.in(-3, 3))};
      for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}, std::pair{c, d}, std::pair{a, c}}) {
        for (const RECT& within :
             {RECT{-60, -60, 60, 60}, RECT{big - 50, -20, big, 20}, RECT{small, small, small + 40, small + 40}}) {
          ASSERT_TRUE(samePoints(line(p, q, false, &within), lineByFormula(p, q, false, &within)))
              << p.x << "," << p.y << " -> " << q.x << "," << q.y;
        }
      }
    }
  }
}

TEST(EllipseShape, EveryBoxSizeGivesTheSortedTraceAndItsRows) {
  // All sizes on both sides of the bitmap's limit, at places off the origin
  // and below zero.
  for (int w = 1; w <= 70; ++w) {
    for (int h = 1; h <= 70; ++h) {
      for (POINT at : {POINT{0, 0}, POINT{-37, 1000}, POINT{w * 3, -h - 5}}) {
        const RECT box{at.x, at.y, at.x + w, at.y + h};
        const std::vector<POINT> outline = ellipseOutline(box);
        // The trace, every pixel once in row order, as larger boxes have it.
        ASSERT_TRUE(samePoints(outline, unique(ellipseTrace(box)))) << w << "x" << h << " at " << at.x << "," << at.y;
        // Rows from the ordered outline and from a reversed copy agree.
        std::vector<POINT> reversed(outline.rbegin(), outline.rend());
        const std::vector<Span> rows = rowsBetween(outline), again = rowsBetween(reversed);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(h));
        ASSERT_EQ(again.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
          ASSERT_EQ(rows[i].y, again[i].y);
          ASSERT_EQ(rows[i].x0, again[i].x0);
          ASSERT_EQ(rows[i].x1, again[i].x1);
        }
      }
    }
  }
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

PixelSet spanSet(const std::vector<Span>& spans) {
  PixelSet s;
  for (const Span& sp : spans) {
    for (int x = sp.x0; x < sp.x1; ++x) s.insert({x, sp.y});
  }
  return s;
}

// Spans that are sorted and never share a pixel, so that XOR drawing of
// them touches each pixel once.
void expectDisjoint(const std::vector<Span>& spans) {
  for (std::size_t i = 1; i < spans.size(); ++i) {
    const Span& a = spans[i - 1];
    const Span& b = spans[i];
    EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x1 <= b.x0)) << "row " << b.y;
  }
}

const RECT kAnywhere{-1000, -1000, 1000, 1000};

std::vector<Span> wideLine(POINT p, POINT q, int width = 2) {
  const POINT v[] = {p, q};
  return widePath(v, false, width, kAnywhere);
}

// Rows of a picture, '#' for a covered pixel, from (x0, y0).
PixelSet picture(int x0, int y0, std::vector<const char*> rows) {
  PixelSet s;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; rows[r][c]; ++c) {
      if (rows[r][c] == '#') s.insert({x0 + c, y0 + static_cast<int>(r)});
    }
  }
  return s;
}

TEST(WidePen, OneVertexIsABlockUpAndLeft) {
  const POINT one[] = {{5, 5}};
  EXPECT_EQ(spanSet(widePath(one, false, 2, kAnywhere)), (PixelSet{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
  PixelSet three = spanSet(widePath(one, false, 3, kAnywhere));
  EXPECT_EQ(three.size(), 9u);
  EXPECT_TRUE(three.count({4, 4}) && three.count({6, 6}));
  EXPECT_TRUE(widePath({}, false, 2, kAnywhere).empty());
}

// The dial's eight ticks at 110 x 110, drawn from the outer end inward:
// both ends drawn; axis-aligned ones two rows (or columns) growing up (or
// left), 45-degree ones four pixels a row.
TEST(WidePen, TicksOfTheDialAsMeasured) {
  struct Case {
    POINT outer, inner;
    std::size_t pixels;
  };
  const Case cases[] = {
      {{107, 55}, {99, 55}, 20}, {{92, 18}, {86, 24}, 28}, {{55, 3}, {55, 11}, 20},   {{18, 18}, {24, 24}, 28},
      {{3, 55}, {11, 55}, 20},   {{18, 92}, {24, 86}, 28}, {{55, 107}, {55, 99}, 20}, {{92, 92}, {86, 86}, 28},
  };
  for (const Case& c : cases) {
    std::vector<Span> spans = wideLine(c.outer, c.inner);
    expectDisjoint(spans);
    PixelSet s = spanSet(spans);
    EXPECT_EQ(s.size(), c.pixels) << c.outer.x << "," << c.outer.y;
    EXPECT_TRUE(s.count({c.outer.x, c.outer.y}) && s.count({c.inner.x, c.inner.y}));
    EXPECT_EQ(s, spanSet(wideLine(c.inner, c.outer))) << "the same both ways";
  }
  // Horizontal: x 98..107 on rows 54 and 55.
  PixelSet h;
  for (int x = 98; x <= 107; ++x) h.insert({x, 54}), h.insert({x, 55});
  EXPECT_EQ(spanSet(wideLine({107, 55}, {99, 55})), h);
  EXPECT_EQ(spanSet(wideLine({55, 3}, {55, 11})),
            picture(54, 2, {"##", "##", "##", "##", "##", "##", "##", "##", "##", "##"}));
  EXPECT_EQ(spanSet(wideLine({92, 18}, {86, 24})),
            picture(85, 17,
                    {
                        "      ##",  // 17
                        "     ###",  // 18: the outer end at 92
                        "    ####", "   #### ", "  ####  ", " ####   ", "####    ",
                        "###     ",  // 24: the inner end at 86
                    }));
}

TEST(WidePen, ADiagonalStepAddsOnePixelToTheTwoBlocks) {
  // What an arc's pen does between two outline pixels.
  EXPECT_EQ(spanSet(wideLine({10, 10}, {11, 11})).size(), 8u);
  EXPECT_EQ(spanSet(wideLine({10, 10}, {11, 9})).size(), 8u);
  EXPECT_EQ(spanSet(wideLine({10, 10}, {11, 10})).size(), 6u);
  EXPECT_EQ(spanSet(wideLine({10, 10}, {10, 10})).size(), 4u);
}

TEST(WidePen, PathsJoinEachPixelOnceAndCloseWhenAsked) {
  const POINT corner[] = {{0, 0}, {10, 0}, {10, 10}};
  std::vector<Span> open = widePath(corner, false, 2, kAnywhere);
  expectDisjoint(open);
  PixelSet both = spanSet(wideLine({0, 0}, {10, 0}));
  PixelSet second = spanSet(wideLine({10, 0}, {10, 10}));
  both.insert(second.begin(), second.end());
  EXPECT_EQ(spanSet(open), both);
  PixelSet closed = spanSet(widePath(corner, true, 2, kAnywhere));
  PixelSet back = spanSet(wideLine({10, 10}, {0, 0}));
  both.insert(back.begin(), back.end());
  EXPECT_EQ(closed, both);
}

TEST(WidePen, LimitedToTheReachAndSafeForAnyWidth) {
  // A line across a huge range costs only what is within reach, and the
  // part within reach is what the whole line would have there.
  const RECT within{0, 0, 100, 100};
  const POINT far[] = {{-1000000000, -1000000000}, {1000000000, 1000000000}};
  std::vector<Span> cut = widePath(far, false, 2, within);
  ASSERT_EQ(cut.size(), 100u);
  for (const Span& s : cut) {
    EXPECT_GE(s.x0, 0);
    EXPECT_LE(s.x1, 100);
    EXPECT_LE(s.x1 - s.x0, 4);
  }
  const POINT near[] = {{-50, -50}, {150, 150}};
  PixelSet whole = spanSet(widePath(near, false, 2, kAnywhere)), inside;
  for (auto [x, y] : whole) {
    if (x >= 0 && x < 100 && y >= 0 && y < 100) inside.insert({x, y});
  }
  EXPECT_EQ(spanSet(widePath(near, false, 2, within)), inside);
  // A pen far wider than anything: everything within reach, quickly.
  const POINT dot[] = {{50, 50}, {60, 70}};
  std::vector<Span> all = widePath(dot, false, 0x7fffffff, within);
  EXPECT_EQ(spanSet(all).size(), 100u * 100u);
}

TEST(ArcShape, PointsComeInSweepOrder) {
  const RECT box{0, 0, 110, 110};
  for (const auto& [from, to] : {std::pair<POINT, POINT>{{110, 0}, {0, 110}}, {{0, 110}, {110, 0}}}) {
    std::vector<POINT> pts = arc(box, from, to);
    ASSERT_GT(pts.size(), 100u);
    // Each step goes to a neighbour: the pen runs along the outline.
    for (std::size_t i = 1; i < pts.size(); ++i) {
      EXPECT_LE(std::abs(pts[i].x - pts[i - 1].x), 1) << i;
      EXPECT_LE(std::abs(pts[i].y - pts[i - 1].y), 1) << i;
    }
  }
  // The shadow half from the upper right to the lower left, as measured.
  std::vector<POINT> shadow = arc(box, {110, 0}, {0, 110});
  EXPECT_EQ(shadow.size(), 155u);
  EXPECT_EQ(shadow.front().x, 93);
  EXPECT_EQ(shadow.front().y, 16);
  EXPECT_EQ(shadow.back().x, 16);
  EXPECT_EQ(shadow.back().y, 93);
  bool whole = true;
  arc(box, {110, 0}, {0, 110}, &whole);
  EXPECT_FALSE(whole);
  arc(RECT{0, 0, 101, 101}, {100, 50}, {200, 50}, &whole);  // one ray, centre (50, 50)
  EXPECT_TRUE(whole);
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

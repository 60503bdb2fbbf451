// Lines, ellipses, arcs, rectangles, polygons and pixels through a DC: the
// drawing rules the dial relies on, XOR symmetry and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "GdiTestSupport.h"

namespace dlr::gdi::testing {
namespace {

// A background where every pixel differs from its neighbours, so that a
// pixel drawn twice, or one missed, shows.
std::uint32_t patternAt(int x, int y) {
  // The int factors convert to unsigned, so the products wrap instead of overflowing. The mask
  // clears the top byte, so a pixel inverted with 0xffffff can be compared directly.
  return (static_cast<std::uint32_t>(x * 2654435761u) ^ (y * 40503u)) & 0xffffff;
}

// Shared helpers for the tests: a window surface with a known picture, and solid pens whose
// handles are collected as they are made.
class DrawingTest : public GdiTest {
 protected:
  // windowDC must come first, because surface() is the bitmap behind that DC. The pixels are then
  // written straight into the rows, so no raster operation or clip of the DC can alter the
  // pattern.
  HDC patterned(int w, int h) {
    HDC dc = windowDC(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) surface().row(y)[x] = patternAt(x, y);
    }
    return dc;
  }
  // Tests that select such a pen put a stock pen back before they end, so that no created pen
  // stays selected in a DC.
  HPEN pen(int width, COLORREF c) {
    HPEN p = CreatePen(PS_SOLID, width, c);
    pens_.push_back(p);
    return p;
  }
  std::vector<HPEN> pens_;
};

// End points around a centre at many angles, covering every octant.
std::vector<POINT> dialPoints(POINT c, double r) {
  std::vector<POINT> out;
  for (int k = 0; k < 48; ++k) {
    // Steps of 7.5 degrees, two of every three nudged by 0.01 or 0.02 radians off the regular
    // grid. The multiples of 90 degrees have k divisible by 6 and stay exact, so purely horizontal
    // and vertical lines are covered too.
    double a = k * std::numbers::pi / 24 + 0.01 * (k % 3);
    // The sine is subtracted because y grows downwards. With centre (60, 60) and radius 40, k = 0
    // gives (100, 60), k = 1 gives (100, 54) and k = 12 gives (60, 20).
    out.push_back(POINT{static_cast<LONG>(std::lround(c.x + r * std::cos(a))),
                        static_cast<LONG>(std::lround(c.y - r * std::sin(a)))});
  }
  return out;
}

TEST_F(DrawingTest, LineToDrawsTheStartAndNotTheEndAndMovesThePosition) {
  HDC dc = windowDC(120, 120);
  for (POINT end : dialPoints({60, 60}, 40)) {
    // Wiping width times height pixels from row 0 relies on the rows lying one after another
    // without padding. The buffer is written directly, so the DC's state stays as it was.
    std::fill(surface().row(0), surface().row(0) + 120 * 120, kWhite);
    MoveToEx(dc, 60, 60, nullptr);
    ASSERT_TRUE(LineTo(dc, end.x, end.y));
    EXPECT_EQ(surface().at(60, 60), kBlack);
    EXPECT_EQ(surface().at(end.x, end.y), kWhite) << end.x << "," << end.y;
    // A thin line has one pixel for each step along its longer axis, counting the start and not
    // the end. To (100, 54) the distances are 40 and 6, so 40 pixels must change.
    int steps = std::max(std::abs(end.x - 60), std::abs(end.y - 60));
    EXPECT_EQ(static_cast<int>(changed().size()), steps);
    POINT pos{};
    // The position moves to the end although that pixel is left out, so a following LineTo draws
    // it as its own start and a chain of lines hits no joint twice.
    GetCurrentPositionEx(dc, &pos);
    EXPECT_EQ(pos.x, end.x);
    EXPECT_EQ(pos.y, end.y);
  }
}

TEST_F(DrawingTest, XorLinesOfWidthOneAndTwoRestoreThePicture) {
  HDC dc = patterned(120, 120);
  const std::vector<std::uint32_t> before = pixels();
  SetROP2(dc, R2_XORPEN);
  for (int width : {1, 2}) {
    // A white pen under XOR flips all 24 colour bits, so every touched pixel visibly changes and a
    // second identical stroke must flip it back.
    SelectObject(dc, pen(width, RGB(255, 255, 255)));
    for (POINT end : dialPoints({60, 60}, 50)) {
      MoveToEx(dc, 60, 60, nullptr);
      LineTo(dc, end.x, end.y);
      // Without this check a LineTo that drew nothing would pass the restore test below.
      ASSERT_NE(pixels(), before);
      // LineTo has moved the position to the end point. The second stroke has to start from the
      // centre again, or it would not retrace the first.
      MoveToEx(dc, 60, 60, nullptr);
      LineTo(dc, end.x, end.y);
      ASSERT_EQ(pixels(), before) << "width " << width << " to " << end.x << "," << end.y;
    }
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
}

TEST_F(DrawingTest, XorStrokeTouchesEachPixelOnce) {
  // Under XOR on black a pixel hit twice would fall back to black: the XOR
  // stroke must cover exactly what a copy stroke covers.
  HDC dc = windowDC(120, 120, kBlack);
  // Returns the pixels touched by a single LineTo joined with those of a Polyline, for one raster
  // operation. The pen is whichever one the loop below has selected.
  auto strokeWith = [&](int rop, POINT end) {
    std::fill(surface().row(0), surface().row(0) + 120 * 120, kBlack);
    SetROP2(dc, rop);
    MoveToEx(dc, 60, 60, nullptr);
    LineTo(dc, end.x, end.y);
    std::set<std::pair<int, int>> line = changed(kBlack);
    // One call with a corner: its two segments share pixels.
    std::fill(surface().row(0), surface().row(0) + 120 * 120, kBlack);
    // Polyline starts at its own first point, not at the current position. When end is (60, 105),
    // the second segment runs back over the whole first one, so drawing segment by segment under
    // XOR would erase it.
    const POINT corner[] = {{60, 60}, end, {60, 10}, {10, 10}};
    Polyline(dc, corner, 4);
    std::set<std::pair<int, int>> all = changed(kBlack);
    all.insert(line.begin(), line.end());
    return all;
  };
  for (int width : {1, 2, 3}) {
    SelectObject(dc, pen(width, RGB(255, 255, 255)));
    for (POINT end : dialPoints({60, 60}, 45)) {
      // Copying white over white leaves white, so the copy stroke shows the full coverage however
      // often a pixel is hit. That makes it the reference for the XOR stroke.
      std::set<std::pair<int, int>> copy = strokeWith(R2_COPYPEN, end);
      EXPECT_EQ(strokeWith(R2_XORPEN, end), copy) << "width " << width << " to " << end.x << "," << end.y;
    }
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
}

TEST_F(DrawingTest, XorArcAndEllipseOutlinesTouchEachPixelOnce) {
  // As for lines: on black, a pixel that a wide outline hit twice would
  // fall back to black under XOR.
  HDC dc = windowDC(130, 130, kBlack);
  // With a null brush the ellipse has no interior, so the sets compared hold outline pixels alone.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Clears the surface, draws one of four outlines and returns the pixels it touched. Shapes 0 to
  // 2 are arcs, given as a box followed by the points that fix the start and end rays; shape 3 is
  // a closed ellipse.
  auto drawWith = [&](int rop, int shape) {
    std::fill(surface().row(0), surface().row(0) + 130 * 130, kBlack);
    SetROP2(dc, rop);
    if (shape == 0) Arc(dc, 0, 0, 110, 110, 110, 0, 0, 110);
    if (shape == 1) Arc(dc, 0, 0, 127, 81, 0, 81, 127, 0);
    if (shape == 2) Arc(dc, 3, 5, 120, 125, 100, 60, 100, 60);  // one ray: all round
    if (shape == 3) Ellipse(dc, 10, 20, 121, 101);
    return changed(kBlack);
  };
  for (int width : {1, 2, 3}) {
    SelectObject(dc, pen(width, RGB(255, 255, 255)));
    for (int shape = 0; shape < 4; ++shape) {
      std::set<std::pair<int, int>> copy = drawWith(R2_COPYPEN, shape);
      // Two empty sets would compare equal, so the reference must contain something.
      ASSERT_FALSE(copy.empty());
      EXPECT_EQ(drawWith(R2_XORPEN, shape), copy) << "width " << width << ", shape " << shape;
    }
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

TEST_F(DrawingTest, WidthTwoPenBlocksGrowUpAndLeft) {
  HDC dc = windowDC(40, 40);
  SelectObject(dc, pen(2, RGB(0, 0, 0)));
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 20, 10);
  std::set<std::pair<int, int>> expect;
  // A width of two covers the columns x - 1 and x and the rows y - 1 and y at each point. From
  // (10, 10) to (20, 10) that is columns 9 to 20 in two rows, 24 pixels. Unlike a line of width
  // one, the end point is covered.
  for (int x = 9; x <= 20; ++x) {
    expect.insert({x, 9});
    expect.insert({x, 10});
  }
  EXPECT_EQ(changed(), expect) << "horizontal: rows 9 and 10, end point included";
  std::fill(surface().row(0), surface().row(0) + 40 * 40, kWhite);
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 10, 20);
  expect.clear();
  for (int y = 9; y <= 20; ++y) {
    expect.insert({9, y});
    expect.insert({10, y});
  }
  EXPECT_EQ(changed(), expect) << "vertical: columns 9 and 10";
  SelectObject(dc, GetStockObject(BLACK_PEN));
}

TEST_F(DrawingTest, AnyPenWidthEndsAndCoversNoMoreThanTheSurface) {
  // Wider than any surface: every pixel once, XOR twice restores.
  HDC dc = patterned(40, 30);
  const std::vector<std::uint32_t> before = pixels();
  SetROP2(dc, R2_XORPEN);
  // This width is the largest int, so adding any positive coordinate to it no longer fits an int.
  // The loop in the stroke must also be bounded by the surface and not by the pen.
  SelectObject(dc, pen(0x7fffffff, RGB(255, 255, 255)));
  MoveToEx(dc, 10, 10, nullptr);
  ASSERT_TRUE(LineTo(dc, 30, 20));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(surface().at(x, y), patternAt(x, y) ^ 0xffffffu) << x << "," << y;
  }
  // Equal start and end points make the arc a full turn. With this pen it too has to cover every
  // pixel exactly once, which undoes the inversion left by the line.
  ASSERT_TRUE(Arc(dc, -5, -5, 50, 40, 0, 0, 0, 0));
  EXPECT_EQ(pixels(), before);
  SelectObject(dc, GetStockObject(BLACK_PEN));
}

TEST_F(DrawingTest, XorEllipsesWithPenAndBrushRestoreThePicture) {
  HDC dc = patterned(130, 130);
  const std::vector<std::uint32_t> before = pixels();
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
  SelectObject(dc, brush);
  SetROP2(dc, R2_XORPEN);
  // The boxes cover a tiny hub, an even and an odd size, a narrow upright shape, a single pixel,
  // and one that runs past the 130 pixel surface and gets clipped.
  const RECT boxes[] = {{53, 53, 57, 57}, {0, 0, 110, 110}, {10, 20, 121, 101},
                        {5, 5, 8, 40},    {60, 60, 61, 61}, {100, 100, 140, 140}};
  for (int width : {1, 2}) {
    SelectObject(dc, pen(width, RGB(255, 255, 255)));
    for (const RECT& b : boxes) {
      Ellipse(dc, b.left, b.top, b.right, b.bottom);
      ASSERT_NE(pixels(), before);
      Ellipse(dc, b.left, b.top, b.right, b.bottom);
      ASSERT_EQ(pixels(), before) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    }
  }
  // The brush must be out of the DC before DeleteObject, which fails for a brush that is still
  // selected.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DrawingTest, XorEllipseGivesOutlinePixelsBrushAndPen) {
  HDC dc = windowDC(20, 20, kBlack);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
  SelectObject(dc, brush);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  SetROP2(dc, R2_XORPEN);
  Ellipse(dc, 3, 3, 7, 7);  // the 4 x 4 hub: a ring of eight around four
  // The fill and the outline both act on a ring pixel: black XOR 0x000080 XOR 0xffffff gives
  // 0xffff7f. An inner pixel gets the brush alone. RGB(0, 0, 128) is blue, which the surface keeps
  // in its lowest byte.
  const std::uint32_t ring = 0xffffff ^ 0x000080, inside = 0x000080;
  for (auto [x, y] : std::set<std::pair<int, int>>{{4, 3}, {5, 3}, {3, 4}, {6, 4}, {3, 5}, {6, 5}, {4, 6}, {5, 6}}) {
    EXPECT_EQ(surface().at(x, y), ring) << x << "," << y;
  }
  for (auto [x, y] : std::set<std::pair<int, int>>{{4, 4}, {5, 4}, {4, 5}, {5, 5}}) {
    EXPECT_EQ(surface().at(x, y), inside) << x << "," << y;
  }
  // Eight ring pixels and four inner ones make 12 of the 16 in the box; the other four are its
  // corners.
  EXPECT_EQ(changed(kBlack).size(), 12u) << "corners of the box stay";
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST_F(DrawingTest, EllipseWithNullPenFillsTheWholeBox) {
  HDC dc = windowDC(120, 120);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // The right and bottom of the box are exclusive, so 110 means columns and rows 0 to 109. A null
  // pen does not shrink the ellipse, whereas it costs a Rectangle its last column and row.
  ASSERT_TRUE(Ellipse(dc, 0, 0, 110, 110));
  // The starting values lie beyond any pixel, so the first one found replaces them. If nothing
  // were drawn they would stay and fail the checks below.
  int minX = 999, maxX = -1, minY = 999, maxY = -1;
  for (auto [x, y] : changed()) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 109);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 109);
  // Solid: the middle row runs from edge to edge, the corners stay empty.
  for (int x = 0; x < 110; ++x) EXPECT_EQ(surface().at(x, 55), kBlack);
  EXPECT_EQ(surface().at(0, 0), kWhite);
  EXPECT_EQ(surface().at(109, 109), kWhite);
}

TEST_F(DrawingTest, DialRimArcsSplitAlongTheDiagonal) {
  HDC dc = windowDC(110, 110);
  SelectObject(dc, pen(2, RGB(128, 128, 128)));
  // Arcs run counterclockwise by default: from the top right corner ray over the top and down the
  // left side to the bottom left corner ray.
  ASSERT_TRUE(Arc(dc, 0, 0, 110, 110, 110, 0, 0, 110));
  std::set<std::pair<int, int>> upper = changed();
  ASSERT_FALSE(upper.empty());
  // The line between the two corner points is x + y = 110, so the upper left half must stay at or
  // below that sum.
  for (auto [x, y] : upper) EXPECT_LE(x + y, 110) << x << "," << y;
  EXPECT_TRUE(upper.count({55, 0}) && upper.count({0, 55}));

  std::fill(surface().row(0), surface().row(0) + 110 * 110, kWhite);
  // The same box with the rays exchanged, which leaves the other half of the rim, through the
  // bottom and the right side.
  ASSERT_TRUE(Arc(dc, 0, 0, 110, 110, 0, 110, 110, 0));
  std::set<std::pair<int, int>> lower = changed();
  ASSERT_FALSE(lower.empty());
  // The bound is four below the diagonal's 110, which leaves room for the width of the pen at the
  // two cut ends.
  for (auto [x, y] : lower) EXPECT_GE(x + y, 106) << x << "," << y;
  EXPECT_TRUE(lower.count({109, 55}) && lower.count({55, 109}));

  // Clockwise swaps the sweep: the same call now draws the other half.
  std::fill(surface().row(0), surface().row(0) + 110 * 110, kWhite);
  SetArcDirection(dc, AD_CLOCKWISE);
  Arc(dc, 0, 0, 110, 110, 110, 0, 0, 110);
  EXPECT_EQ(changed(), lower);
  SelectObject(dc, GetStockObject(BLACK_PEN));
}

TEST_F(DrawingTest, XorArcsOfWidthTwoRestoreThePicture) {
  HDC dc = patterned(112, 112);
  const std::vector<std::uint32_t> before = pixels();
  SelectObject(dc, pen(2, RGB(255, 255, 255)));
  SetROP2(dc, R2_XORPEN);
  // Two halves, a quarter from the right to the top, and an arc whose start point is the centre
  // itself and so gives no direction. Whatever sweep results, it must be the same in both calls.
  const POINT ends[][2] = {{{110, 0}, {0, 110}}, {{0, 110}, {110, 0}}, {{107, 55}, {55, 3}}, {{55, 55}, {3, 90}}};
  for (const auto& e : ends) {
    // Arc neither uses nor moves the current position, so the repeat needs no MoveToEx.
    Arc(dc, 0, 0, 110, 110, e[0].x, e[0].y, e[1].x, e[1].y);
    ASSERT_NE(pixels(), before);
    Arc(dc, 0, 0, 110, 110, e[0].x, e[0].y, e[1].x, e[1].y);
    ASSERT_EQ(pixels(), before);
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
}

TEST_F(DrawingTest, SetPixelIgnoresTheRasterOperation) {
  HDC dc = windowDC(10, 10, 0xc0c0c0);
  SetROP2(dc, R2_XORPEN);
  EXPECT_EQ(SetPixel(dc, 2, 3, RGB(255, 0, 0)), RGB(255, 0, 0));
  // The surface keeps red in the high byte, while a COLORREF has it in the low one. Had the XOR
  // mode applied, the grey background would have given 0x3fc0c0.
  EXPECT_EQ(surface().at(2, 3), 0xff0000u);
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(255, 0, 0));
  // Valid coordinates are 0 to 9, so column 10, column -1 and row 10 are the nearest misses on
  // three sides.
  EXPECT_EQ(SetPixel(dc, 10, 3, RGB(255, 0, 0)), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, -1, 0, RGB(255, 0, 0)), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 10), CLR_INVALID);
  // The pixel (6, 6) is on the surface but outside the clip of 0 to 4. Writing and reading are
  // both refused, and the surface keeps its grey.
  IntersectClipRect(dc, 0, 0, 5, 5);
  EXPECT_EQ(SetPixel(dc, 6, 6, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(surface().at(6, 6), 0xc0c0c0u);
  EXPECT_EQ(GetPixel(dc, 6, 6), CLR_INVALID);
}

TEST_F(DrawingTest, RectangleFramesInsideWithThePenAndFillsWithTheBrush) {
  HDC dc = windowDC(30, 30);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, brush);
  SelectObject(dc, pen(2, RGB(255, 0, 0)));
  ASSERT_TRUE(Rectangle(dc, 20, 20, 5, 5));  // corners in any order
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      bool in = x >= 5 && x < 20 && y >= 5 && y < 20;
      // The whole width of the pen lies inside the box: columns 5, 6, 18 and 19, and the same
      // rows.
      bool frame = in && (x < 7 || x >= 18 || y < 7 || y >= 18);
      std::uint32_t want = !in ? kWhite : frame ? 0xff0000u : 0x0000ffu;
      ASSERT_EQ(surface().at(x, y), want) << x << "," << y;
    }
  }
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  std::fill(surface().row(0), surface().row(0) + 30 * 30, kWhite);
  Rectangle(dc, 0, 0, 10, 10);
  EXPECT_TRUE(changed().empty()) << "null pen and null brush draw nothing";
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST_F(DrawingTest, PolygonFillsAndOutlinesPolylineLeavesTheLastPoint) {
  HDC dc = windowDC(30, 30);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  const POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  ASSERT_TRUE(Polygon(dc, square, 4));
  // Corners at 2 and 12 fill columns and rows 2 to 11, which is 10 times 10 pixels.
  EXPECT_EQ(changed().size(), 100u) << "fill alone: right and bottom edges left out";
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // Grey differs from the white fill and the black outline, so both can be told from untouched
  // background.
  std::fill(surface().row(0), surface().row(0) + 30 * 30, 0x808080);
  // Each edge leaves out its own end, which the next edge draws as its start. The closing edge
  // from (2, 12) back to (2, 2) completes the ring.
  Polygon(dc, square, 4);
  EXPECT_EQ(surface().at(12, 12), kBlack) << "the closed outline reaches every corner";
  EXPECT_EQ(surface().at(2, 12), kBlack);
  EXPECT_EQ(surface().at(7, 7), kWhite);
  std::fill(surface().row(0), surface().row(0) + 30 * 30, kWhite);
  const POINT path[] = {{0, 20}, {10, 20}, {10, 25}};
  ASSERT_TRUE(Polyline(dc, path, 3));
  EXPECT_EQ(surface().at(10, 20), kBlack);
  EXPECT_EQ(surface().at(10, 24), kBlack);
  EXPECT_EQ(surface().at(10, 25), kWhite);
  // Ten pixels from (0, 20) to (9, 20) and five from (10, 20) to (10, 24). The corner counts once
  // and the last point is left out.
  EXPECT_EQ(changed().size(), 15u);
  // One point makes no segment, and a null array with a positive count is refused without being
  // read.
  EXPECT_FALSE(Polyline(dc, path, 1));
  EXPECT_FALSE(Polygon(dc, nullptr, 3));
}

TEST_F(DrawingTest, OriginsMapLogicalToSurfaceCoordinates) {
  // The DC's own origin (a child window) plus the viewport origin.
  HDC dc = windowDC(50, 50, kWhite, POINT{10, 20});
  SetPixel(dc, 1, 1, RGB(0, 0, 0));
  EXPECT_EQ(surface().at(11, 21), kBlack);
  POINT old{};
  // The old origin comes back as 0 and not as the window's 10, so the two origins are kept apart
  // and added only when a coordinate is mapped.
  SetViewportOrgEx(dc, 5, 6, &old);
  EXPECT_EQ(old.x, 0);
  OffsetViewportOrgEx(dc, 1, 1, &old);
  EXPECT_EQ(old.x, 5);
  EXPECT_EQ(old.y, 6);
  // The offset has made the viewport origin (6, 7). With the window's (10, 20), logical (0, 0)
  // lands on surface (16, 27).
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  EXPECT_EQ(surface().at(16, 27), kBlack);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The clip box is reported in logical units: the surface's 0 to 50 less the total origin (16,
  // 27) gives -16 to 34 across and -27 to 23 down.
  EXPECT_EQ(box.left, -16);
  EXPECT_EQ(box.top, -27);
  EXPECT_EQ(box.right, 34);
  EXPECT_EQ(box.bottom, 23);
  // Far-out coordinates are refused quietly, not overflowed.
  SetViewportOrgEx(dc, 0x7fffffff, 0x7fffffff, nullptr);
  // A line that misses the surface still counts as success, while a pixel that misses it reports
  // CLR_INVALID.
  EXPECT_TRUE(LineTo(dc, 0x7fffffff, -0x7fffffff));
  EXPECT_EQ(SetPixel(dc, 0x7fffffff, 0, RGB(0, 0, 0)), CLR_INVALID);
}

TEST_F(DrawingTest, DirtyBoxIsWhatWasTouched) {
  HDC dc = windowDC(100, 100, kWhite, POINT{10, 10});
  // Forgets marks from setting up the surface, so that the single rectangle expected below comes
  // from the line alone.
  surface().clearDirty();
  MoveToEx(dc, 5, 5, nullptr);
  LineTo(dc, 25, 15);
  ASSERT_EQ(surface().dirty().size(), 1u);
  const RECT& d = surface().dirty()[0];
  EXPECT_EQ(d.left, 15);
  EXPECT_EQ(d.top, 15);
  // The end point (35, 25) is not drawn; the last pixel is (34, 24), its
  // minor coordinate 24.5 rounded toward the smaller value.
  EXPECT_EQ(d.right, 35);
  EXPECT_EQ(d.bottom, 25);
}

// Every primitive, clipped by the window's own rectangles, an intersected
// and an excluded rectangle: nothing outside the clip may change.
TEST_F(DrawingTest, NothingOutsideTheClipChanges) {
  HDC dc = windowDC(80, 80, kWhite, POINT{3, 4}, {RECT{0, 0, 50, 80}, RECT{40, 30, 80, 60}});
  IntersectClipRect(dc, 2, 2, 70, 70);  // surface 5..73, 6..74
  ExcludeClipRect(dc, 20, 20, 30, 30);  // surface 23..33, 24..34
  // Works out the clip again, pixel by pixel in surface coordinates, as a check that does not use
  // the library's own rectangle arithmetic. The two target rectangles overlap in columns 40 to 49
  // and rows 30 to 59.
  auto allowed = [](int x, int y) {
    bool target = (x < 50) || (x >= 40 && y >= 30 && y < 60);
    bool narrowed = x >= 5 && x < 73 && y >= 6 && y < 74;
    bool excluded = x >= 23 && x < 33 && y >= 24 && y < 34;
    return target && narrowed && !excluded;
  };
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  SelectObject(dc, brush);
  SelectObject(dc, pen(3, RGB(200, 0, 0)));
  SetROP2(dc, R2_XORPEN);
  // The shapes start or end beyond the surface or cross the excluded square, so each has something
  // to be clipped.
  MoveToEx(dc, -20, -20, nullptr);
  LineTo(dc, 120, 100);
  Ellipse(dc, -10, 5, 90, 60);
  Arc(dc, 0, 0, 78, 78, 78, 0, 0, 78);
  Rectangle(dc, 10, 10, 75, 40);
  const POINT tri[] = {{-5, 70}, {90, 60}, {30, -10}};
  Polygon(dc, tri, 3);
  for (int i = -5; i < 90; i += 3) SetPixel(dc, i, i / 2, RGB(1, 1, 1));
  PatBlt(dc, -10, -10, 200, 200, PATINVERT);
  RECT all{-100, -100, 200, 200}, band{0, 50, 200, 52}, focus{1, 1, 60, 60};
  FillRect(dc, &band, brush);
  InvertRect(dc, &all);
  DrawFocusRect(dc, &focus);
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);

  int inside = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (allowed(x, y)) {
        inside += surface().at(x, y) != kWhite;
      } else {
        ASSERT_EQ(surface().at(x, y), kWhite) << x << "," << y;
      }
    }
  }
  // Guards against a pass in which clipping suppressed everything. The allowed area is 3060 + 690
  // - 100 = 3650 pixels.
  EXPECT_GT(inside, 1000);
}

TEST_F(DrawingTest, StaleOrForeignHandlesFailQuietly) {
  HDC dc = windowDC(10, 10);
  releaseWindowDC(dc);
  // The variable still holds the old handle value after the release, and each call must notice
  // that it no longer names a DC.
  EXPECT_FALSE(LineTo(dc, 5, 5));
  EXPECT_FALSE(Ellipse(dc, 0, 0, 5, 5));
  EXPECT_FALSE(Arc(dc, 0, 0, 5, 5, 0, 0, 5, 5));
  EXPECT_EQ(SetPixel(dc, 1, 1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
  EXPECT_FALSE(MoveToEx(dc, 1, 1, nullptr));
  // A handle of another kind with the same bits is no DC.
  HDC pen = reinterpret_cast<HDC>(GetStockObject(BLACK_PEN));
  EXPECT_FALSE(Rectangle(pen, 0, 0, 4, 4));
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_EQ(changed().size(), 0u);
}

TEST_F(DrawingTest, DrawingFollowsEveryChangeOfTheClipAndTheTarget) {
  // A DC keeps its worked-out clip between calls: each change of the clip,
  // a restore and a new bitmap must show at the next drawing.
  HDC dc = windowDC(20, 20);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // Fills a square from the origin with a brush of its own. The target needs a null pen selected,
  // and the old brush goes back in before the new one is deleted.
  auto paint = [&](HDC target, COLORREF colour, int size) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(target, brush);
    Rectangle(target, 0, 0, size + 1, size + 1);  // a null pen leaves the right and bottom edges out
    SelectObject(target, old);
    DeleteObject(brush);
  };
  auto count = [&](std::uint32_t pixel) {
    int n = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) n += surface().at(x, y) == pixel;
    }
    return n;
  };
  paint(dc, RGB(0, 0, 255), 20);
  EXPECT_EQ(count(0x0000ff), 400);
  // Saved while the clip is still the whole window and the null pen is selected, so RestoreDC
  // brings both back.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 5, 5);
  paint(dc, RGB(255, 0, 0), 20);
  EXPECT_EQ(count(0xff0000), 25);
  ExcludeClipRect(dc, 0, 0, 2, 2);
  paint(dc, RGB(0, 255, 0), 20);
  // The 5 by 5 clip loses its 2 by 2 corner: 25 - 4 = 21.
  EXPECT_EQ(count(0x00ff00), 21);
  ASSERT_TRUE(RestoreDC(dc, saved));
  paint(dc, RGB(0, 0, 0), 20);
  EXPECT_EQ(count(0x000000), 400);

  HDC memory = CreateCompatibleDC(dc);
  // A new memory DC starts with its own default objects, so the null pen that paint relies on has
  // to be selected here as well.
  SelectObject(memory, GetStockObject(NULL_PEN));
  // Made compatible with the window DC, since a fresh memory DC holds a monochrome bitmap and
  // would yield monochrome ones.
  HBITMAP small = CreateCompatibleBitmap(dc, 4, 4), large = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ first = SelectObject(memory, small);
  // Drawing on the small bitmap first makes the DC work out a 4 by 4 clip. If that were kept after
  // the next SelectObject, pixel (7, 7) would not be reached.
  paint(memory, RGB(255, 255, 255), 8);
  SelectObject(memory, large);
  paint(memory, RGB(255, 0, 0), 8);
  EXPECT_EQ(GetPixel(memory, 7, 7), RGB(255, 0, 0));  // the new bitmap's whole area, not the old one's
  // Putting the first bitmap back releases the large one, so that both can be deleted.
  SelectObject(memory, first);
  DeleteDC(memory);
  DeleteObject(small);
  DeleteObject(large);
}

TEST_F(DrawingTest, AKeptClipIsTheWorkedOutOneForEveryTarget) {
  // A target of one rectangle inside its surface is kept as it stands;
  // every other is worked out. Both must be the effective clip, also after
  // a narrowing and after the surface shrinks under the DC.
  const std::vector<std::vector<RECT>> targets = {{{0, 0, 20, 20}},
                                                  {{3, 4, 11, 9}},
                                                  {{5, 5, 30, 12}},
                                                  {{-2, 3, 8, 9}},
                                                  {{4, 4, 4, 9}},
                                                  {{0, 0, 8, 8}, {4, 4, 12, 12}},
                                                  {{2, 2, 6, 6}, {9, 9, 15, 15}},
                                                  {}};
  // RECT has no equality operator, so the fields are compared. Passing both end iterators makes
  // lists of different length unequal, and the order of the rectangles counts too.
  auto same = [](const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
      return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    });
  };
  for (std::size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(i);
    // Held by the test as well as by the DC's target, so the resize further down changes the very
    // surface the DC draws on.
    auto surface = std::make_shared<Surface>(20, 20, kWhite);
    HDC hdc = createDC(DcTarget{surface, POINT{0, 0}, targets[i], nullptr});
    const DeviceContext* dc = lookupDC(hdc);
    ASSERT_NE(dc, nullptr);
    // Asked twice on purpose: the first call has to work the clip out, the second can answer from
    // what was kept.
    EXPECT_TRUE(same(cachedClip(*dc), effectiveClip(*dc)));
    EXPECT_TRUE(same(cachedClip(*dc), effectiveClip(*dc))) << "kept";
    IntersectClipRect(hdc, 1, 1, 7, 7);
    EXPECT_TRUE(same(cachedClip(*dc), effectiveClip(*dc))) << "narrowed";
    // A second DC without a narrowed clip, so that the shrinking is tested on the target
    // rectangles alone.
    HDC plain = createDC(DcTarget{surface, POINT{0, 0}, targets[i], nullptr});
    const DeviceContext* kept = lookupDC(plain);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(same(cachedClip(*kept), effectiveClip(*kept)));
    // The surface is resized behind the DC's back, after its clip was kept. The target {0, 0, 20,
    // 20} lay inside the surface before and must now be cut to {0, 0, 6, 10}.
    surface->resize(6, 10);
    EXPECT_TRUE(same(cachedClip(*kept), effectiveClip(*kept))) << "shrunk";
    releaseDC(hdc);
    releaseDC(plain);
  }
}

}  // namespace
}  // namespace dlr::gdi::testing

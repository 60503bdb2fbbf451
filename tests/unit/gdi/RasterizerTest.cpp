// Raster operations and clipped writes on a bare surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "Rasterizer.h"

namespace dlr::gdi::raster {
namespace {

// Bit b of (op - 1) is the result for pen bit P and destination bit D with
// b = 2P + D: the defining table of the binary raster operations.
std::uint32_t fromTable(int op, std::uint32_t d, std::uint32_t p) {
  std::uint32_t r = 0;
  for (int bit = 0; bit < 24; ++bit) {
    unsigned P = (p >> bit) & 1, D = (d >> bit) & 1;
    if (((op - 1) >> (2 * P + D)) & 1) r |= 1u << bit;
  }
  return r;
}

TEST(RasterOps, AllSixteenBinaryOperationsAreBitwise) {
  const std::uint32_t pairs[][2] = {{0x000000, 0x000000}, {0xffffff, 0x000000}, {0x000000, 0xffffff},
                                    {0xffffff, 0xffffff}, {0x12ab34, 0xf0f00f}, {0x808080, 0x7f7f7f},
                                    {0xc0c0c0, 0xff0000}, {0x000080, 0xffffff}};
  for (int op = R2_BLACK; op <= R2_WHITE; ++op) {
    for (const auto& pr : pairs) {
      EXPECT_EQ(rop2(op, pr[0], pr[1]), fromTable(op, pr[0], pr[1]))
          << "op " << op << " dst " << std::hex << pr[0] << " pen " << pr[1];
    }
  }
  // A few by name, so a shifted table cannot pass.
  EXPECT_EQ(rop2(R2_XORPEN, 0xc0c0c0, 0xff0000), 0x3fc0c0u);
  EXPECT_EQ(rop2(R2_COPYPEN, 0x123456, 0xabcdef), 0xabcdefu);
  EXPECT_EQ(rop2(R2_NOP, 0x123456, 0xabcdef), 0x123456u);
  EXPECT_EQ(rop2(R2_NOT, 0x123456, 0), 0xedcba9u);
  EXPECT_EQ(rop2(R2_MASKPEN, 0x0f0f0f, 0x00ffff), 0x000f0fu);
  EXPECT_EQ(rop2(0, 0x123456, 0xabcdef), 0x123456u) << "an unknown operation changes nothing";
}

TEST(RasterOps, TernaryOperationsFollowTheirIndex) {
  const std::uint32_t d = 0x0f0f0f, s = 0x3c3c3c, p = 0x5a5a5a;
  EXPECT_EQ(rop3(SRCCOPY, d, s, p), s);
  EXPECT_EQ(rop3(SRCPAINT, d, s, p), s | d);
  EXPECT_EQ(rop3(SRCAND, d, s, p), s & d);
  EXPECT_EQ(rop3(SRCINVERT, d, s, p), s ^ d);
  EXPECT_EQ(rop3(NOTSRCCOPY, d, s, p), ~s & 0xffffffu);
  EXPECT_EQ(rop3(PATCOPY, d, s, p), p);
  EXPECT_EQ(rop3(PATINVERT, d, s, p), p ^ d);
  EXPECT_EQ(rop3(DSTINVERT, d, s, p), ~d & 0xffffffu);
  EXPECT_EQ(rop3(BLACKNESS, d, s, p), 0u);
  EXPECT_EQ(rop3(WHITENESS, d, s, p), 0xffffffu);
  EXPECT_EQ(rop3(0x00CA0749, d, s, p), ((s & p) | (d & ~p)) & 0xffffffu) << "source through a pattern mask";

  EXPECT_TRUE(rop3UsesSource(SRCCOPY));
  EXPECT_TRUE(rop3UsesSource(SRCINVERT));
  EXPECT_FALSE(rop3UsesSource(PATCOPY));
  EXPECT_FALSE(rop3UsesSource(DSTINVERT));
  EXPECT_FALSE(rop3UsesSource(BLACKNESS));
  EXPECT_TRUE(rop3UsesPattern(PATINVERT));
  EXPECT_FALSE(rop3UsesPattern(SRCCOPY));
  EXPECT_FALSE(rop3UsesPattern(WHITENESS));
}

TEST(RasterOps, PenOpIsTheOperationForEveryDestination) {
  const std::uint32_t pens[] = {0x000000, 0xffffff, 0x12ab34, 0x808080, 0xff00ff00};
  const std::uint32_t dsts[] = {0x000000, 0xffffff, 0x0f0f0f, 0x5a3cc3, 0xff123456, 0x00ff00};
  for (int op = 0; op <= R2_WHITE + 1; ++op) {
    for (std::uint32_t pen : pens) {
      const PenOp f = penOp(op, pen);
      for (std::uint32_t d : dsts) {
        EXPECT_EQ(f(d), rop2(op, d, pen)) << "op " << op << " dst " << std::hex << d << " pen " << pen;
      }
    }
  }
}

class CanvasTest : public ::testing::Test {
 protected:
  Surface surface{20, 10, 0x111111};
};

TEST_F(CanvasTest, WritesStayInsideOverlappingClipsAndTheSurface) {
  // Two overlapping clip rectangles, one reaching off the surface.
  const RECT clip[] = {{2, 2, 8, 6}, {5, 4, 30, 20}};
  Canvas c = makeCanvas(surface, clip);
  fillRect(c, RECT{-5, -5, 50, 50}, 0x010101, R2_XORPEN);
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      bool inside = (x >= 2 && x < 8 && y >= 2 && y < 6) || (x >= 5 && y >= 4);
      // XOR applied once, even where the clip rectangles overlap.
      EXPECT_EQ(surface.row(y)[x], inside ? 0x101010u : 0x111111u) << x << "," << y;
    }
  }
  ASSERT_EQ(surface.dirty().size(), 1u);
  EXPECT_EQ(surface.dirty()[0].left, 2);
  EXPECT_EQ(surface.dirty()[0].top, 2);
  EXPECT_EQ(surface.dirty()[0].right, 20);
  EXPECT_EQ(surface.dirty()[0].bottom, 10);
}

TEST_F(CanvasTest, PlotAndSpansHonourTheClipAndMarkOnlyWhatChanged) {
  const RECT clip[] = {{0, 0, 10, 10}};
  Canvas c = makeCanvas(surface, clip);
  const POINT pts[] = {{3, 3}, {4, 4}, {15, 5}, {-1, 0}, {9, 9}};
  plot(c, pts, 0xabcdef, R2_COPYPEN);
  EXPECT_EQ(surface.at(3, 3), 0xabcdefu);
  EXPECT_EQ(surface.at(9, 9), 0xabcdefu);
  EXPECT_EQ(surface.at(15, 5), 0x111111u);
  ASSERT_EQ(surface.dirty().size(), 1u);
  EXPECT_EQ(surface.dirty()[0].right, 10);
  EXPECT_EQ(surface.dirty()[0].bottom, 10);

  surface.clearDirty();
  const shapes::Span spans[] = {{1, -4, 4}, {2, 8, 40}, {20, 0, 5}};
  fillSpans(c, spans, 0, R2_BLACK);
  EXPECT_EQ(surface.at(0, 1), 0u);
  EXPECT_EQ(surface.at(3, 1), 0u);
  EXPECT_EQ(surface.at(4, 1), 0x111111u);
  EXPECT_EQ(surface.at(9, 2), 0u);
  EXPECT_EQ(surface.at(10, 2), 0x111111u) << "outside the clip";

  surface.clearDirty();
  Canvas none = makeCanvas(surface, {});
  fillRect(none, RECT{0, 0, 20, 10}, 0, R2_WHITE);
  EXPECT_EQ(surface.at(5, 5), 0x111111u);
  EXPECT_TRUE(surface.dirty().empty());
}

// A surface whose every pixel differs from its neighbours, so that a pixel
// drawn twice, missed or misplaced shows.
Surface patterned(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.row(y)[x] = static_cast<std::uint32_t>(x * 0x010305 + y * 0x0a0703) & 0xffffffu;
  }
  return s;
}

// The same cases on every run: a linear congruential sequence.
struct Cases {
  std::uint64_t state;
  int next(int lo, int hi) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return lo + static_cast<int>((state >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
  }
};

// Same pixels and the same dirty rectangles in the same order.
bool sameSurface(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.height(); ++y) {
    if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
  }
  if (a.dirty().size() != b.dirty().size()) return false;
  for (std::size_t i = 0; i < a.dirty().size(); ++i) {
    const RECT &p = a.dirty()[i], &q = b.dirty()[i];
    if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return false;
  }
  return true;
}

TEST(LinePlot, DrawsExactlyThePlottedPixelsOfTheLine) {
  // Against plotting the line's pixel list: segments in every direction,
  // inside, across and beyond the surface, some with far ends; one clip
  // rectangle, several with gaps between them, none; operations that
  // show a double or a missed pixel.
  const std::vector<std::vector<RECT>> clips = {{{0, 0, 40, 30}},
                                                {{5, 3, 31, 22}},
                                                {{0, 0, 12, 30}, {20, 0, 40, 9}, {20, 15, 33, 30}},
                                                {{3, 4, 9, 6}, {9, 4, 30, 29}},
                                                {}};
  const int ops[] = {R2_XORPEN, R2_NOTXORPEN, R2_COPYPEN, R2_MERGEPENNOT, R2_NOT};
  Cases cases{11};
  auto next = [&cases](int lo, int hi) { return cases.next(lo, hi); };
  for (int k = 0; k < 1500; ++k) {
    const std::vector<RECT>& clip = clips[static_cast<std::size_t>(k) % clips.size()];
    POINT from{next(-15, 55), next(-15, 45)}, to{next(-15, 55), next(-15, 45)};
    if (k % 10 == 0) to = POINT{next(-1, 1) * (1 << 30), next(-1, 1) * 1000000};
    const int op = ops[static_cast<std::size_t>(k / 7) % std::size(ops)];
    const std::uint32_t pen = static_cast<std::uint32_t>(next(0, 0xffffff));
    Surface walked = patterned(40, 30), listed = patterned(40, 30);
    Canvas a = makeCanvas(walked, clip), b = makeCanvas(listed, clip);
    plotLine(a, from, to, pen, op);
    const RECT reach{-2, -2, 42, 32};  // a far end needs a limit to keep the list short
    plot(b, shapes::line(from, to, false, &reach), pen, op);
    ASSERT_TRUE(sameSurface(walked, listed))
        << from.x << "," << from.y << " -> " << to.x << "," << to.y << " op " << op << " clip " << k % clips.size();
  }
}

// The same rectangle as two that touch, cut at a column or a row inside it:
// the same pixels, which no one rectangle holds whole.
std::vector<RECT> splitInTwo(const RECT& r, Cases& cases) {
  if ((cases.next(0, 1) == 0 && r.right - r.left > 1) || r.bottom - r.top < 2) {
    const LONG x = cases.next(r.left + 1, r.right - 1);
    return {{r.left, r.top, x, r.bottom}, {x, r.top, r.right, r.bottom}};
  }
  const LONG y = cases.next(r.top + 1, r.bottom - 1);
  return {{r.left, r.top, r.right, y}, {r.left, y, r.right, r.bottom}};
}

TEST(LinePlot, SegmentsInsideOneClipRectangleMatchTheClippedWalks) {
  // A segment whose ends lie in one clip rectangle is walked without a test
  // per pixel; the same clip cut in two takes the clipped walk, and the
  // pixel list is the reference for both. Every operation, every slope
  // (axis-aligned, diagonal and exact ties among them), ends on the
  // rectangle's edges, an end just past its edge (that end is not drawn),
  // and ends further beyond it so that the rectangle cuts the segment.
  Cases cases{23};
  auto next = [&cases](int lo, int hi) { return cases.next(lo, hi); };
  int held = 0;
  for (int k = 0; k < 3000; ++k) {
    const LONG l = next(0, 20), t = next(0, 15);
    const RECT r{l, t, l + next(2, 40 - l), t + next(2, 30 - t)};
    auto inside = [&](bool edge) {
      if (edge) return POINT{next(0, 1) ? r.left : r.right - 1, next(0, 1) ? r.top : r.bottom - 1};
      return POINT{next(r.left, r.right - 1), next(r.top, r.bottom - 1)};
    };
    POINT from = inside(k % 5 == 0), to = inside(k % 7 == 0);
    if (k % 4 == 1) to.y = from.y;                                                     // along a row
    if (k % 4 == 2) to.x = from.x;                                                     // down a column
    if (k % 6 == 3) to = POINT{from.x + (to.y - from.y), to.y};                        // diagonal
    if (k % 9 == 4) to = POINT{from.x + 2 * (to.y - from.y), to.y};                    // an exact tie at every odd step
    if (k % 8 == 5) to = POINT{next(r.left - 3, r.right + 2), r.bottom + next(0, 2)};  // cut by the rectangle
    if (k % 10 == 7) to = next(0, 1) ? POINT{r.right, to.y} : POINT{to.x, r.bottom};   // past the rectangle, not drawn
    if (k % 11 == 6) std::swap(from, to);
    const int op = k % (R2_WHITE + 2);  // the sixteen and an unknown one
    const std::uint32_t pen = static_cast<std::uint32_t>(next(0, 0xffffff)) | (k % 3 == 0 ? 0xff000000u : 0);
    const RECT whole[] = {r};
    const std::vector<RECT> cut = splitInTwo(r, cases);
    const std::vector<POINT> pixels = shapes::line(from, to, false);
    if (!pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [&](const POINT& p) {
          return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        })) {
      ++held;
    }
    Surface fast = patterned(40, 30), clipped = patterned(40, 30), listed = patterned(40, 30);
    Canvas a = makeCanvas(fast, whole), b = makeCanvas(clipped, cut), c = makeCanvas(listed, whole);
    plotLine(a, from, to, pen, op);
    plotLine(b, from, to, pen, op);
    const RECT reach{-2, -2, 42, 32};
    plot(c, shapes::line(from, to, false, &reach), pen, op);
    ASSERT_TRUE(sameSurface(fast, listed)) << from.x << "," << from.y << " -> " << to.x << "," << to.y << " op " << op;
    ASSERT_TRUE(sameSurface(clipped, listed))
        << from.x << "," << from.y << " -> " << to.x << "," << to.y << " op " << op << " cut clip";
  }
  EXPECT_GT(held, 1800) << "most segments lie inside their rectangle";
}

TEST(RowFill, EveryWidthAndStartChangesExactlyItsPixels) {
  // Rows are filled a block of pixels at a time: every length and offset
  // across the block sizes (up to two steps of the widest), on two rows and
  // on nine (a column is stored a few rows a step), under a copy (which
  // drops the byte above the colour) and under operations on the
  // destination.
  constexpr std::uint32_t kPen = 0xff3c5a96;
  struct Restore {
    ~Restore() { allowWideStores(true); }
  } restore;
  for (bool wide : {true, false}) {
    allowWideStores(wide);
    SCOPED_TRACE(wide ? "wide stores" : "16-byte stores");
    for (int op : {R2_COPYPEN, R2_XORPEN, R2_NOTXORPEN, R2_MERGEPEN}) {
      for (int bottom : {3, 10}) {
        for (int x0 = 0; x0 < 9; ++x0) {
          for (int width = 0; width <= 140; ++width) {
            Surface s = patterned(152, 11);
            const Surface before = patterned(152, 11);
            Canvas c = makeCanvas(s, std::vector<RECT>{{0, 0, 152, 11}});
            fillRect(c, RECT{x0, 1, x0 + width, bottom}, kPen, op);
            for (int y = 0; y < 11; ++y) {
              for (int x = 0; x < 152; ++x) {
                const bool in = y >= 1 && y < bottom && x >= x0 && x < x0 + width;
                const std::uint32_t drawn = op == R2_COPYPEN ? 0x3c5a96u : rop2(op, before.row(y)[x], kPen);
                ASSERT_EQ(s.row(y)[x], in ? drawn : before.row(y)[x])
                    << "op " << op << " from " << x0 << " width " << width << " at " << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
}

TEST(FrameFill, LeavesWhatAFillOfEachSideInTurnLeaves) {
  // Every subset of the sides, over frames inside, across and off the
  // clip, with rectangles cutting corners and sides; the dirty list starts
  // with rectangles of its own, apart from the frame, touching and under
  // it, so that the marks' order and merges show.
  struct Case {
    const char* name;
    RECT frame;
    std::vector<RECT> clip;
  };
  const Case cases[] = {
      {"inside one rectangle", {3, 2, 29, 17}, {{0, 0, 40, 24}}},
      {"one pixel square", {5, 5, 6, 6}, {{0, 0, 40, 24}}},
      {"one row", {2, 4, 30, 5}, {{0, 0, 40, 24}}},
      {"one column", {7, 1, 8, 20}, {{0, 0, 40, 24}}},
      {"two by two", {9, 9, 11, 11}, {{0, 0, 40, 24}}},
      {"corners cut off", {3, 2, 29, 17}, {{5, 0, 27, 24}, {0, 4, 40, 15}}},
      {"clip inside the frame", {3, 2, 29, 17}, {{8, 6, 20, 12}}},
      {"many small rectangles", {1, 1, 39, 23}, {{0, 0, 4, 4}, {10, 0, 12, 24}, {30, 20, 40, 24}, {0, 10, 40, 11}}},
      {"off the surface", {-6, -3, 50, 30}, {{0, 0, 40, 24}}},
      {"partly off", {20, 10, 60, 40}, {{0, 0, 40, 24}}},
      {"clip apart from the frame", {3, 2, 10, 8}, {{20, 12, 40, 24}}},
      {"over a dirty rectangle", {3, 2, 32, 17}, {{0, 0, 40, 24}}},
      {"against a dirty rectangle", {12, 3, 30, 12}, {{0, 0, 40, 24}}},
      {"touching a dirty corner", {2, 18, 20, 23}, {{0, 0, 40, 24}}},
      {"holding the dirty rectangles", {0, 0, 40, 24}, {{0, 0, 40, 24}}},
  };
  const std::uint32_t tl = 0xff808080, br = 0x00ffffff;
  auto start = [] {
    Surface s(40, 24);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 40; ++x) s.row(y)[x] = (x * 7 + y * 3) % 5 ? 0x203040 : 0x405060;
    }
    s.markDirty(RECT{30, 0, 34, 3});
    s.markDirty(RECT{0, 23, 2, 24});
    return s;
  };
  for (const Case& c : cases) {
    for (int mask = 0; mask < 16; ++mask) {
      SCOPED_TRACE(std::string(c.name) + " sides " + std::to_string(mask));
      const FrameSides sides{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
      Surface fast = start(), slow = start();
      Canvas onFast = makeCanvas(fast, c.clip), onSlow = makeCanvas(slow, c.clip);
      fillFrame(onFast, c.frame, sides, tl, br);
      const RECT& f = c.frame;
      if (sides.top) fillRect(onSlow, RECT{f.left, f.top, f.right, f.top + 1}, tl, R2_COPYPEN);
      if (sides.left) fillRect(onSlow, RECT{f.left, f.top, f.left + 1, f.bottom}, tl, R2_COPYPEN);
      if (sides.bottom) fillRect(onSlow, RECT{f.left, f.bottom - 1, f.right, f.bottom}, br, R2_COPYPEN);
      if (sides.right) fillRect(onSlow, RECT{f.right - 1, f.top, f.right, f.bottom}, br, R2_COPYPEN);
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(fast.row(y)[x], slow.row(y)[x]) << x << "," << y;
      }
      ASSERT_EQ(fast.dirty().size(), slow.dirty().size());
      for (std::size_t i = 0; i < fast.dirty().size(); ++i) {
        const RECT a = fast.dirty()[i], b = slow.dirty()[i];
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) << i;
      }
    }
  }
}

TEST(EllipseRows, DrawExactlyWhatFillingAndPlottingTheOutlineDoes) {
  // Small ellipses inside, across and outside the surface, against the
  // outline's rows filled and then its pixels plotted; each with a fill
  // and a pen, only one of them, or neither.
  const std::vector<std::vector<RECT>> clips = {
      {{0, 0, 40, 30}}, {{0, 0, 12, 30}, {20, 0, 40, 9}, {20, 15, 33, 30}}, {{3, 4, 9, 6}, {9, 4, 30, 29}}, {}};
  const int ops[] = {R2_XORPEN, R2_NOTXORPEN, R2_COPYPEN, R2_MASKPEN};
  Cases cases{5};
  auto next = [&cases](int lo, int hi) { return cases.next(lo, hi); };
  for (int k = 0; k < 1200; ++k) {
    const std::vector<RECT>& clip = clips[static_cast<std::size_t>(k) % clips.size()];
    // Every fifth one as wide as the rows go, its last column on the surface.
    const bool wide = k % 5 == 0;
    const LONG l = wide ? next(-30, -20) : next(-20, 45), t = next(-20, 35);
    const RECT box{l, t, l + (wide ? next(60, shapes::kSmallEllipseExtent) : next(1, 12)), t + next(1, 12)};
    const int op = ops[static_cast<std::size_t>(k / 4) % std::size(ops)];
    const std::uint32_t brush = static_cast<std::uint32_t>(next(0, 0xffffff));
    const std::uint32_t pen = static_cast<std::uint32_t>(next(0, 0xffffff));
    const bool withFill = k % 7 != 3, withPen = k % 11 != 5;
    std::uint64_t rows[shapes::kSmallEllipseExtent];
    const int count = shapes::smallEllipseRows(box, rows);
    ASSERT_EQ(count, box.bottom - box.top);
    Surface fast = patterned(40, 30), general = patterned(40, 30);
    Canvas a = makeCanvas(fast, clip), b = makeCanvas(general, clip);
    fillAndPlotRows(a, box.left, box.top, std::span<const std::uint64_t>(rows, static_cast<std::size_t>(count)),
                    withFill ? &brush : nullptr, withPen ? &pen : nullptr, op);
    const std::vector<POINT> outline = shapes::ellipseOutline(box);
    if (withFill) fillSpans(b, shapes::rowsBetween(outline), brush, op);
    if (withPen) plot(b, outline, pen, op);
    ASSERT_TRUE(sameSurface(fast, general))
        << "box " << box.left << "," << box.top << " " << box.right << "," << box.bottom << " op " << op;
  }
  std::uint64_t rows[shapes::kSmallEllipseExtent];
  EXPECT_EQ(shapes::smallEllipseRows(RECT{0, 0, shapes::kSmallEllipseExtent + 1, 4}, rows), 0);
  EXPECT_EQ(shapes::smallEllipseRows(RECT{5, 5, 5, 9}, rows), 0);
}

TEST(EllipseRows, ShapesInsideOneClipRectangleMatchTheClippedRows) {
  // Rows that one clip rectangle holds are drawn without clipping; the same
  // clip cut in two, and filling and plotting the outline, are the
  // references. Every operation, a fill and a pen or one of them, boxes on
  // the rectangle's edges and boxes it cuts.
  Cases cases{41};
  auto next = [&cases](int lo, int hi) { return cases.next(lo, hi); };
  for (int k = 0; k < 2000; ++k) {
    const LONG l = next(0, 25), t = next(0, 18);
    const RECT r{l, t, l + next(2, 40 - l), t + next(2, 30 - t)};
    const LONG w = next(1, std::min<LONG>(14, r.right - r.left)), h = next(1, std::min<LONG>(12, r.bottom - r.top));
    LONG bl = next(r.left, r.right - w), bt = next(r.top, r.bottom - h);
    if (k % 6 == 1) bl = r.left;
    if (k % 6 == 2) bt = r.bottom - h;
    if (k % 5 == 3) bl = r.right - w + next(1, 3);  // cut on the right
    if (k % 7 == 4) bt = r.top - next(1, 3);        // cut at the top
    const RECT box{bl, bt, bl + w, bt + h};
    const int op = k % (R2_WHITE + 2);
    const std::uint32_t brush = static_cast<std::uint32_t>(next(0, 0xffffff));
    const std::uint32_t pen = static_cast<std::uint32_t>(next(0, 0xffffff));
    const bool withFill = k % 3 != 1, withPen = k % 3 != 2;
    std::uint64_t rows[shapes::kSmallEllipseExtent];
    const int count = shapes::smallEllipseRows(box, rows);
    ASSERT_EQ(count, h);
    const std::span<const std::uint64_t> bits(rows, static_cast<std::size_t>(count));
    const RECT whole[] = {r};
    const std::vector<RECT> cut = splitInTwo(r, cases);
    Surface fast = patterned(40, 30), clipped = patterned(40, 30), general = patterned(40, 30);
    Canvas a = makeCanvas(fast, whole), b = makeCanvas(clipped, cut), c = makeCanvas(general, whole);
    fillAndPlotRows(a, box.left, box.top, bits, withFill ? &brush : nullptr, withPen ? &pen : nullptr, op);
    fillAndPlotRows(b, box.left, box.top, bits, withFill ? &brush : nullptr, withPen ? &pen : nullptr, op);
    const std::vector<POINT> outline = shapes::ellipseOutline(box);
    if (withFill) fillSpans(c, shapes::rowsBetween(outline), brush, op);
    if (withPen) plot(c, outline, pen, op);
    const std::string where = "box " + std::to_string(box.left) + "," + std::to_string(box.top) + " " +
                              std::to_string(w) + "x" + std::to_string(h) + " op " + std::to_string(op);
    ASSERT_TRUE(sameSurface(fast, general)) << where;
    ASSERT_TRUE(sameSurface(clipped, general)) << where << " cut clip";
  }
}

}  // namespace
}  // namespace dlr::gdi::raster

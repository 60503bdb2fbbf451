// Fills, frames, focus rectangles, 3-D edges and frame controls.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "GdiTestSupport.h"
#include "Painter.h"
#include "Shapes.h"

namespace dlr::gdi::testing {
namespace {

using FramesTest = GdiTest;

// Written as 0xRRGGBB, the way the surface holds pixels; a COLORREF has red in its low byte
// instead. These greys read the same either way, but the blue brush in the first test does not:
// RGB(0, 0, 255) appears as 0x0000ff.
constexpr std::uint32_t kFace = 0xc0c0c0, kShadow = 0x808080, kLight = 0xdfdfdf;

TEST_F(FramesTest, FillRectIgnoresPenAndRasterOperation) {
  HDC dc = windowDC(10, 10, 0x101010);
  // The XOR mode and the white pen are there to be ignored. If FillRect heeded either of them, the
  // pixels checked below would not be plain blue.
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // Right and bottom lie outside the fill, so it covers x 2 to 5 and y 2 to 4, the 12 pixels
  // counted below.
  RECT r{2, 2, 6, 5};
  EXPECT_NE(FillRect(dc, &r, brush), 0);
  EXPECT_EQ(surface().at(2, 2), 0x0000ffu);
  EXPECT_EQ(surface().at(5, 4), 0x0000ffu);
  EXPECT_EQ(surface().at(6, 4), 0x101010u);
  EXPECT_EQ(changed(0x101010).size(), 12u);
  // A system colour given as its index plus one.
  RECT all{0, 0, 10, 10};
  // The one is added so that colour index 0 does not turn into a null handle.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(surface().at(0, 0), kFace);
  // A null brush fills nothing; a stale one fails.
  EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
  EXPECT_EQ(surface().at(2, 2), kFace);
  // The handle's value is used again after deletion, and the call must fail and leave the pixels
  // alone.
  DeleteObject(brush);
  EXPECT_EQ(FillRect(dc, &r, brush), 0);
  EXPECT_EQ(surface().at(2, 2), kFace);
  EXPECT_EQ(FillRect(dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
}

TEST_F(FramesTest, FrameRectAndInvertRect) {
  HDC dc = windowDC(8, 8);
  RECT r{1, 1, 6, 5};
  EXPECT_NE(FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  // The one-pixel frame worked out by hand: columns 1 and 5, rows 1 and 4, as right and bottom are
  // exclusive. Corners are inserted twice, which the set folds into one.
  std::set<std::pair<int, int>> frame;
  for (int x = 1; x < 6; ++x) {
    frame.insert({x, 1});
    frame.insert({x, 4});
  }
  for (int y = 1; y < 5; ++y) {
    frame.insert({1, y});
    frame.insert({5, y});
  }
  EXPECT_EQ(changed(), frame);
  const std::vector<std::uint32_t> before = pixels();
  RECT all{0, 0, 8, 8};
  EXPECT_TRUE(InvertRect(dc, &all));
  EXPECT_EQ(surface().at(0, 0), kBlack);
  EXPECT_EQ(surface().at(1, 1), kWhite);
  // Inverting twice gives back each pixel, so the frame and its background must return exactly.
  InvertRect(dc, &all);
  EXPECT_EQ(pixels(), before);
}

TEST_F(FramesTest, FocusRectIsDottedAndUndoesItself) {
  HDC dc = windowDC(12, 8);
  RECT r{1, 1, 11, 7};
  const std::vector<std::uint32_t> before = pixels();
  ASSERT_TRUE(DrawFocusRect(dc, &r));
  for (auto [x, y] : changed()) {
    // The window's origin is 0,0 here, so the dots lie on even sums of window coordinates,
    // whatever corner the rectangle starts from.
    EXPECT_EQ((x + y) % 2, 0) << "every other pixel";
    EXPECT_TRUE(x == 1 || x == 10 || y == 1 || y == 6) << "only the frame";
    EXPECT_EQ(surface().at(x, y), kBlack);
  }
  // Two rows of 10 and two columns of 4 between them make the 28.
  EXPECT_EQ(changed().size(), 14u);  // half of the 28 frame pixels
  DrawFocusRect(dc, &r);
  EXPECT_EQ(pixels(), before);
}

// The dotted frame point by point: each frame pixel on the window's
// checkerboard, made unique and plotted through the DC's clip.
void focusRectByPoints(HDC dc, const RECT& r) {
  Painter p(dc);
  ASSERT_TRUE(p.ok());
  // The checkerboard hangs on the window's origin on the surface, not on the rectangle or the
  // viewport, so moving the viewport changes which logical points get a dot.
  const POINT base = p.dc().target.origin;
  std::vector<POINT> dots;
  auto dot = [&](LONG x, LONG y) {
    POINT d = p.toDevice(x, y);
    // Comparing with zero also works left of or above the origin, where the remainder of an odd
    // sum is -1.
    if (((d.x - base.x) + (d.y - base.y)) % 2 == 0) dots.push_back(d);
  };
  for (LONG x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // A rectangle one pixel high has its top and bottom row in the same place, so the row is
    // walked only once.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // Begins below the top row and ends above the bottom one, which have already taken the corners.
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  // Inverting a pixel twice would put it back, so each point may occur only once. With R2_NOT the
  // result depends on the pixel alone, and the colour 0 passed here has no effect.
  raster::plot(p.canvas(), shapes::unique(std::move(dots)), 0, R2_NOT);
}

TEST_F(FramesTest, FocusRectMatchesThePointByPointFrame) {
  struct Case {
    const char* name;
    RECT rect;
    RECT byPoints;  // the same visible frame, small enough to walk
    POINT origin;
    POINT viewport;
    std::vector<RECT> clip;
    std::vector<RECT> gaps;  // ExcludeClipRect, logical
  };
  const Case cases[] = {
      {"plain", {1, 1, 11, 7}, {1, 1, 11, 7}, {0, 0}, {0, 0}, {}, {}},
      {"odd origin", {1, 1, 12, 8}, {1, 1, 12, 8}, {3, 2}, {0, 0}, {}, {}},
      {"viewport", {0, 0, 9, 9}, {0, 0, 9, 9}, {1, 0}, {-1, 4}, {}, {}},
      {"gaps in every side",
       {0, 0, 20, 16},
       {0, 0, 20, 16},
       {0, 1},
       {0, 0},
       {},
       {{6, 0, 14, 2}, {6, 14, 14, 16}, {0, 5, 2, 11}, {18, 5, 20, 11}}},
      {"two clip rectangles", {2, 1, 18, 15}, {2, 1, 18, 15}, {1, 1}, {0, 0}, {{0, 0, 9, 16}, {11, 3, 20, 12}}, {}},
      {"off the surface", {-3, -2, 30, 25}, {-3, -2, 30, 25}, {0, 0}, {0, 0}, {}, {}},
      {"one row", {2, 5, 9, 6}, {2, 5, 9, 6}, {0, 0}, {0, 0}, {}, {}},
      {"one column", {4, 1, 5, 9}, {4, 1, 5, 9}, {1, 0}, {0, 0}, {}, {}},
      {"one pixel", {3, 3, 4, 4}, {3, 3, 4, 4}, {0, 0}, {0, 0}, {}, {}},
      {"two by two", {3, 3, 5, 5}, {3, 3, 5, 5}, {0, 0}, {0, 0}, {}, {}},
      {"three high", {2, 2, 9, 5}, {2, 2, 9, 5}, {0, 1}, {0, 0}, {}, {}},
      {"huge to the far corner", {2, 3, INT32_MAX, INT32_MAX}, {2, 3, 40, 40}, {1, 1}, {0, 0}, {}, {}},
      {"huge from the near corner", {INT32_MIN, INT32_MIN, 7, 9}, {-40, -41, 7, 9}, {2, 1}, {0, 0}, {}, {}},
      {"all clipped away", {1, 1, 11, 7}, {1, 1, 11, 7}, {0, 0}, {0, 0}, {}, {{0, 0, 20, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds on to each surface, since the next windowDC call replaces the fixture's current one.
    std::vector<std::shared_ptr<Surface>> drawn;
    for (int way = 0; way < 2; ++way) {
      HDC dc = windowDC(20, 16, kWhite, c.origin, c.clip);
      SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
      // These gaps are in logical coordinates, so the viewport has to be set before they are cut
      // out.
      for (const RECT& g : c.gaps) ExcludeClipRect(dc, g.left, g.top, g.right, g.bottom);
      // Setting up must not count; from here on the dirty list holds only what the drawing itself
      // adds.
      surface().clearDirty();
      if (way == 0) {
        ASSERT_TRUE(DrawFocusRect(dc, &c.rect));
      } else {
        focusRectByPoints(dc, c.byPoints);
      }
      drawn.push_back(surface_);
    }
    const Surface& fast = *drawn[0];
    const Surface& byPoints = *drawn[1];
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 20; ++x) EXPECT_EQ(fast.at(x, y), byPoints.at(x, y)) << x << "," << y;
    }
    // The count must agree before the loop indexes both lists. Matching pixels are not enough, as
    // the window system repaints by these rectangles.
    ASSERT_EQ(fast.dirty().size(), byPoints.dirty().size());
    for (std::size_t i = 0; i < fast.dirty().size(); ++i) {
      const RECT &a = fast.dirty()[i], &b = byPoints.dirty()[i];
      EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
          << "dirty rectangle " << i;
    }
  }
}

// The colour of each pixel of a 6 x 6 edge, one character per pixel.
std::vector<std::string> edgeMap(Surface& s, const std::map<std::uint32_t, char>& names) {
  std::vector<std::string> rows;
  for (int y = 0; y < 6; ++y) {
    std::string row;
    for (int x = 0; x < 6; ++x) {
      auto it = names.find(s.at(x, y));
      // A colour that is not in the table shows as a question mark, which no expected row
      // contains, so an unexpected colour always fails the comparison.
      row += it == names.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(FramesTest, EdgesUseTheClassicColours) {
  // A distinct 3-D light colour, so that it can be told from the face.
  const INT index = COLOR_3DLIGHT;
  const COLORREF light = RGB(0xdf, 0xdf, 0xdf);
  ASSERT_TRUE(SetSysColors(1, &index, &light));
  const std::map<std::uint32_t, char> names{{kWhite, 'W'}, {kBlack, 'K'}, {kShadow, 'S'},
                                            {kLight, 'L'}, {kFace, 'F'},  {0x123456, '.'}};
  struct Case {
    UINT edge;
    UINT flags;
    std::vector<std::string> want;
  };
  // Each string is one row of pixels. In the first case the outer layer draws L at top and left,
  // then K at bottom and right, which takes the shared corners, so row 0 ends in K. The inner
  // layer does the same with W and S one pixel further in, and a dot is background left untouched.
  const Case cases[] = {
      {EDGE_RAISED, BF_RECT, {"LLLLLK", "LWWWSK", "LW..SK", "LW..SK", "LSSSSK", "KKKKKK"}},
      {EDGE_SUNKEN, BF_RECT, {"SSSSSW", "SKKKLW", "SK..LW", "SK..LW", "SLLLLW", "WWWWWW"}},
      {EDGE_ETCHED, BF_RECT, {"SSSSSW", "SWWWSW", "SW..SW", "SW..SW", "SSSSSW", "WWWWWW"}},
      {EDGE_BUMP, BF_RECT, {"LLLLLK", "LKKKLK", "LK..LK", "LK..LK", "LLLLLK", "KKKKKK"}},
      {EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE, {"WWWWWK", "WLLLSK", "WLFFSK", "WLFFSK", "WSSSSK", "KKKKKK"}},
      {EDGE_SUNKEN, BF_RECT | BF_SOFT, {"KKKKKW", "KSSSLW", "KS..LW", "KS..LW", "KLLLLW", "WWWWWW"}},
      {EDGE_RAISED, BF_TOPLEFT, {"LLLLLL", "LWWWWW", "LW....", "LW....", "LW....", "LW...."}},
      {BDR_RAISEDINNER, BF_BOTTOMRIGHT, {".....S", ".....S", ".....S", ".....S", ".....S", "SSSSSS"}},
      {EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE, {"SSSSSS", "SFFFFS", "SFFFFS", "SFFFFS", "SFFFFS", "SSSSSS"}},
      {EDGE_SUNKEN, BF_RECT | BF_MONO | BF_MIDDLE, {"KKKKKK", "KWWWWK", "KWWWWK", "KWWWWK", "KWWWWK", "KKKKKK"}},
  };
  HDC dc = windowDC(6, 6);
  for (const Case& c : cases) {
    // One run over 6 x 6 = 36 pixels resets the whole surface, so nothing of the previous case
    // shows through.
    std::fill(surface().row(0), surface().row(0) + 36, 0x123456);
    RECT r{0, 0, 6, 6};
    ASSERT_TRUE(DrawEdge(dc, &r, c.edge, c.flags));
    EXPECT_EQ(edgeMap(surface(), names), c.want) << "edge " << c.edge << " flags " << std::hex << c.flags;
    EXPECT_EQ(r.left, 0) << "the rectangle stays without BF_ADJUST";
  }
  RECT r{0, 0, 6, 6};
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // An edge of two layers takes one pixel from each side per layer, so 0 to 6 shrinks to 2 to 4.
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 4);
  RECT t{0, 0, 6, 6};
  // One layer on one side only: the top moves by one and the left stays, as sides that are not
  // drawn are not adjusted.
  DrawEdge(dc, &t, BDR_RAISEDOUTER, BF_TOP | BF_ADJUST);
  EXPECT_EQ(t.top, 1);
  EXPECT_EQ(t.left, 0);
  EXPECT_FALSE(DrawEdge(dc, nullptr, EDGE_RAISED, BF_RECT));
}

TEST_F(FramesTest, EdgesLeaveWhatFillsOfTheirLinesLeave) {
  // Every edge, side and rectangle through origins and clips, against the
  // same lines drawn one FillRect each in logical coordinates: the same
  // pixels and the same dirty rectangles.
  const INT index = COLOR_3DLIGHT;
  const COLORREF light = RGB(0xdf, 0xdf, 0xdf);
  ASSERT_TRUE(SetSysColors(1, &index, &light));
  // The last entry, 0, selects no layer at all, so only a fill of the middle can leave anything.
  const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP, BDR_SUNKENOUTER, BDR_RAISEDINNER, 0};
  const UINT flags[] = {BF_RECT,    BF_RECT | BF_MIDDLE,           BF_RECT | BF_SOFT,
                        BF_TOPLEFT, BF_BOTTOMRIGHT | BF_MIDDLE,    BF_LEFT | BF_RIGHT,
                        BF_TOP,     BF_RECT | BF_FLAT | BF_MIDDLE, BF_RECT | BF_MONO,
                        BF_MIDDLE};
  // Among these are a single pixel, a rectangle that two layers use up entirely, one reaching off
  // the surface, and one whose right and bottom come before its left and top.
  const RECT rects[] = {{2, 3, 20, 14}, {0, 0, 1, 1}, {4, 4, 6, 6}, {5, 5, 8, 7}, {-3, -2, 30, 4}, {9, 9, 3, 3}};
  struct View {
    POINT origin;
    std::vector<RECT> clip;
  };
  const View views[] = {{{0, 0}, {}}, {{5, 2}, {}}, {{-4, 3}, {{0, 0, 9, 24}, {12, 4, 26, 10}}}};
  // The lines of each layer, as the general path draws them.
  auto reference = [](HDC dc, RECT r, UINT edge, UINT grf) {
    const bool soft = grf & BF_SOFT;
    struct Layer {
      UINT raised, sunken;
      int colours[4];  // raised top-left, raised bottom-right, sunken top-left, sunken bottom-right
      int flat, mono;
    };
    const Layer layers[] = {{BDR_RAISEDOUTER,
                             BDR_SUNKENOUTER,
                             {soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW,
                              soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
                             COLOR_BTNSHADOW,
                             COLOR_WINDOWFRAME},
                            {BDR_RAISEDINNER,
                             BDR_SUNKENINNER,
                             {soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                              soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT},
                             COLOR_BTNFACE,
                             COLOR_WINDOW}};
    auto fill = [dc](RECT band, int colour) { FillRect(dc, &band, GetSysColorBrush(colour)); };
    for (const Layer& l : layers) {
      // If a layer has both its raised and its sunken bit set, raised wins.
      const bool raised = edge & l.raised;
      if (!raised && !(edge & l.sunken)) continue;
      // A single pixel is used up by the outer layer, so the inner one must not draw from the
      // inverted rectangle that remains.
      if (IsRectEmpty(&r)) break;
      int tl = l.colours[raised ? 0 : 2], br = l.colours[raised ? 1 : 3];
      // Mono is tested before flat, so it prevails when both are given.
      if (grf & BF_MONO)
        tl = br = l.mono;
      else if (grf & BF_FLAT)
        tl = br = l.flat;
      // Top and left go first, so bottom and right overwrite the corners they share. The order
      // therefore shows in the pixels and must be kept.
      if (grf & BF_TOP) fill(RECT{r.left, r.top, r.right, r.top + 1}, tl);
      if (grf & BF_LEFT) fill(RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
      if (grf & BF_BOTTOM) fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
      if (grf & BF_RIGHT) fill(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
      // Only sides that were drawn move inwards. With BF_TOPLEFT the inner lines therefore still
      // run to the right and bottom limits of the rectangle.
      if (grf & BF_LEFT) ++r.left;
      if (grf & BF_TOP) ++r.top;
      if (grf & BF_RIGHT) --r.right;
      if (grf & BF_BOTTOM) --r.bottom;
    }
    if (grf & BF_MIDDLE) fill(r, (grf & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  };
  int drawn = 0;
  for (const View& v : views) {
    for (const RECT& rect : rects) {
      for (UINT edge : edges) {
        for (UINT grf : flags) {
          SCOPED_TRACE("edge " + std::to_string(edge) + " flags " + std::to_string(grf) + " at " +
                       std::to_string(rect.left) + "," + std::to_string(rect.top) + " origin " +
                       std::to_string(v.origin.x));
          HDC fast = windowDC(26, 24, 0x123456, v.origin, v.clip);
          // DrawEdge changes its rectangle because of BF_ADJUST, so it works on a copy and the
          // reference below starts from the untouched original.
          RECT r = rect;
          ASSERT_TRUE(DrawEdge(fast, &r, edge, grf | BF_ADJUST));
          // Pixels and dirty rectangles are both copied out now, because the second windowDC call
          // puts another surface in place of this one.
          const std::vector<std::uint32_t> got = pixels();
          const std::vector<RECT> gotDirty = surface().dirty();
          releaseWindowDC(fast);
          HDC slow = windowDC(26, 24, 0x123456, v.origin, v.clip);
          reference(slow, rect, edge, grf);
          EXPECT_EQ(got, pixels());
          ASSERT_EQ(gotDirty.size(), surface().dirty().size());
          for (std::size_t i = 0; i < gotDirty.size(); ++i) EXPECT_TRUE(EqualRect(&gotDirty[i], &surface().dirty()[i]));
          releaseWindowDC(slow);
          drawn += got != std::vector<std::uint32_t>(got.size(), 0x123456) ? 1 : 0;
        }
      }
    }
  }
  // Of the 3 x 6 x 7 x 10 = 1260 combinations many rightly draw nothing. This makes sure that
  // enough of them leave a mark, so that the comparison is not one of blanks.
  EXPECT_GT(drawn, 500);
}

// Finds parts of a control by colour, since the tests care about shape and place rather than a
// fixed bitmap. Both helpers scan the current surface anew, so a result must be stored before the
// next control is drawn over it.
class FrameControlTest : public GdiTest {
 protected:
  std::set<std::pair<int, int>> ofColour(std::uint32_t c) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < surface().height(); ++y) {
      for (int x = 0; x < surface().width(); ++x) {
        if (surface().at(x, y) == c) out.insert({x, y});
      }
    }
    return out;
  }
  // Black pixels away from the button's outer line: the glyph.
  std::set<std::pair<int, int>> glyph() {
    std::set<std::pair<int, int>> out;
    for (auto [x, y] : ofColour(kBlack)) {
      // Skips two pixels on each side, the depth of the button's edge, whose black line would
      // otherwise count as part of the glyph.
      if (x > 1 && y > 1 && x < surface().width() - 2 && y < surface().height() - 2) out.insert({x, y});
    }
    return out;
  }
};

TEST_F(FrameControlTest, PushButtonFaces) {
  HDC dc = windowDC(20, 10, 0x123456);
  RECT r{0, 0, 20, 10};
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH));
  // The outer top-left line is white here and not the 3-D light colour, as with a soft edge; when
  // pushed, that corner turns black and the opposite one white.
  EXPECT_EQ(surface().at(0, 0), kWhite) << "raised: white outer top-left";
  EXPECT_EQ(surface().at(19, 9), kBlack);
  EXPECT_EQ(surface().at(18, 8), kShadow);
  EXPECT_EQ(surface().at(10, 5), kFace);
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
  EXPECT_EQ(surface().at(0, 0), kBlack) << "pushed: sunken";
  EXPECT_EQ(surface().at(19, 9), kWhite);
  EXPECT_EQ(surface().at(10, 5), kFace);
  // An unknown control type and a missing rectangle must both be reported as failures.
  EXPECT_FALSE(DrawFrameControl(dc, &r, 99, 0));
  EXPECT_FALSE(DrawFrameControl(dc, nullptr, DFC_BUTTON, DFCS_BUTTONPUSH));
}

TEST_F(FrameControlTest, CaptionGlyphsSitInTheMiddleAndMoveWhenPushed) {
  HDC dc = windowDC(16, 14, 0x123456);
  RECT r{0, 0, 16, 14};
  for (UINT kind : {DFCS_CAPTIONCLOSE, DFCS_CAPTIONHELP, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE}) {
    ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_CAPTION, kind));
    std::set<std::pair<int, int>> up = glyph();
    // A lower bound, so that an empty glyph cannot pass the comparisons of shifted sets below.
    ASSERT_GE(up.size(), 8u) << kind;
    EXPECT_TRUE(ofColour(0x123456).empty()) << "the whole button is painted";
    ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_CAPTION, kind | DFCS_PUSHED));
    std::set<std::pair<int, int>> down;
    // The pushed glyph must be the same shape one pixel right and down. A pixel at 5,4 has to turn
    // up at 6,5, and no others may appear.
    for (auto [x, y] : up) down.insert({x + 1, y + 1});
    EXPECT_EQ(glyph(), down) << kind;
    // Inactive: embossed in shadow and highlight, nothing black inside.
    ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_CAPTION, kind | DFCS_INACTIVE));
    EXPECT_TRUE(glyph().empty()) << kind;
    std::set<std::pair<int, int>> gray;
    for (auto [x, y] : ofColour(kShadow)) {
      // The same two-pixel margin on this 16 x 14 button, which keeps the shadow line of its edge
      // out of the count.
      if (x > 1 && y > 1 && x < 14 && y < 12) gray.insert({x, y});
    }
    // As many shadow pixels as the glyph had black ones: the highlight copy must not cover any of
    // the shadow one.
    EXPECT_EQ(gray.size(), up.size()) << kind;
  }
  // The close cross is symmetric left to right.
  DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  std::set<std::pair<int, int>> cross = glyph();
  int minX = 99, maxX = -1;
  for (auto [x, y] : cross) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  // Mirrors each pixel about the middle of the glyph: with columns from 4 to 11, for example,
  // column 4 must have its partner at 4 + 11 - 4 = 11.
  for (auto [x, y] : cross) EXPECT_TRUE(cross.count({minX + maxX - x, y}));
}

TEST_F(FrameControlTest, ScrollArrowsPointTheirWay) {
  HDC dc = windowDC(16, 16, 0x123456);
  RECT r{0, 0, 16, 16};
  auto widthOfRow = [&](int y) {
    int n = 0;
    for (auto [x, yy] : glyph()) n += yy == y;
    return n;
  };
  for (UINT kind : {DFCS_SCROLLDOWN, DFCS_SCROLLCOMBOBOX, DFCS_SCROLLUP}) {
    ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_SCROLL, kind));
    std::set<std::pair<int, int>> g = glyph();
    ASSERT_FALSE(g.empty());
    // The set is ordered by x first, so its first and last entries are not the top and bottom
    // rows. They only give starting values for the loop.
    int top = g.begin()->second, bottom = g.rbegin()->second;
    for (auto [x, y] : g) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    EXPECT_EQ(bottom - top + 1, 4) << "an arrow of four rows on a 16-pixel button";
    // Only the up arrow has its point in the top row. The down and combo box arrows start 7 wide
    // and narrow to 1.
    if (kind == DFCS_SCROLLUP) {
      EXPECT_EQ(widthOfRow(top), 1);
      EXPECT_EQ(widthOfRow(bottom), 7);
    } else {
      EXPECT_EQ(widthOfRow(top), 7);
      EXPECT_EQ(widthOfRow(bottom), 1);
    }
  }
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLRIGHT));
  std::set<std::pair<int, int>> right = glyph();
  int left = 99;
  for (auto [x, y] : right) left = std::min(left, x);
  int tallest = 0;
  // Counts the pixels in the leftmost column, which for an arrow pointing right is its base.
  for (auto [x, y] : right) tallest += x == left;
  EXPECT_EQ(tallest, 7) << "a right arrow is widest at its left";
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED));
  // Unlike a pushed push button, which gets a black sunken corner, this one shows a plain shadow
  // line there.
  EXPECT_EQ(surface().at(0, 0), kShadow) << "a pushed scroll button is flat";
  // The value 4 lies between the scroll kinds that Windows defines, which run from 0 to 3 and go
  // on at 5, so the call must fail.
  EXPECT_FALSE(DrawFrameControl(dc, &r, DFC_SCROLL, 4));
}

}  // namespace
}  // namespace dlr::gdi::testing

// DrawFrameControl: caption buttons, scroll arrows and push buttons of the
// classic look, with their glyphs drawn from pixel patterns.
#include <algorithm>
#include <string_view>
#include <vector>

#include <win32/user.h>
#include "Painter.h"
#include "dlr/gdi/RectList.h"

using dlr::gdi::Painter;
namespace raster = dlr::gdi::raster;

namespace {

// A glyph: pixel positions relative to its top-left corner, and its size.
struct Glyph {
  // The box that drawGlyph centres. It may be larger than the pixels drawn, and put() does not
  // grow it, so each builder sets it itself.
  int width = 0;
  int height = 0;
  std::vector<POINT> pixels;

  void put(int x, int y) { pixels.push_back(POINT{x, y}); }
};

// Each '#' becomes a block of scale by scale pixels; at scale 2 a pattern of 9 by 9 gives a glyph
// of 18 by 18.
Glyph fromPattern(std::initializer_list<std::string_view> rows, int scale) {
  Glyph g;
  // Callers pass size / 14, which is 0 for a button under 14 pixels; without the clamp its glyph
  // would have no pixels.
  scale = std::max(1, scale);
  g.height = static_cast<int>(rows.size()) * scale;
  int y = 0;
  for (std::string_view row : rows) {
    g.width = std::max(g.width, static_cast<int>(row.size()) * scale);
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[x] != '#') continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) g.put(x * scale + dx, y * scale + dy);
      }
    }
    ++y;
  }
  return g;
}

// The close cross: two diagonals two pixels wide, one pixel wider than tall.
Glyph closeGlyph(int size) {
  Glyph g;
  g.height = std::max(3, size / 2);
  g.width = g.height + 1;
  // At size 16 the box is 9 by 8: row 0 gets x = 0, 1, 7, 8 and row 3 gets 3, 4, 4, 5. Where the
  // diagonals meet a pixel is listed twice; drawGlyph passes the list through unique.
  for (int i = 0; i < g.height; ++i) {
    g.put(i, i);
    g.put(i + 1, i);
    g.put(g.width - 2 - i, i);
    g.put(g.width - 1 - i, i);
  }
  return g;
}

Glyph minimizeGlyph(int size) {
  Glyph g;
  // The same box as the close cross, with only its last two rows filled, so that centring leaves
  // the bar low in the button.
  g.height = std::max(3, size / 2);
  g.width = g.height + 1;
  for (int y = g.height - 2; y < g.height; ++y) {
    for (int x = 1; x < g.width - 1; ++x) g.put(x, y);
  }
  return g;
}

Glyph maximizeGlyph(int size) {
  Glyph g;
  // Four is the least height that leaves a hollow row between the two-pixel top and the bottom
  // line.
  g.height = std::max(4, size / 2 + 2);
  g.width = g.height;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      bool frame = y < 2 || y == g.height - 1 || x == 0 || x == g.width - 1;
      if (frame) g.put(x, y);
    }
  }
  return g;
}

// clang-format off
Glyph restoreGlyph(int size) {
  return fromPattern({"...######",
                      "...######",
                      "...#....#",
                      "######..#",
                      "######..#",
                      "#....####",
                      "#....#...",
                      "#....#...",
                      "######..."},
                     size / 14);
}
// clang-format on

// clang-format off
Glyph helpGlyph(int size) {
  return fromPattern({".####.",
                      "##..##",
                      "....##",
                      "...##.",
                      "..##..",
                      "..##..",
                      "......",
                      "..##..",
                      "..##.."},
                     size / 14);
}
// clang-format on

// A solid triangle pointing in one of the four scroll directions.
Glyph arrowGlyph(int size, UINT direction) {
  Glyph g;
  // From tip to base. The base is odd, 2h - 1, so the tip is a single pixel: size 16 gives h = 4
  // and w = 7, with rows of 1, 3, 5 and 7 pixels.
  int h = std::max(2, size / 4);
  int w = 2 * h - 1;
  bool vertical = direction == DFCS_SCROLLUP || direction == DFCS_SCROLLDOWN || direction == DFCS_SCROLLCOMBOBOX;
  g.width = vertical ? w : h;
  g.height = vertical ? h : w;
  for (int k = 0; k < h; ++k) {
    // Row k counted from the tip has 2k + 1 pixels.
    int tip = (direction == DFCS_SCROLLUP || direction == DFCS_SCROLLLEFT) ? k : h - 1 - k;
    for (int i = h - 1 - k; i <= h - 1 + k; ++i) {
      if (vertical) {
        g.put(i, tip);
      } else {
        g.put(tip, i);
      }
    }
  }
  return g;
}

// clang-format off
Glyph checkGlyph() {
  return fromPattern({"......#",
                      ".....##",
                      "#...###",
                      "##.###.",
                      "#####..",
                      ".###...",
                      "..#...."},
                     1);
}
// clang-format on

void drawGlyph(Painter& p, const RECT& r, const Glyph& g, int shift, bool inactive, int colorIndex) {
  // Halving drops the odd pixel: a glyph 9 wide in a button 16 wide has 3 pixels to its left and 4
  // to its right.
  int x0 = r.left + (r.right - r.left - g.width) / 2 + shift;
  int y0 = r.top + (r.bottom - r.top - g.height) / 2 + shift;
  auto paint = [&](int dx, int dy, int index) {
    std::vector<POINT> pts;
    pts.reserve(g.pixels.size());
    for (const POINT& q : g.pixels) pts.push_back(p.toDevice(x0 + q.x + dx, y0 + q.y + dy));
    raster::plot(p.canvas(), dlr::gdi::shapes::unique(std::move(pts)), p.pixel(p.gdi().sysColor(index)), R2_COPYPEN);
  };
  if (inactive) {
    // Embossed: a light copy one pixel down and right under a shadow one.
    paint(1, 1, COLOR_BTNHIGHLIGHT);
    // Must come second: both copies are opaque, and the strokes overlap where they are two pixels
    // thick. An inactive glyph ignores colorIndex.
    paint(0, 0, COLOR_BTNSHADOW);
  } else {
    paint(0, 0, colorIndex);
  }
}

// BF_MIDDLE fills the inside too, so the face has to be drawn before its glyph.
void drawFace(HDC hdc, RECT r, bool pushed, bool flat) {
  UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT | (flat ? BF_FLAT : 0u);
  dlr::gdi::drawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, flags);
}

// The caption buttons: close, minimize, maximize, restore, help.
BOOL drawCaptionButton(HDC hdc, Painter& p, const RECT& r, UINT uState) {
  const int size = std::min(r.right - r.left, r.bottom - r.top);
  Glyph g;
  // The low byte holds the kind, the higher bits the state. An unknown kind returns before
  // anything is drawn.
  switch (uState & 0xff) {
    case DFCS_CAPTIONCLOSE:
      g = closeGlyph(size);
      break;
    case DFCS_CAPTIONMIN:
      g = minimizeGlyph(size);
      break;
    case DFCS_CAPTIONMAX:
      g = maximizeGlyph(size);
      break;
    case DFCS_CAPTIONRESTORE:
      g = restoreGlyph(size);
      break;
    case DFCS_CAPTIONHELP:
      g = helpGlyph(size);
      break;
    default:
      return FALSE;
  }
  // Checked sinks the face as pushed does, but only pushed also moves the glyph by a pixel.
  drawFace(hdc, r, (uState & (DFCS_PUSHED | DFCS_CHECKED)) != 0, (uState & DFCS_FLAT) != 0);
  drawGlyph(p, r, g, (uState & DFCS_PUSHED) ? 1 : 0, (uState & DFCS_INACTIVE) != 0, COLOR_BTNTEXT);
  return TRUE;
}

// The arrow buttons of scroll bars and combo boxes.
BOOL drawScrollButton(HDC hdc, Painter& p, const RECT& r, UINT uState) {
  const int size = std::min(r.right - r.left, r.bottom - r.top);
  UINT kind = uState & 0xff;
  // Up, down, left and right are 0 to 3 and the combo box arrow is 5; other kinds, such as the
  // size grip, fail with nothing drawn.
  if (kind > DFCS_SCROLLRIGHT && kind != DFCS_SCROLLCOMBOBOX) return FALSE;
  // A pressed scroll button is drawn flat, the arrow moved in.
  if (uState & (DFCS_PUSHED | DFCS_CHECKED)) {
    // Only the outer layer is asked for, so BF_FLAT gives a single COLOR_BTNSHADOW line and the
    // fill starts one pixel in.
    RECT f = r;
    dlr::gdi::drawEdge(hdc, &f, BDR_RAISEDOUTER, BF_RECT | BF_MIDDLE | BF_FLAT);
  } else {
    drawFace(hdc, r, false, (uState & DFCS_FLAT) != 0);
  }
  drawGlyph(p, r, arrowGlyph(size, kind), (uState & DFCS_PUSHED) ? 1 : 0, (uState & DFCS_INACTIVE) != 0, COLOR_BTNTEXT);
  return TRUE;
}

// A push button's face, or a check box: a sunken white square.
BOOL drawButtonFrame(HDC hdc, Painter& p, const RECT& r, UINT uState) {
  const bool inactive = (uState & DFCS_INACTIVE) != 0;
  const bool flat = (uState & DFCS_FLAT) != 0;
  if (uState & DFCS_BUTTONPUSH) {
    drawFace(hdc, r, (uState & (DFCS_PUSHED | DFCS_CHECKED)) != 0, flat);
    return TRUE;
  }
  // With the push bit ruled out, zero in the kind bits means a check box; radio buttons and
  // three-state boxes are refused.
  if ((uState & 0x1f) != 0) return FALSE;
  RECT box = r;
  // BF_ADJUST shrinks box past both edge lines, two pixels a side: 13 by 13 becomes 9 by 9, and
  // the 7 by 7 check mark sits one pixel inside that.
  dlr::gdi::drawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (flat ? BF_FLAT : 0u));
  // A system colour index plus one stands for a brush handle, the Win32 convention, which keeps
  // index 0 apart from a null handle.
  Painter::Brush face = p.brush(reinterpret_cast<HBRUSH>(
      static_cast<std::uintptr_t>(((uState & DFCS_PUSHED) || inactive) ? COLOR_BTNFACE + 1 : COLOR_WINDOW + 1)));
  // A box of 4 by 4 or less has nothing left inside its edge.
  if (face.visible && !dlr::gdi::rects::empty(box)) {
    raster::fillRect(p.canvas(), p.toDevice(box), face.pixel, R2_COPYPEN);
  }
  // The mark is greyed by its colour alone: inactive goes in as false, so it is not embossed.
  if (uState & DFCS_CHECKED) drawGlyph(p, box, checkGlyph(), 0, false, inactive ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  return TRUE;
}

}  // namespace

// Draws from a copy of the rectangle, so the caller's stays as it was. FALSE means no usable DC, a
// null rectangle, or a type or kind not drawn here.
BOOL dlr::gdi::drawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  Painter p(hdc);
  if (!p.ok() || !lprc) return FALSE;
  const RECT r = *lprc;
  switch (uType) {
    case DFC_CAPTION:
      return drawCaptionButton(hdc, p, r, uState);
    case DFC_SCROLL:
      return drawScrollButton(hdc, p, r, uState);
    case DFC_BUTTON:
      return drawButtonFrame(hdc, p, r, uState);
    default:
      return FALSE;
  }
}

// Rectangles drawn by the window system: fills, frames, focus rectangles and
// three-dimensional edges. They ignore the DC's pen and raster operation.
#include <span>
#include <vector>

#include <win32/user.h>
#include "Painter.h"
#include "dlr/gdi/RectList.h"

using dlr::gdi::Painter;
namespace raster = dlr::gdi::raster;
namespace rects = dlr::gdi::rects;

namespace {

// Empty rectangles drop out before the conversion to device coordinates, so callers can pass bands
// or interiors that have shrunk to nothing. R2_COPYPEN is given explicitly, which keeps the DC's
// own raster operation out of the fill.
void fillLogical(Painter& p, const RECT& r, std::uint32_t pixel) {
  if (rects::empty(r)) return;
  raster::fillRect(p.canvas(), p.toDevice(r), pixel, R2_COPYPEN);
}

std::uint32_t sysPixel(Painter& p, int index) { return p.pixel(p.gdi().sysColor(index)); }

}  // namespace

int dlr::gdi::fillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Painter p(hDC);
  if (!p.ok() || !lprc) return 0;
  Painter::Brush brush = p.brush(hbr);
  if (!brush.valid) return 0;
  // A brush that is valid but not visible draws nothing and still counts as success; only an
  // invalid one makes the call return 0.
  if (brush.visible) fillLogical(p, *lprc, brush.pixel);
  return 1;
}

int dlr::gdi::frameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  Painter p(hDC);
  if (!p.ok() || !lprc) return 0;
  Painter::Brush brush = p.brush(hbr);
  if (!brush.valid) return 0;
  if (!brush.visible || rects::empty(*lprc)) return 1;
  RECT whole[1] = {*lprc};
  // The inset is one logical unit on each side: {0,0,10,6} gives {1,1,9,5}, and subtracting that
  // from the whole leaves the one-pixel border.
  RECT inner{lprc->left + 1, lprc->top + 1, lprc->right - 1, lprc->bottom - 1};
  for (const RECT& band : rects::subtract(whole, inner)) fillLogical(p, band, brush.pixel);
  return 1;
}

BOOL dlr::gdi::invertRect(HDC hDC, const RECT* lprc) {
  Painter p(hDC);
  if (!p.ok() || !lprc) return FALSE;
  // R2_NOT looks only at the destination, so the pixel argument 0 has no effect. Inverting the
  // same rectangle a second time restores it.
  if (!rects::empty(*lprc)) raster::fillRect(p.canvas(), p.toDevice(*lprc), 0, R2_NOT);
  return TRUE;
}

BOOL dlr::gdi::drawFocusRect(HDC hDC, const RECT* lprc) {
  Painter p(hDC);
  if (!p.ok() || !lprc) return FALSE;
  const RECT& r = *lprc;
  if (rects::empty(r)) return TRUE;
  // Every other pixel of the frame, on a checkerboard fixed to the window, so
  // that a second call inverts exactly the same pixels back. The sides are
  // disjoint; each is cut to the clip before its pixels are walked, so a
  // huge or far-off rectangle costs no more than the canvas.
  RECT bands[4];
  int count = 0;
  auto side = [&](LONG left, LONG top, LONG right, LONG bottom) {
    if (left < right && top < bottom) bands[count++] = p.toDevice(RECT{left, top, right, bottom});
  };
  side(r.left, r.top, r.right, r.top + 1);
  if (r.bottom - 1 > r.top) side(r.left, r.bottom - 1, r.right, r.bottom);
  side(r.left, r.top + 1, r.left + 1, r.bottom - 1);
  if (r.right - 1 > r.left) side(r.right - 1, r.top + 1, r.right, r.bottom - 1);
  raster::plotChecked(p.canvas(), std::span<const RECT>(bands, static_cast<std::size_t>(count)), p.dc().target.origin,
                      0, R2_NOT);
  return TRUE;
}

BOOL dlr::gdi::drawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  Painter p(hdc);
  if (!p.ok() || !qrc) return FALSE;
  RECT r = *qrc;
  bool soft = grfFlags & BF_SOFT;
  // Colours of the outer and inner line, top-left and bottom-right.
  struct Layer {
    UINT raised;
    UINT sunken;
    int raisedTopLeft;
    int raisedBottomRight;
    int sunkenTopLeft;
    int sunkenBottomRight;
    int flat;
    int mono;
  };
  const Layer layers[2] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW,
       soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_WINDOWFRAME},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
       soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNFACE, COLOR_WINDOW},
  };
  // Every line lands on one canvas through one origin: the surface's copy
  // of `r` shrinks along with it.
  raster::Canvas& canvas = p.canvas();
  RECT d = p.toDevice(r);
  auto line = [&canvas](const RECT& band, std::uint32_t pixel) {
    if (!rects::empty(band)) raster::fillRect(canvas, band, pixel, R2_COPYPEN);
  };
  for (const Layer& layer : layers) {
    bool raised = edge & layer.raised;
    bool sunken = edge & layer.sunken;
    if (!raised && !sunken) continue;
    int topLeft = raised ? layer.raisedTopLeft : layer.sunkenTopLeft;
    int bottomRight = raised ? layer.raisedBottomRight : layer.sunkenBottomRight;
    if (grfFlags & BF_MONO) {
      topLeft = bottomRight = layer.mono;
    } else if (grfFlags & BF_FLAT) {
      topLeft = bottomRight = layer.flat;
    }
    if (rects::empty(r)) break;
    std::uint32_t tl = sysPixel(p, topLeft), br = sysPixel(p, bottomRight);
    // Top-left lines first; the bottom-right ones own the two far corners.
    raster::fillFrame(canvas, d,
                      raster::FrameSides{(grfFlags & BF_TOP) != 0, (grfFlags & BF_LEFT) != 0,
                                         (grfFlags & BF_BOTTOM) != 0, (grfFlags & BF_RIGHT) != 0},
                      tl, br);
    if (grfFlags & BF_LEFT) ++r.left, ++d.left;
    if (grfFlags & BF_TOP) ++r.top, ++d.top;
    if (grfFlags & BF_RIGHT) --r.right, --d.right;
    if (grfFlags & BF_BOTTOM) --r.bottom, --d.bottom;
  }
  if (grfFlags & BF_MIDDLE) line(d, sysPixel(p, (grfFlags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (grfFlags & BF_ADJUST) *qrc = r;
  return TRUE;
}

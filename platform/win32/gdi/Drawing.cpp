// Lines, shapes and single pixels.
#include <algorithm>
#include <vector>

#include "Painter.h"
#include "RectList.h"
#include "Shapes.h"

using dlr::gdi::Painter;
namespace shapes = dlr::gdi::shapes;
namespace raster = dlr::gdi::raster;
namespace rects = dlr::gdi::rects;

namespace {

// The pixels a pen passes along a sequence of points: without the last point
// for a thin pen (like LineTo), with every point for a wide one.
std::vector<POINT> pathOf(Painter& p, const POINT* points, int count, bool closed, int width) {
  std::vector<POINT> path;
  RECT reach = p.reach(width + 1);
  int segments = closed ? count : count - 1;
  for (int i = 0; i < segments; ++i) {
    POINT a = p.toDevice(points[i].x, points[i].y);
    const POINT& next = points[(i + 1) % count];
    POINT b = p.toDevice(next.x, next.y);
    std::vector<POINT> seg = shapes::line(a, b, width > 1, &reach);
    path.insert(path.end(), seg.begin(), seg.end());
  }
  return path;
}

}  // namespace

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  Painter p(hdc);
  if (!p.ok()) return FALSE;
  if (lppt) *lppt = p.dc().position;
  p.dc().position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  Painter p(hdc);
  if (!p.ok() || !lppt) return FALSE;
  *lppt = p.dc().position;
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  Painter p(hdc);
  if (!p.ok()) return FALSE;
  POINT ends[2] = {p.dc().position, POINT{x, y}};
  Painter::Pen pen = p.pen();
  if (pen.visible) p.strokePath(pathOf(p, ends, 2, false, pen.width), pen);
  p.dc().position = ends[1];
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  Painter p(hdc);
  if (!p.ok() || !apt || cpt < 2) return FALSE;
  Painter::Pen pen = p.pen();
  if (pen.visible) p.strokePath(pathOf(p, apt, cpt, false, pen.width), pen);
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  Painter p(hdc);
  if (!p.ok() || !apt || cpt < 2) return FALSE;
  std::vector<POINT> device;
  device.reserve(static_cast<std::size_t>(cpt));
  for (int i = 0; i < cpt; ++i) device.push_back(p.toDevice(apt[i].x, apt[i].y));
  p.fillSpans(shapes::polygonFill(device, p.reach(0)), p.brush());
  Painter::Pen pen = p.pen();
  if (pen.visible) p.strokePath(pathOf(p, apt, cpt, true, pen.width), pen);
  return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Painter p(hdc);
  if (!p.ok()) return FALSE;
  RECT r = Painter::normalized(p.toDevice(RECT{left, top, right, bottom}));
  if (rects::empty(r)) return TRUE;
  int rop = p.dc().rop2;
  Painter::Brush brush = p.brush();
  if (brush.visible) raster::fillRect(p.canvas(), r, brush.pixel, rop);
  // The pen's frame lies inside the rectangle and is drawn over the fill.
  Painter::Pen pen = p.pen();
  if (pen.visible) {
    RECT inner{r.left + pen.width, r.top + pen.width, r.right - pen.width, r.bottom - pen.width};
    RECT whole[1] = {r};
    for (const RECT& band : rects::subtract(whole, inner)) raster::fillRect(p.canvas(), band, pen.pixel, rop);
  }
  return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Painter p(hdc);
  if (!p.ok()) return FALSE;
  RECT box = Painter::normalized(p.toDevice(RECT{left, top, right, bottom}));
  if (rects::empty(box)) return TRUE;
  std::vector<POINT> outline = shapes::ellipseOutline(box);
  if (outline.empty()) return FALSE;  // too large to trace
  // The brush covers the whole shape, outline rows included; the pen then
  // draws over it.
  p.fillSpans(shapes::rowsBetween(outline), p.brush());
  p.strokePath(std::move(outline), p.pen());
  return TRUE;
}

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Painter p(hdc);
  if (!p.ok()) return FALSE;
  RECT box = Painter::normalized(p.toDevice(RECT{x1, y1, x2, y2}));
  if (rects::empty(box)) return TRUE;
  POINT start = p.toDevice(x3, y3), end = p.toDevice(x4, y4);
  if (p.dc().arcDirection == AD_CLOCKWISE) std::swap(start, end);
  if (box.right - box.left > shapes::kMaxEllipseExtent || box.bottom - box.top > shapes::kMaxEllipseExtent) {
    return FALSE;
  }
  p.strokePath(shapes::arc(box, start, end), p.pen());
  return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Painter p(hdc);
  if (!p.ok()) return CLR_INVALID;
  POINT d = p.toDevice(x, y);
  if (!p.canvas().allows(d.x, d.y)) return CLR_INVALID;
  // Not subject to the raster operation.
  std::uint32_t px = p.pixel(color);
  dlr::gdi::Surface& s = *p.canvas().surface;
  s.row(d.y)[d.x] = px;
  s.markDirty(RECT{d.x, d.y, d.x + 1, d.y + 1});
  return dlr::gdi::colorFromPixel(px);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  Painter p(hdc);
  if (!p.ok()) return CLR_INVALID;
  POINT d = p.toDevice(x, y);
  if (!p.canvas().allows(d.x, d.y)) return CLR_INVALID;
  return dlr::gdi::colorFromPixel(p.canvas().surface->row(d.y)[d.x]);
}

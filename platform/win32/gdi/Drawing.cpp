// Lines, shapes and single pixels.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "Painter.h"
#include "Shapes.h"
#include "dlr/gdi/RectList.h"

using dlr::gdi::Painter;
namespace shapes = dlr::gdi::shapes;
namespace raster = dlr::gdi::raster;
namespace rects = dlr::gdi::rects;

namespace {

// The pixels a one-pixel pen passes along a sequence of points, each segment
// without its last point (like LineTo).
std::vector<POINT> thinPath(Painter& p, std::span<const POINT> device, bool closed) {
  std::vector<POINT> path;
  RECT reach = p.reach(2);
  std::size_t count = device.size();
  std::size_t segments = closed ? count : count - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    std::vector<POINT> seg = shapes::line(device[i], device[(i + 1) % count], false, &reach);
    path.insert(path.end(), seg.begin(), seg.end());
  }
  return path;
}

// A pen along the given logical points: one pixel wide like LineTo, or a
// wide pen through the points as vertices.
void strokeLines(Painter& p, const POINT* points, int count, bool closed) {
  Painter::Pen pen = p.pen();
  if (!pen.visible || count < 2) return;
  if (pen.width == 1 && count == 2 && !closed) {
    // A lone segment never covers a pixel twice: drawn as it is walked.
    p.strokeSegment(p.toDevice(points[0].x, points[0].y), p.toDevice(points[1].x, points[1].y), pen);
    return;
  }
  std::vector<POINT> device;
  device.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) device.push_back(p.toDevice(points[i].x, points[i].y));
  if (pen.width > 1) {
    p.strokeWide(device, closed, pen);
  } else {
    p.strokePath(thinPath(p, device, closed), pen);
  }
}

// A pen along outline pixels in the order it runs through them: the
// pixels themselves for a one-pixel pen, the wide rule through them as
// vertices otherwise.
void strokeOutline(Painter& p, std::vector<POINT> outline, bool closed) {
  Painter::Pen pen = p.pen();
  if (pen.width > 1) {
    p.strokeWide(outline, closed, pen);
  } else {
    p.strokePath(std::move(outline), pen);
  }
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
  strokeLines(p, ends, 2, false);
  p.dc().position = ends[1];
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  Painter p(hdc);
  if (!p.ok() || !apt || cpt < 2) return FALSE;
  strokeLines(p, apt, cpt, false);
  return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  Painter p(hdc);
  if (!p.ok() || !apt || cpt < 2) return FALSE;
  std::vector<POINT> device;
  device.reserve(static_cast<std::size_t>(cpt));
  for (int i = 0; i < cpt; ++i) device.push_back(p.toDevice(apt[i].x, apt[i].y));
  p.fillSpans(shapes::polygonFill(device, p.reach(0)), p.brush());
  strokeLines(p, apt, cpt, true);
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
  Painter::Pen pen = p.pen();
  if (pen.width == 1) {
    // A small one (the hub of a dial) straight from its rows of bits.
    std::span<const std::uint64_t> rows = shapes::smallEllipseRows(box);
    if (!rows.empty()) {
      p.fillAndStrokeRows(box.left, box.top, rows, p.brush(), pen);
      return TRUE;
    }
  }
  std::vector<POINT> outline = shapes::ellipseOutline(box);
  if (outline.empty()) return FALSE;  // too large to trace
  // The brush covers the whole shape, outline rows included; the pen then
  // draws over it, a wide one round the outline in order.
  p.fillSpans(shapes::rowsBetween(outline), p.brush());
  if (pen.width > 1) {
    POINT corner{box.right, box.top};  // any one ray: the whole ellipse
    outline = shapes::arc(box, corner, corner);
  }
  strokeOutline(p, std::move(outline), true);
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
  bool whole = false;
  std::vector<POINT> points = shapes::arc(box, start, end, &whole);
  strokeOutline(p, std::move(points), whole);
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

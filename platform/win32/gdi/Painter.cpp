#include "Painter.h"

#include <algorithm>

#include "dlr/common/Assert.h"
#include "dlr/gdi/RectList.h"

namespace dlr::gdi {

RECT Painter::normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

raster::Canvas& Painter::canvas() {
  DLR_ASSERT(dc_ != nullptr);
  if (!canvasReady_) {
    canvasReady_ = true;
    if (dc_->target.surface) {
      // An effective clip is disjoint and inside the surface already.
      canvas_.surface = dc_->target.surface.get();
      canvas_.clip = cachedClip(*dc_);
    }
  }
  return canvas_;
}

RECT Painter::reach(int margin) {
  // An empty clip has all-zero bounds, so reach(0) is then empty and a wide stroke yields no
  // spans.
  RECT b = rects::bounds(canvas().clip);
  return RECT{b.left - margin, b.top - margin, b.right + margin, b.bottom + margin};
}

Painter::Brush Painter::brush(HBRUSH h) const {
  Brush b;
  auto value = reinterpret_cast<std::uintptr_t>(h);
  // Small handle values are system colour indices plus one: 6 means index 5. Zero fails this test
  // and goes to the object lookup.
  if (value >= 1 && value <= kSysColorCount) {
    if (!gdi_->sysColorBrush(static_cast<int>(value - 1))) return b;
    b.valid = b.visible = true;
    b.pixel = pixel(gdi_->sysColor(static_cast<int>(value - 1)));
    return b;
  }
  const GdiObject* o = gdi_->object(h, ObjectKind::Brush);
  if (!o) return b;
  b.valid = true;
  if (o->brush.lbStyle == BS_NULL) return b;
  b.visible = true;
  b.pixel = pixel(o->dcColor ? dc_->dcBrushColor : o->brush.lbColor);
  return b;
}

void Painter::strokePath(std::vector<POINT> path, const Pen& pen) {
  if (!pen.visible) return;
  // Duplicates must go, since under R2_XORPEN a second write would restore the old pixel.
  std::vector<POINT> pixels = shapes::unique(std::move(path));
  raster::plot(canvas(), pixels, pen.pixel, dc_->rop2);
}

void Painter::strokeSegment(POINT from, POINT to, const Pen& pen) {
  if (!pen.visible) return;
  raster::plotLine(canvas(), from, to, pen.pixel, dc_->rop2);
}

void Painter::strokeWide(std::span<const POINT> vertices, bool closed, const Pen& pen) {
  if (!pen.visible) return;
  // Only what lands on the canvas is worked out, so a huge pen or a far-off
  // path costs no more than the canvas.
  std::vector<shapes::Span> spans = shapes::widePath(vertices, closed, pen.width, reach(0));
  raster::fillSpans(canvas(), spans, pen.pixel, dc_->rop2);
}

void Painter::fillSpans(const std::vector<shapes::Span>& spans, const Brush& brush) {
  if (!brush.visible) return;
  raster::fillSpans(canvas(), spans, brush.pixel, dc_->rop2);
}

void Painter::fillAndStrokeRows(LONG left, LONG top, std::span<const std::uint64_t> rows, const Brush& brush,
                                const Pen& pen) {
  if (!brush.visible && !pen.visible) return;
  // A null pointer tells the rasterizer to leave that part out.
  raster::fillAndPlotRows(canvas(), left, top, rows, brush.visible ? &brush.pixel : nullptr,
                          pen.visible ? &pen.pixel : nullptr, dc_->rop2);
}

}  // namespace dlr::gdi

// One drawing call's view of a DC: the DC and its objects resolved once,
// logical coordinates mapped to the surface, and the canvas (surface and
// effective clip) that the rasterizer writes into.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "DeviceContext.h"
#include "GdiState.h"
#include "Rasterizer.h"

namespace dlr::gdi {

class Painter {
 public:
  struct Pen {
    bool visible = false;
    int width = 1;
    std::uint32_t pixel = 0;
  };
  struct Brush {
    bool valid = false;    // false for a stale handle
    bool visible = false;  // false for a null brush
    std::uint32_t pixel = 0;
  };

  // Inline, as the lookups below: every drawing call starts here.
  explicit Painter(HDC hdc) : gdi_(currentGdi()), dc_(gdi_ ? gdi_->dc(hdc) : nullptr) {
    // Nothing a drawing call does moves the origin.
    if (dc_) origin_ = deviceOrigin(*dc_);
  }

  bool ok() const { return dc_ != nullptr; }
  DeviceContext& dc() { return *dc_; }
  GdiState& gdi() { return *gdi_; }

  // Inline, with the DC's origin taken once for the whole call: every
  // drawing call maps its coordinates first.
  POINT toDevice(int x, int y) const { return POINT{clampedSum(x, origin_.x), clampedSum(y, origin_.y)}; }
  RECT toDevice(const RECT& r) const {
    return RECT{clampedSum(r.left, origin_.x), clampedSum(r.top, origin_.y), clampedSum(r.right, origin_.x),
                clampedSum(r.bottom, origin_.y)};
  }
  // A rectangle with its corners put in order.
  static RECT normalized(const RECT& r);

  raster::Canvas& canvas();
  // The bounds of the canvas grown by `margin` on every side.
  RECT reach(int margin);

  std::uint32_t pixel(COLORREF c) const { return devicePixel(*dc_, c); }
  Pen pen() const {
    Pen p;
    const GdiObject* o = gdi_->object(dc_->pen, ObjectKind::Pen);
    if (!o || o->pen.lopnStyle == PS_NULL) return p;
    p.visible = true;
    p.width = std::max<int>(1, o->pen.lopnWidth.x);
    p.pixel = pixel(o->dcColor ? dc_->dcPenColor : o->pen.lopnColor);
    return p;
  }
  Brush brush() const { return brush(dc_->brush); }
  // Any brush, also a system colour given as (HBRUSH)(COLOR_x + 1).
  Brush brush(HBRUSH h) const;

  // Draws the pixels of a one-pixel pen's path (surface coordinates) under
  // the DC's raster operation, each pixel once.
  void strokePath(std::vector<POINT> path, const Pen& pen);
  // One segment of a one-pixel pen, from `from` up to but without `to`
  // (surface coordinates), under the DC's raster operation.
  void strokeSegment(POINT from, POINT to, const Pen& pen);
  // Draws a wide pen along a path through `vertices` (surface coordinates;
  // see shapes::widePath), each covered pixel once.
  void strokeWide(std::span<const POINT> vertices, bool closed, const Pen& pen);
  void fillSpans(const std::vector<shapes::Span>& spans, const Brush& brush);
  // A shape as rows of bits (see raster::fillAndPlotRows): filled with the
  // brush between its outermost bits, then its bits drawn with a one-pixel
  // pen, each part only if visible.
  void fillAndStrokeRows(LONG left, LONG top, std::span<const std::uint64_t> rows, const Brush& brush, const Pen& pen);

 private:
  // Surface coordinates are kept well inside the 32-bit range, so that
  // shape arithmetic never overflows; nothing that far out is ever visible.
  static LONG clampedSum(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<LONG>(std::clamp(a + b, -kFar, kFar));
  }

  GdiState* gdi_ = nullptr;
  DeviceContext* dc_ = nullptr;
  POINT origin_{0, 0};  // deviceOrigin of the DC
  raster::Canvas canvas_;
  bool canvasReady_ = false;
};

}  // namespace dlr::gdi

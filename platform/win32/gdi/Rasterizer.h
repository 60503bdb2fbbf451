// Writing pixels: the raster operations and the primitives that apply them
// to a surface inside a clip. Each call marks what it touched as dirty and
// never writes outside the surface or the clip.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <win32/gdi.h>
#include "Shapes.h"
#include "dlr/gdi/Surface.h"

namespace dlr::gdi::raster {

// The sixteen binary raster operations (R2_BLACK .. R2_WHITE) on 0x00RRGGBB
// values; an unknown operation leaves `dst`.
std::uint32_t rop2(int op, std::uint32_t dst, std::uint32_t pen);
// A binary raster operation with its pen fixed, as a mask of the
// destination bits that pass and the bits that then flip: each bit of the
// result is 0, 1, the destination's or its inverse, so this is exactly
// rop2(op, dst, pen) for every dst, at two instructions a pixel.
struct PenOp {
  std::uint32_t keep = 0;
  std::uint32_t flip = 0;

  std::uint32_t operator()(std::uint32_t dst) const { return (dst & keep) ^ flip; }
};
PenOp penOp(int op, std::uint32_t pen);

// Any ternary raster operation (its index in bits 16..23) of pattern, source
// and destination.
std::uint32_t rop3(DWORD rop, std::uint32_t dst, std::uint32_t src, std::uint32_t pat);
bool rop3UsesSource(DWORD rop);
bool rop3UsesPattern(DWORD rop);

// A surface and the disjoint rectangles of it that may change.
// `clip` is disjoint and inside the surface; it lies in the canvas's own
// list or in one that outlives the canvas (a DC's kept clip).
struct Canvas {
  Surface* surface = nullptr;
  std::span<const RECT> clip;

  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // The list's storage moves along, so `clip` stays valid.
  Canvas(Canvas&& other) noexcept : surface(other.surface), clip(other.clip), own_(std::move(other.own_)) {}
  Canvas& operator=(Canvas&&) = delete;

  void own(std::vector<RECT> rects) {
    own_ = std::move(rects);
    clip = own_;
  }
  bool allows(int x, int y) const;

 private:
  std::vector<RECT> own_;
};

// A canvas on `surface` limited to `clip` (any rectangles) and the surface.
Canvas makeCanvas(Surface& surface, std::span<const RECT> clip);

// Each point once (the caller passes unique points, see shapes::unique).
void plot(Canvas& canvas, std::span<const POINT> points, std::uint32_t pixel, int rop);
// The pixels of `bands` (disjoint rectangles) on one colour of a
// checkerboard that fall inside the canvas: those whose x + y has the
// parity of parity.x + parity.y. The same pixels and the same dirty mark as
// plot of them, without a point for each pixel of a band the clip cuts.
void plotChecked(Canvas& canvas, std::span<const RECT> bands, POINT parity, std::uint32_t pixel, int rop);
// The pixels of shapes::line(from, to, false) that fall inside the canvas:
// one segment of a one-pixel pen, which covers no pixel twice.
void plotLine(Canvas& canvas, POINT from, POINT to, std::uint32_t pixel, int rop);
// A shape as rows of bits, bit i of rows[r] standing for pixel (left + i,
// top + r): with `fill`, every row from its lowest to its highest bit, then
// with `pen` every bit, both under `rop`. The same pixels, and the same
// dirty marks, as fillSpans of the rows between an outline followed by
// plot of the outline.
void fillAndPlotRows(Canvas& canvas, LONG left, LONG top, std::span<const std::uint64_t> rows,
                     const std::uint32_t* fill, const std::uint32_t* pen, int rop);
// Spans must not overlap each other.
void fillSpans(Canvas& canvas, std::span<const shapes::Span> spans, std::uint32_t pixel, int rop);
void fillRect(Canvas& canvas, const RECT& r, std::uint32_t pixel, int rop);
// Whether fills may use 32-byte stores where the processor has them (the
// default); tests turn them off to check the other stores.
void allowWideStores(bool allow);

// The one-pixel sides of a non-empty `r` that `sides` names, the top and
// left in `topLeft`, the bottom and right (which own the far corners) in
// `bottomRight`, copied: the same pixels and the same dirty rectangles as
// a fillRect of each side in turn (top, left, bottom, right).
struct FrameSides {
  bool top = true;
  bool left = true;
  bool bottom = true;
  bool right = true;
};
void fillFrame(Canvas& canvas, const RECT& r, FrameSides sides, std::uint32_t topLeft, std::uint32_t bottomRight);
// The same on a clip that is already disjoint and inside the surface (as an
// effective clip is), without making a canvas of it.
void fillRect(Surface& surface, std::span<const RECT> clip, const RECT& r, std::uint32_t pixel, int rop);

}  // namespace dlr::gdi::raster

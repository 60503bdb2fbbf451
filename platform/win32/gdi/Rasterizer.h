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
// Any ternary raster operation (its index in bits 16..23) of pattern, source
// and destination.
std::uint32_t rop3(DWORD rop, std::uint32_t dst, std::uint32_t src, std::uint32_t pat);
bool rop3UsesSource(DWORD rop);
bool rop3UsesPattern(DWORD rop);

// A surface and the disjoint rectangles of it that may change.
struct Canvas {
  Surface* surface = nullptr;
  std::vector<RECT> clip;

  bool allows(int x, int y) const;
};

// A canvas on `surface` limited to `clip` (any rectangles) and the surface.
Canvas makeCanvas(Surface& surface, std::span<const RECT> clip);

// Each point once (the caller passes unique points, see shapes::unique).
void plot(Canvas& canvas, std::span<const POINT> points, std::uint32_t pixel, int rop);
// Spans must not overlap each other.
void fillSpans(Canvas& canvas, std::span<const shapes::Span> spans, std::uint32_t pixel, int rop);
void fillRect(Canvas& canvas, const RECT& r, std::uint32_t pixel, int rop);
// The same on a clip that is already disjoint and inside the surface (as an
// effective clip is), without making a canvas of it.
void fillRect(Surface& surface, std::span<const RECT> clip, const RECT& r, std::uint32_t pixel, int rop);

}  // namespace dlr::gdi::raster

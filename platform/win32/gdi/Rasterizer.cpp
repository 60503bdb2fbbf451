#include "Rasterizer.h"

#include <algorithm>

#include "dlr/gdi/RectList.h"

namespace dlr::gdi::raster {

namespace {

constexpr std::uint32_t kMask = 0x00ffffffu;

// Grows a bounding box of touched pixels.
struct Touched {
  RECT box{0, 0, 0, 0};
  bool any = false;

  void add(const RECT& r) {
    if (!any) {
      box = r;
      any = true;
      return;
    }
    box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
  }
  void flush(Surface& s) const {
    if (any) s.markDirty(box);
  }
};

// `op` is penOp(rop, pixel), worked out once per call rather than per row.
void applyRow(std::uint32_t* row, int x0, int x1, std::uint32_t pixel, int rop, const PenOp& op) {
  if (rop == R2_COPYPEN) {
    std::fill(row + x0, row + x1, pixel & kMask);
    return;
  }
  for (int x = x0; x < x1; ++x) row[x] = op(row[x]);
}

}  // namespace

std::uint32_t rop2(int op, std::uint32_t d, std::uint32_t p) {
  std::uint32_t r;
  switch (op) {
    case R2_BLACK:
      r = 0;
      break;
    case R2_NOTMERGEPEN:
      r = ~(d | p);
      break;
    case R2_MASKNOTPEN:
      r = ~p & d;
      break;
    case R2_NOTCOPYPEN:
      r = ~p;
      break;
    case R2_MASKPENNOT:
      r = p & ~d;
      break;
    case R2_NOT:
      r = ~d;
      break;
    case R2_XORPEN:
      r = d ^ p;
      break;
    case R2_NOTMASKPEN:
      r = ~(d & p);
      break;
    case R2_MASKPEN:
      r = d & p;
      break;
    case R2_NOTXORPEN:
      r = ~(d ^ p);
      break;
    case R2_NOP:
      r = d;
      break;
    case R2_MERGENOTPEN:
      r = ~p | d;
      break;
    case R2_COPYPEN:
      r = p;
      break;
    case R2_MERGEPENNOT:
      r = p | ~d;
      break;
    case R2_MERGEPEN:
      r = p | d;
      break;
    case R2_WHITE:
      r = kMask;
      break;
    default:
      r = d;
      break;
  }
  return r & kMask;
}

PenOp penOp(int op, std::uint32_t pen) {
  const std::uint32_t flip = rop2(op, 0, pen);
  return PenOp{flip ^ rop2(op, kMask, pen), flip};
}

std::uint32_t rop3(DWORD rop, std::uint32_t d, std::uint32_t s, std::uint32_t p) {
  unsigned table = (rop >> 16) & 0xffu;
  switch (table) {  // the common ones without the general sum
    case 0xcc:
      return s & kMask;
    case 0xf0:
      return p & kMask;
    case 0x00:
      return 0;
    case 0xff:
      return kMask;
  }
  // Bit i of the table is the result where pattern, source and destination
  // have the bits of i (pattern the highest): OR of the selected minterms.
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & kMask;
}

bool rop3UsesSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xffu;
  // Compare the half of the table with source bit set to the half without.
  return ((t >> 2) & 0x33u) != (t & 0x33u);
}

bool rop3UsesPattern(DWORD rop) {
  unsigned t = (rop >> 16) & 0xffu;
  return ((t >> 4) & 0x0fu) != (t & 0x0fu);
}

bool Canvas::allows(int x, int y) const { return rects::contains(clip, x, y); }

Canvas makeCanvas(Surface& surface, std::span<const RECT> clip) {
  Canvas c;
  c.surface = &surface;
  c.clip = rects::intersect(rects::disjoint(clip), RECT{0, 0, surface.width(), surface.height()});
  return c;
}

void plot(Canvas& canvas, std::span<const POINT> points, std::uint32_t pixel, int rop) {
  if (!canvas.surface) return;
  Surface& s = *canvas.surface;
  const PenOp op = penOp(rop, pixel);
  Touched touched;
  for (const POINT& p : points) {
    if (!canvas.allows(p.x, p.y)) continue;
    std::uint32_t& px = s.row(p.y)[p.x];
    px = op(px);
    touched.add(RECT{p.x, p.y, p.x + 1, p.y + 1});
  }
  touched.flush(s);
}

void plotLine(Canvas& canvas, POINT from, POINT to, std::uint32_t pixel, int rop) {
  if (!canvas.surface || canvas.clip.empty()) return;
  Surface& s = *canvas.surface;
  const RECT bounds = rects::bounds(canvas.clip);
  const bool oneRect = canvas.clip.size() == 1;
  const PenOp op = penOp(rop, pixel);
  bool any = false;
  POINT firstHit{}, lastHit{};
  for (shapes::LineWalk walk(from, to, false, &bounds); walk.remaining() > 0; walk.next()) {
    const POINT p = walk.pixel();
    if (oneRect) {
      // The walk keeps to the rectangle's columns or rows; the other
      // coordinate moves one way only, so once out after being in, it is
      // out for good.
      if (p.x < bounds.left || p.x >= bounds.right || p.y < bounds.top || p.y >= bounds.bottom) {
        if (any) break;
        continue;
      }
    } else if (!canvas.allows(p.x, p.y)) {
      continue;
    }
    std::uint32_t& px = s.row(p.y)[p.x];
    px = op(px);
    if (!any) firstHit = p;
    any = true;
    lastHit = p;
  }
  // Both coordinates are monotonic along a line, so its first and last
  // drawn pixels span all the others.
  if (any) {
    s.markDirty(RECT{std::min(firstHit.x, lastHit.x), std::min(firstHit.y, lastHit.y),
                     std::max(firstHit.x, lastHit.x) + 1, std::max(firstHit.y, lastHit.y) + 1});
  }
}

void fillSpans(Canvas& canvas, std::span<const shapes::Span> spans, std::uint32_t pixel, int rop) {
  if (!canvas.surface) return;
  Surface& s = *canvas.surface;
  const PenOp op = penOp(rop, pixel);
  Touched touched;
  for (const shapes::Span& span : spans) {
    for (const RECT& c : canvas.clip) {
      if (span.y < c.top || span.y >= c.bottom) continue;
      int x0 = std::max<int>(span.x0, c.left), x1 = std::min<int>(span.x1, c.right);
      if (x0 >= x1) continue;
      applyRow(s.row(span.y), x0, x1, pixel, rop, op);
      touched.add(RECT{x0, span.y, x1, span.y + 1});
    }
  }
  touched.flush(s);
}

void fillRect(Canvas& canvas, const RECT& r, std::uint32_t pixel, int rop) {
  if (!canvas.surface) return;
  Surface& s = *canvas.surface;
  const PenOp op = penOp(rop, pixel);
  Touched touched;
  for (const RECT& c : canvas.clip) {
    RECT part = rects::intersect(c, r);
    if (rects::empty(part)) continue;
    for (LONG y = part.top; y < part.bottom; ++y) applyRow(s.row(y), part.left, part.right, pixel, rop, op);
    touched.add(part);
  }
  touched.flush(s);
}

}  // namespace dlr::gdi::raster

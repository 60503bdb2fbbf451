#include "Rasterizer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

// Sets row[x0, x1) to `pixel`, a block of them at a time where it can:
// fills of whole controls are most of what a window's repaint writes.
void fillRow(std::uint32_t* row, int x0, int x1, std::uint32_t pixel) {
  constexpr std::ptrdiff_t kBlock = 16;
  std::uint32_t* p = row + x0;
  std::uint32_t* const end = row + x1;
  if (end - p >= kBlock / 2) {
    std::uint32_t block[kBlock];
    std::fill(std::begin(block), std::end(block), pixel);
    for (; end - p >= kBlock; p += kBlock) std::memcpy(p, block, sizeof block);
    if (end - p >= kBlock / 2) {
      std::memcpy(p, block, sizeof block / 2);
      p += kBlock / 2;
    }
  }
  for (; p < end; ++p) *p = pixel;
}

void applyRow(std::uint32_t* row, int x0, int x1, std::uint32_t pixel, int rop) {
  if (rop == R2_COPYPEN) {
    fillRow(row, x0, x1, pixel & kMask);
    return;
  }
  for (int x = x0; x < x1; ++x) row[x] = rop2(rop, row[x], pixel);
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
  c.clip = rects::disjoint(clip);
  rects::clipTo(c.clip, RECT{0, 0, surface.width(), surface.height()});
  return c;
}

void plot(Canvas& canvas, std::span<const POINT> points, std::uint32_t pixel, int rop) {
  if (!canvas.surface) return;
  Surface& s = *canvas.surface;
  Touched touched;
  for (const POINT& p : points) {
    if (!canvas.allows(p.x, p.y)) continue;
    std::uint32_t& px = s.row(p.y)[p.x];
    px = rop2(rop, px, pixel);
    touched.add(RECT{p.x, p.y, p.x + 1, p.y + 1});
  }
  touched.flush(s);
}

void fillSpans(Canvas& canvas, std::span<const shapes::Span> spans, std::uint32_t pixel, int rop) {
  if (!canvas.surface) return;
  Surface& s = *canvas.surface;
  Touched touched;
  for (const shapes::Span& span : spans) {
    for (const RECT& c : canvas.clip) {
      if (span.y < c.top || span.y >= c.bottom) continue;
      int x0 = std::max<int>(span.x0, c.left), x1 = std::min<int>(span.x1, c.right);
      if (x0 >= x1) continue;
      applyRow(s.row(span.y), x0, x1, pixel, rop);
      touched.add(RECT{x0, span.y, x1, span.y + 1});
    }
  }
  touched.flush(s);
}

void fillRect(Canvas& canvas, const RECT& r, std::uint32_t pixel, int rop) {
  if (canvas.surface) fillRect(*canvas.surface, canvas.clip, r, pixel, rop);
}

void fillRect(Surface& s, std::span<const RECT> clip, const RECT& r, std::uint32_t pixel, int rop) {
  Touched touched;
  for (const RECT& c : clip) {
    RECT part = rects::intersect(c, r);
    if (rects::empty(part)) continue;
    // Rows follow each other `stride` pixels apart from the part's first.
    std::uint32_t* const first = s.row(part.top);
    const std::size_t stride = static_cast<std::size_t>(s.width());
    const std::size_t rows = static_cast<std::size_t>(part.bottom - part.top);
    if (rop == R2_COPYPEN && part.right - part.left < 8) {
      // Edges and frames: a column or two, row after row, set in place.
      const std::uint32_t value = pixel & kMask;
      for (std::size_t y = 0; y < rows; ++y) {
        std::uint32_t* row = first + y * stride;
        for (LONG x = part.left; x < part.right; ++x) row[x] = value;
      }
    } else {
      for (std::size_t y = 0; y < rows; ++y) applyRow(first + y * stride, part.left, part.right, pixel, rop);
    }
    touched.add(part);
  }
  touched.flush(s);
}

}  // namespace dlr::gdi::raster

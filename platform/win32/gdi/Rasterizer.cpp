#include "Rasterizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "dlr/common/Assert.h"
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

// Four copies of a pixel, kept in a register: a store of it writes four
// pixels, and nothing has to be read back for the next one.
using Quad = std::uint32_t __attribute__((vector_size(16)));

Quad quadOf(std::uint32_t pixel) { return Quad{pixel, pixel, pixel, pixel}; }

void store(std::uint32_t* p, Quad q) { std::memcpy(p, &q, sizeof q); }

// Sets p[0, n) to the pixel of `q`, sixteen pixels a step; the last stores
// end at p + n and may overlap the ones before, which is cheaper than
// finishing pixel by pixel.
void fillSpan(std::uint32_t* p, std::ptrdiff_t n, Quad q) {
  if (n >= 16) {
    std::uint32_t* const last = p + n - 16;
    for (; p < last; p += 16) {
      store(p, q);
      store(p + 4, q);
      store(p + 8, q);
      store(p + 12, q);
    }
    store(last, q);
    store(last + 4, q);
    store(last + 8, q);
    store(last + 12, q);
  } else if (n >= 8) {
    store(p, q);
    store(p + 4, q);
    store(p + n - 8, q);
    store(p + n - 4, q);
  } else if (n >= 4) {
    store(p, q);
    store(p + n - 4, q);
  } else {
    for (std::ptrdiff_t i = 0; i < n; ++i) p[i] = q[0];
  }
}

// Sets row[x0, x1) to `pixel`: fills of whole controls are most of what a
// window's repaint writes.
void fillRow(std::uint32_t* row, int x0, int x1, std::uint32_t pixel) { fillSpan(row + x0, x1 - x0, quadOf(pixel)); }

bool wideStoresAllowed = true;

#if defined(__x86_64__) && defined(__GNUC__)
using Oct = std::uint32_t __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void put8(std::uint32_t* p, Oct o) { std::memcpy(p, &o, sizeof o); }

__attribute__((target("avx2"))) void put32(std::uint32_t* p, Oct o) {
  put8(p, o);
  put8(p + 8, o);
  put8(p + 16, o);
  put8(p + 24, o);
}

// Rows of 16 pixels or more with 32-byte stores, where the processor has
// them: half the stores of a control's interior. The last stores of a row
// end at its end and may overlap the ones before.
__attribute__((target("avx2"))) void fillRowsWide(std::uint32_t* first, std::size_t stride, std::size_t rows,
                                                  std::ptrdiff_t width, std::uint32_t pixel) {
  const Oct o{pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
  if (width >= 64) {
    const std::ptrdiff_t last = width - 64;
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const p = first + y * stride;
      for (std::ptrdiff_t i = 0; i < last; i += 64) {
        put32(p + i, o);
        put32(p + i + 32, o);
      }
      put32(p + last, o);
      put32(p + last + 32, o);
    }
  } else if (width >= 32) {
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const p = first + y * stride;
      put32(p, o);
      put32(p + width - 32, o);
    }
  } else {
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const p = first + y * stride;
      put8(p, o);
      put8(p + 8, o);
      put8(p + width - 16, o);
      put8(p + width - 8, o);
    }
  }
}

bool haveWideStores() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have && wideStoresAllowed;
}
#endif

// `rows` rows of `width` pixels from `first`, `stride` apart; a one-pixel
// column (an edge's side) is stored straight down. The stores of each row
// are those of fillSpan, chosen once for all the rows: a control's interior
// is a few dozen rows of one width.
void fillRows(std::uint32_t* first, std::size_t stride, std::size_t rows, std::ptrdiff_t width, std::uint32_t pixel) {
  if (width == 1) {
    std::size_t y = 0;
    for (; y + 4 <= rows; y += 4) {
      first[y * stride] = pixel;
      first[(y + 1) * stride] = pixel;
      first[(y + 2) * stride] = pixel;
      first[(y + 3) * stride] = pixel;
    }
    for (; y < rows; ++y) first[y * stride] = pixel;
    return;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  if (width >= 16 && haveWideStores()) {
    fillRowsWide(first, stride, rows, width, pixel);
    return;
  }
#endif
  const Quad q = quadOf(pixel);
  if (width >= 16) {
    const std::ptrdiff_t last = width - 16;
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const p = first + y * stride;
      for (std::ptrdiff_t i = 0; i < last; i += 16) {
        store(p + i, q);
        store(p + i + 4, q);
        store(p + i + 8, q);
        store(p + i + 12, q);
      }
      store(p + last, q);
      store(p + last + 4, q);
      store(p + last + 8, q);
      store(p + last + 12, q);
    }
  } else if (width >= 8) {
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const p = first + y * stride;
      store(p, q);
      store(p + 4, q);
      store(p + width - 8, q);
      store(p + width - 4, q);
    }
  } else if (width >= 4) {
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const p = first + y * stride;
      store(p, q);
      store(p + width - 4, q);
    }
  } else {
    for (std::size_t y = 0; y < rows; ++y) std::fill_n(first + y * stride, width, pixel);
  }
}

// `op` is penOp(rop, pixel), worked out once per call rather than per row.
void applyRow(std::uint32_t* row, int x0, int x1, std::uint32_t pixel, int rop, const PenOp& op) {
  if (rop == R2_COPYPEN) {
    fillRow(row, x0, x1, pixel & kMask);
    return;
  }
  std::uint32_t* p = row + x0;
  std::uint32_t* const end = row + x1;
  for (; end - p >= 4; p += 4) {
    p[0] = op(p[0]);
    p[1] = op(p[1]);
    p[2] = op(p[2]);
    p[3] = op(p[3]);
  }
  for (; p < end; ++p) *p = op(*p);
}

// Whether `c` holds every pixel of the box with corners `a` and `b`
// (both included).
bool holds(const RECT& c, POINT a, POINT b) {
  return std::min(a.x, b.x) >= c.left && std::max(a.x, b.x) < c.right && std::min(a.y, b.y) >= c.top &&
         std::max(a.y, b.y) < c.bottom;
}

// The last pixel of LineWalk(from, to, false), from and to apart: at step
// i the minor coordinate is from's less floor((n - 2 i d) / 2n). False for
// a segment too long to work that out in 64 bits.
bool lastPixel(POINT from, POINT to, POINT& last) {
  const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy), d = xMajor ? dy : dx;
  if (n > (std::int64_t{1} << 30)) return false;
  const std::int64_t num = n - 2 * (n - 1) * d, twoN = 2 * n;
  const std::int64_t q = num / twoN - (num % twoN < 0 ? 1 : 0);
  const std::int64_t major = (xMajor ? dx : dy) > 0 ? n - 1 : 1 - n;
  last = xMajor ? POINT{static_cast<LONG>(from.x + major), static_cast<LONG>(from.y - q)}
                : POINT{static_cast<LONG>(from.x - q), static_cast<LONG>(from.y + major)};
  return true;
}

// The pixels of LineWalk(from, to, false) when all of them lie on the
// surface: one pointer steps along the major axis and, when the remainder
// runs out, across. The remainder starts at n and falls by 2|d|; for a
// minor coordinate that falls it is mirrored (2n - 1 - r), which keeps an
// exact tie on the smaller coordinate. The walk ends on `last`
// (lastPixel's), which the caller checked lies in the clip.
void walkHeldSegment(Surface& s, POINT from, POINT to, POINT last, const PenOp& op) {
  const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy), d = xMajor ? dy : dx;
  const std::ptrdiff_t stride = s.width();
  const std::ptrdiff_t majorDelta = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? stride : -stride);
  const std::ptrdiff_t minorUnit = xMajor ? stride : 1;
  const std::ptrdiff_t minorDelta = d < 0 ? -minorUnit : minorUnit;
  const std::int64_t fall = 2 * std::llabs(d), twoN = 2 * n;
  std::int64_t rem = d < 0 ? n - 1 : n;
  std::uint32_t* px = s.row(from.y) + from.x;
  for (std::int64_t left = n;;) {
    *px = op(*px);
    if (--left == 0) break;
    px += majorDelta;
    rem -= fall;
    if (rem < 0) {
      rem += twoN;
      px += minorDelta;
    }
  }
  DLR_ASSERT(px == s.row(last.y) + last.x);
}

// fillAndPlotRows for rows that one clip rectangle holds whole: each row
// filled and plotted without a test per pixel. Filled rows reach from
// their lowest to their highest bit, so what is filled and what is plotted
// have the same bounds, marked once. False (nothing drawn) when no one
// rectangle holds the rows.
bool drawHeldRows(Canvas& canvas, LONG left, LONG top, std::span<const std::uint64_t> rows, const PenOp* fill,
                  const PenOp* pen) {
  std::uint64_t all = 0;
  std::size_t first = rows.size(), last = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r] == 0) continue;
    all |= rows[r];
    first = std::min(first, r);
    last = r;
  }
  if (all == 0) return true;
  const std::int64_t x0 = std::int64_t{left} + std::countr_zero(all),
                     x1 = std::int64_t{left} + 64 - std::countl_zero(all);
  const std::int64_t y0 = std::int64_t{top} + static_cast<std::int64_t>(first);
  const std::int64_t y1 = std::int64_t{top} + static_cast<std::int64_t>(last) + 1;
  const bool held = std::any_of(canvas.clip.begin(), canvas.clip.end(), [&](const RECT& c) {
    return x0 >= c.left && x1 <= c.right && y0 >= c.top && y1 <= c.bottom;
  });
  if (!held) return false;
  Surface& s = *canvas.surface;
  for (std::size_t r = first; r <= last; ++r) {
    const std::uint64_t bits = rows[r];
    if (bits == 0) continue;
    // Offsets from the row's start, so that no pointer goes before it.
    std::uint32_t* const row = s.row(top + static_cast<LONG>(r));
    if (fill) {
      const LONG end = left + 64 - std::countl_zero(bits);
      for (LONG x = left + std::countr_zero(bits); x < end; ++x) row[x] = (*fill)(row[x]);
    }
    if (pen) {
      for (std::uint64_t b = bits; b != 0; b &= b - 1) {
        const LONG x = left + std::countr_zero(b);
        row[x] = (*pen)(row[x]);
      }
    }
  }
  s.markDirty(RECT{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1), static_cast<LONG>(y1)});
  return true;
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

namespace {

// For each operation (bit 2P + D of op - 1 is the result for pen bit P and
// destination bit D): the result over a destination of zeros where the
// pen's bits are 0, and which of its bits a pen bit of 1 flips; the same
// over a destination of ones.
struct PenTable {
  std::uint32_t zero, zeroFlip, ones, onesFlip;
};

constexpr PenTable penTable(unsigned t) {
  auto all = [](unsigned bit) { return bit ? kMask : 0u; };
  return PenTable{all(t & 1u), all(t & 1u) ^ all((t >> 2) & 1u), all((t >> 1) & 1u),
                  all((t >> 1) & 1u) ^ all((t >> 3) & 1u)};
}

constexpr std::array<PenTable, 16> kPenTables = [] {
  std::array<PenTable, 16> out{};
  for (unsigned t = 0; t < 16; ++t) out[t] = penTable(t);
  return out;
}();

}  // namespace

PenOp penOp(int op, std::uint32_t pen) {
  // Every call draws with one of these: read off the table, not worked out
  // by rop2 twice. An unknown operation is R2_NOP.
  const PenTable& t = kPenTables[static_cast<unsigned>(op >= R2_BLACK && op <= R2_WHITE ? op - 1 : R2_NOP - 1)];
  const std::uint32_t flip = t.zero ^ (pen & t.zeroFlip), ones = t.ones ^ (pen & t.onesFlip);
  return PenOp{flip ^ ones, flip};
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
  std::vector<RECT> list = rects::disjoint(clip);
  rects::clipTo(list, RECT{0, 0, surface.width(), surface.height()});
  c.own(std::move(list));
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

void plotChecked(Canvas& canvas, std::span<const RECT> bands, POINT parity, std::uint32_t pixel, int rop) {
  if (!canvas.surface) return;
  Surface& s = *canvas.surface;
  const PenOp op = penOp(rop, pixel);
  const std::int64_t odd = (std::int64_t{parity.x} + parity.y) & 1;
  Touched touched;
  // The clip is disjoint, as the bands are: each pixel is met once.
  for (const RECT& band : bands) {
    for (const RECT& c : canvas.clip) {
      const RECT r = rects::intersect(band, c);
      if (rects::empty(r)) continue;
      for (LONG y = r.top; y < r.bottom; ++y) {
        const LONG first = r.left + static_cast<LONG>(((std::int64_t{r.left} + y) & 1) ^ odd);
        if (first >= r.right) continue;
        std::uint32_t* row = s.row(y);
        LONG last = first;
        for (LONG x = first; x < r.right; x += 2) {
          row[x] = op(row[x]);
          last = x;
        }
        touched.add(RECT{first, y, last + 1, y + 1});
      }
    }
  }
  touched.flush(s);
}

namespace {

// plotLine for a segment that the clip may cut: each pixel tested, or on a
// single rectangle the run inside it found.
void plotClippedLine(Canvas& canvas, POINT from, POINT to, const PenOp& op) {
  Surface& s = *canvas.surface;
  const RECT bounds = rects::bounds(canvas.clip);
  const shapes::LineWalk start(from, to, false, &bounds);
  // A copy whose address is never taken, so that its state can live in
  // registers while pixels are written.
  shapes::LineWalk walk = start;
  bool any = false;
  POINT firstHit{}, lastHit{};
  if (canvas.clip.size() == 1) {
    // The walk keeps to the rectangle's columns or rows; the other
    // coordinate moves one way only, so the pixels inside are one run.
    const bool xMajor = walk.xMajor();
    const LONG lo = xMajor ? bounds.top : bounds.left, hi = xMajor ? bounds.bottom : bounds.right;
    auto inside = [&](const POINT& p) {
      const LONG minor = xMajor ? p.y : p.x;
      return minor >= lo && minor < hi;
    };
    while (walk.remaining() > 0 && !inside(walk.pixel())) walk.next();
    if (walk.remaining() > 0) {
      any = true;
      firstHit = walk.pixel();
      // Along the run, a pointer that moves with the walk.
      const std::ptrdiff_t stride = s.width();
      const std::ptrdiff_t majorDelta = xMajor ? walk.majorStep() : walk.majorStep() * stride;
      const std::ptrdiff_t minorDelta = xMajor ? stride : 1;
      std::uint32_t* px = s.row(firstHit.y) + firstHit.x;
      LONG minor = xMajor ? firstHit.y : firstHit.x;
      std::int64_t drawn = 0;
      for (;;) {
        *px = op(*px);
        ++drawn;
        if (walk.remaining() == 1) break;
        // The pointer only ever moves to a pixel that is drawn.
        const int turn = walk.next();
        if (turn > 0) {
          if (++minor >= hi) break;
          px += majorDelta + minorDelta;
        } else if (turn < 0) {
          if (--minor < lo) break;
          px += majorDelta - minorDelta;
        } else {
          px += majorDelta;
        }
      }
      const std::int64_t lastMajor = std::int64_t{xMajor ? firstHit.x : firstHit.y} + (drawn - 1) * walk.majorStep();
      const LONG lastMinor = std::clamp(minor, lo, hi - 1);
      lastHit =
          xMajor ? POINT{static_cast<LONG>(lastMajor), lastMinor} : POINT{lastMinor, static_cast<LONG>(lastMajor)};
    }
  } else {
    for (; walk.remaining() > 0; walk.next()) {
      const POINT p = walk.pixel();
      if (!canvas.allows(p.x, p.y)) continue;
      std::uint32_t& px = s.row(p.y)[p.x];
      px = op(px);
      if (!any) firstHit = p;
      any = true;
      lastHit = p;
    }
  }
  // Both coordinates are monotonic along a line, so its first and last
  // drawn pixels span all the others.
  if (any) {
    s.markDirty(RECT{std::min(firstHit.x, lastHit.x), std::min(firstHit.y, lastHit.y),
                     std::max(firstHit.x, lastHit.x) + 1, std::max(firstHit.y, lastHit.y) + 1});
  }
}

}  // namespace

void plotLine(Canvas& canvas, POINT from, POINT to, std::uint32_t pixel, int rop) {
  if (!canvas.surface || canvas.clip.empty() || (from.x == to.x && from.y == to.y)) return;
  const PenOp op = penOp(rop, pixel);
  // Both coordinates are monotonic along a line, so every pixel lies in the
  // box of the first and the last; when one clip rectangle holds that box,
  // no pixel needs a test of its own.
  POINT last{};
  if (lastPixel(from, to, last)) {
    for (const RECT& c : canvas.clip) {
      if (!holds(c, from, last)) continue;
      Surface& s = *canvas.surface;
      walkHeldSegment(s, from, to, last, op);
      s.markDirty(RECT{std::min(from.x, last.x), std::min(from.y, last.y), std::max(from.x, last.x) + 1,
                       std::max(from.y, last.y) + 1});
      return;
    }
  }
  plotClippedLine(canvas, from, to, op);
}

void fillAndPlotRows(Canvas& canvas, LONG left, LONG top, std::span<const std::uint64_t> rows,
                     const std::uint32_t* fill, const std::uint32_t* pen, int rop) {
  if (!canvas.surface || (!fill && !pen)) return;
  Surface& s = *canvas.surface;
  const PenOp fillOp = penOp(rop, fill ? *fill : 0), penOpOf = penOp(rop, pen ? *pen : 0);
  if (drawHeldRows(canvas, left, top, rows, fill ? &fillOp : nullptr, pen ? &penOpOf : nullptr)) return;
  Touched filled, plotted;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r] == 0) continue;
    const LONG y = top + static_cast<LONG>(r);
    // Rows are independent, so filling and then plotting row by row gives
    // what filling everything and then plotting everything gives.
    if (fill) {
      const LONG x0 = left + std::countr_zero(rows[r]), x1 = left + 64 - std::countl_zero(rows[r]);
      for (const RECT& c : canvas.clip) {
        if (y < c.top || y >= c.bottom) continue;
        const LONG a = std::max(x0, c.left), b = std::min(x1, c.right);
        if (a >= b) continue;
        applyRow(s.row(y), a, b, *fill, rop, fillOp);
        filled.add(RECT{a, y, b, y + 1});
      }
    }
    if (pen) {
      for (const RECT& c : canvas.clip) {
        if (y < c.top || y >= c.bottom) continue;
        // The bits of the clip rectangle's columns.
        const std::int64_t lo = std::clamp<std::int64_t>(std::int64_t{c.left} - left, 0, 64);
        const std::int64_t hi = std::clamp<std::int64_t>(std::int64_t{c.right} - left, 0, 64);
        if (lo >= hi) continue;
        const std::uint64_t below = hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
        std::uint32_t* row = s.row(y);
        for (std::uint64_t bits = rows[r] & below & ~((std::uint64_t{1} << lo) - 1); bits != 0; bits &= bits - 1) {
          const LONG x = left + std::countr_zero(bits);
          row[x] = penOpOf(row[x]);
          plotted.add(RECT{x, y, x + 1, y + 1});
        }
      }
    }
  }
  filled.flush(s);
  plotted.flush(s);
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
  if (canvas.surface) fillRect(*canvas.surface, canvas.clip, r, pixel, rop);
}

void allowWideStores(bool allow) { wideStoresAllowed = allow; }

void fillFrame(Canvas& canvas, const RECT& r, FrameSides sides, std::uint32_t topLeft, std::uint32_t bottomRight) {
  if (!canvas.surface || r.left >= r.right || r.top >= r.bottom) return;
  Surface& s = *canvas.surface;
  const std::size_t stride = static_cast<std::size_t>(s.width());
  struct Side {
    bool drawn;
    RECT band;
    std::uint32_t pixel;
    Touched touched;
  };
  std::array<Side, 4> list{{
      {sides.top, RECT{r.left, r.top, r.right, r.top + 1}, topLeft & kMask, {}},
      {sides.left, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft & kMask, {}},
      {sides.bottom, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight & kMask, {}},
      {sides.right, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight & kMask, {}},
  }};
  // Clip rectangles are apart, so a pixel the sides share lies in one of
  // them, where the sides go in their order as separate fills would.
  bool inside = false;  // one clip rectangle holds the whole frame
  for (const RECT& c : canvas.clip) {
    if (c.left >= r.right || r.left >= c.right || c.top >= r.bottom || r.top >= c.bottom) continue;
    inside = c.left <= r.left && c.top <= r.top && c.right >= r.right && c.bottom >= r.bottom;
    for (Side& side : list) {
      if (!side.drawn) continue;
      const RECT& b = side.band;
      const RECT part{std::max(c.left, b.left), std::max(c.top, b.top), std::min(c.right, b.right),
                      std::min(c.bottom, b.bottom)};
      if (part.left >= part.right || part.top >= part.bottom) continue;
      fillRows(s.row(part.top) + part.left, stride, static_cast<std::size_t>(part.bottom - part.top),
               part.right - part.left, side.pixel);
      side.touched.add(part);
    }
  }
  // Whole sides marked one by one join up into the frame's bounds; where no
  // dirty rectangle touches the frame, one mark of it leaves the same list.
  const auto touches = [&r](const RECT& d) {
    return r.left <= d.right && d.left <= r.right && r.top <= d.bottom && d.top <= r.bottom;
  };
  if (inside && sides.top && sides.left && sides.bottom && sides.right &&
      std::none_of(s.dirty().begin(), s.dirty().end(), touches)) {
    s.markDirty(r);
    return;
  }
  for (const Side& side : list) side.touched.flush(s);
}

void fillRect(Surface& s, std::span<const RECT> clip, const RECT& r, std::uint32_t pixel, int rop) {
  const PenOp op = rop == R2_COPYPEN ? PenOp{} : penOp(rop, pixel);
  Touched touched;
  for (const RECT& c : clip) {
    const RECT part{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                    std::min(c.bottom, r.bottom)};
    if (part.left >= part.right || part.top >= part.bottom) continue;
    // Rows follow each other `stride` pixels apart from the part's first.
    std::uint32_t* const first = s.row(part.top);
    const std::size_t stride = static_cast<std::size_t>(s.width());
    const std::size_t rows = static_cast<std::size_t>(part.bottom - part.top);
    if (rop == R2_COPYPEN) {
      fillRows(first + part.left, stride, rows, part.right - part.left, pixel & kMask);
    } else {
      for (std::size_t y = 0; y < rows; ++y) applyRow(first + y * stride, part.left, part.right, pixel, rop, op);
    }
    touched.add(part);
  }
  touched.flush(s);
}

}  // namespace dlr::gdi::raster

/*
 * Arithmetic on lists of half-open rectangles, used as pixel sets such as clips. Overlapping input
 * goes through disjoint first; intersecting, clipping or subtracting then only shrinks or splits
 * rectangles, so a disjoint list stays disjoint. Cutting is done by appendDifference, for both
 * disjoint and subtract. No state is kept between calls.
 */
#include "dlr/gdi/RectList.h"

#include <algorithm>

namespace dlr::gdi::rects {

bool empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Rectangles that lie apart give an inverted result, e.g. columns 0..10 and 20..30 give left 20,
// right 10, so callers test it with empty().
RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool contains(std::span<const RECT> list, int x, int y) {
  return std::any_of(list.begin(), list.end(), [&](const RECT& r) { return contains(r, x, y); });
}

namespace {

// Appends the parts of `r` outside `cut` (up to four bands).
void appendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  RECT c = intersect(r, cut);
  if (empty(c)) {
    out.push_back(r);
    return;
  }
  // The upper and lower bands take the full width and the side bands only the rows of `c`, so no
  // pieces overlap: {0,0,10,10} cut by {3,3,6,6} leaves {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and
  // {6,3,10,6}.
  if (r.top < c.top) out.push_back(RECT{r.left, r.top, r.right, c.top});
  if (c.bottom < r.bottom) out.push_back(RECT{r.left, c.bottom, r.right, r.bottom});
  if (r.left < c.left) out.push_back(RECT{r.left, c.top, c.left, c.bottom});
  if (c.right < r.right) out.push_back(RECT{c.right, c.top, r.right, c.bottom});
}

}  // namespace

std::vector<RECT> disjoint(std::span<const RECT> list) {
  std::vector<RECT> out;
  out.reserve(list.size());
  for (const RECT& r : list) {
    if (empty(r)) continue;
    // Most clips are one rectangle or already disjoint: nothing to cut.
    if (std::none_of(out.begin(), out.end(), [&](const RECT& taken) { return !empty(intersect(r, taken)); })) {
      out.push_back(r);
      continue;
    }
    // Keep only what the rectangles taken so far do not cover yet.
    std::vector<RECT> pieces{r};
    for (const RECT& taken : out) {
      std::vector<RECT> next;
      for (const RECT& p : pieces) appendDifference(p, taken, next);
      pieces.swap(next);
      if (pieces.empty()) break;
    }
    // Added only after the loop over `out`, since growing it there could invalidate the iteration.
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  return out;
}

std::vector<RECT> intersect(std::span<const RECT> list, const RECT& r) {
  std::vector<RECT> out(list.begin(), list.end());
  clipTo(out, r);
  return out;
}

void clipTo(std::vector<RECT>& list, const RECT& r) {
  std::size_t kept = 0;
  for (const RECT& a : list) {
    RECT c = intersect(a, r);
    // `kept` never passes the element being read, so compacting in place overwrites nothing still
    // needed and keeps the order.
    if (!empty(c)) list[kept++] = c;
  }
  list.resize(kept);
}

std::vector<RECT> intersect(std::span<const RECT> a, std::span<const RECT> b) {
  std::vector<RECT> out;
  for (const RECT& x : a) {
    for (const RECT& y : b) {
      RECT c = intersect(x, y);
      if (!empty(c)) out.push_back(c);
    }
  }
  return out;
}

std::vector<RECT> subtract(std::span<const RECT> list, const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& a : list) {
    if (!empty(a)) appendDifference(a, r, out);
  }
  return out;
}

RECT bounds(std::span<const RECT> list) {
  RECT b{0, 0, 0, 0};
  bool any = false;
  for (const RECT& r : list) {
    // An empty rectangle would otherwise stretch the box towards its coordinates.
    if (empty(r)) continue;
    if (!any) {
      b = r;
      any = true;
    } else {
      b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
               std::max(b.bottom, r.bottom)};
    }
  }
  return b;
}

bool same(std::span<const RECT> a, std::span<const RECT> b) {
  // Compares element by element: the same area cut or ordered differently counts as different.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
    return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
  });
}

}  // namespace dlr::gdi::rects

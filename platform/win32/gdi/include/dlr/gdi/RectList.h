// Lists of rectangles, the form clipping takes: a point is inside when it
// lies in one of them. Rectangles are half-open (right and bottom outside).
#pragma once

#include <span>
#include <vector>

#include <win32/types.h>

namespace dlr::gdi::rects {

bool empty(const RECT& r);
RECT intersect(const RECT& a, const RECT& b);
bool contains(const RECT& r, int x, int y);
bool contains(std::span<const RECT> list, int x, int y);

// Makes the list disjoint (overlaps are kept once) and drops empty rectangles.
std::vector<RECT> disjoint(std::span<const RECT> list);
// The parts of a disjoint list inside `r`.
std::vector<RECT> intersect(std::span<const RECT> list, const RECT& r);
// The same in place: `list` keeps its parts inside `r`, in order.
void clipTo(std::vector<RECT>& list, const RECT& r);
// The intersection of two disjoint lists; the result is disjoint.
std::vector<RECT> intersect(std::span<const RECT> a, std::span<const RECT> b);
// The parts of a disjoint list outside `r`.
std::vector<RECT> subtract(std::span<const RECT> list, const RECT& r);
// The smallest rectangle holding the list; empty (all zero) for none.
RECT bounds(std::span<const RECT> list);
// The same rectangles in the same order.
bool same(std::span<const RECT> a, std::span<const RECT> b);

}  // namespace dlr::gdi::rects

// Which pixels a shape covers, as pure functions of integer coordinates.
// Drawing (raster operations, clipping) is Rasterizer's business; keeping the
// pixel sets apart lets every rule be tested on its own and lets a stroke
// touch each of its pixels exactly once, which XOR drawing depends on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <win32/types.h>

namespace dlr::gdi::shapes {

// Pixels x0 .. x1 - 1 of row y.
struct Span {
  int y;
  int x0;
  int x1;
};

// Sorted by row, then column, without repeats.
std::vector<POINT> unique(std::vector<POINT> points);

// The pixels of a one-pixel line from `from` toward `to`: the start point
// always (unless the line is empty), the end point only if `includeEnd`.
// On the minor axis each pixel is the nearest to the ideal line; an exact tie
// takes the smaller coordinate, in every direction. With `within`, only the
// pixels whose major-axis coordinate falls inside it are produced, so a line
// of any length costs no more than the area it can reach.
std::vector<POINT> line(POINT from, POINT to, bool includeEnd, const RECT* within = nullptr);

// The pixels of line(), in the same order, one at a time: the minor
// coordinate is carried from step to step with a remainder, so no step
// divides. Both coordinates change monotonically along the walk.
class LineWalk {
 public:
  LineWalk(POINT from, POINT to, bool includeEnd, const RECT* within = nullptr);

  // Whether x is the coordinate that steps by one each pixel.
  bool xMajor() const { return xMajor_; }
  // Pixels still to come, the current one included.
  std::int64_t remaining() const { return remaining_; }
  POINT pixel() const { return xMajor_ ? POINT{major_, minor_} : POINT{minor_, major_}; }
  // The change of the major coordinate at each step: 1 or -1.
  LONG majorStep() const { return majorStep_; }
  // Moves to the next pixel; returns the change of the minor coordinate
  // (-1, 0 or 1).
  int next() {
    major_ += majorStep_;
    // The remainder of (n - 2 i d) / 2n stays in [0, 2n); |2d| <= 2n, so
    // one correction at most, and only toward the sign of d.
    rem_ -= twoD_;
    --remaining_;
    if (rem_ < 0) {
      rem_ += twoN_;
      ++minor_;
      return 1;
    }
    if (rem_ >= twoN_) {
      rem_ -= twoN_;
      --minor_;
      return -1;
    }
    return 0;
  }

 private:
  bool xMajor_ = true;
  std::int64_t remaining_ = 0;
  LONG major_ = 0;
  LONG majorStep_ = 0;
  LONG minor_ = 0;
  std::int64_t rem_ = 0;
  std::int64_t twoN_ = 0;
  std::int64_t twoD_ = 0;
};

// Ellipses and arcs wider or taller than this are not traced (nothing real
// is that large, and the cost would follow the size).
constexpr int kMaxEllipseExtent = 1 << 15;

// The outline of the integer ellipse through the inclusive box
// (box.left, box.top) .. (box.right - 1, box.bottom - 1), traced the
// midpoint way so that it touches all four sides of the box. Unique pixels;
// empty when the box has no area or is too large. The box may be given in
// any corner order.
std::vector<POINT> ellipseOutline(const RECT& box);
// Every pixel the trace of that outline passes, in the order it passes
// them, some more than once: the outline is these, each once, in row order.
std::vector<POINT> ellipseTrace(const RECT& box);

// Boxes up to this wide and tall also have their outline as rows of bits.
constexpr int kSmallEllipseExtent = 64;

// The pixels of ellipseOutline(box) as rows of bits, for a box no wider or
// taller than kSmallEllipseExtent: bit i of rows[r] is pixel (left + i,
// top + r) of the box with its corners in order. Returns the number of
// rows, or 0 (rows left as they were) for an empty or larger box.
int smallEllipseRows(const RECT& box, std::uint64_t (&rows)[kSmallEllipseExtent]);
// The same rows without a copy, empty for an empty or larger box; valid
// until the next call on this thread.
std::span<const std::uint64_t> smallEllipseRows(const RECT& box);

// Every row of a closed outline, from its leftmost to its rightmost pixel.
std::vector<Span> rowsBetween(std::span<const POINT> outline);

// The outline pixels of the box's ellipse whose angle about the box centre
// ((l + r - 1) / 2, (t + b - 1) / 2), as a real number, lies in the
// counter-clockwise sweep (as seen on the screen, y down) from the ray through
// `start` to the ray through `end`, both rays included, in sweep order (the
// order a pen runs through them). Equal rays give the whole ellipse, and
// `whole` (if given) says so.
std::vector<POINT> arc(const RECT& box, POINT start, POINT end, bool* whole = nullptr);

// Pens wider than this are drawn as this wide: far beyond any surface, and
// it keeps the arithmetic of the corners inside 32 bits.
constexpr int kMaxPenWidth = 1 << 20;

// What a pen of `width` (2 or more) covers along a path through `vertices`,
// limited to `within`, as disjoint spans sorted by row: a width x width
// block at every vertex, reaching width / 2 up and left of it
// ({x - 1, x} x {y - 1, y} for width 2), and a body along every segment (the
// last back to the first too, when `closed`). The body of an axis-aligned
// segment is the band [min, max) along it and
// [c - width / 2, c - width / 2 + width) across it; any other is the
// quadrilateral p + n, q + n, q - w, p - w, where n and w are the two halves
// of the pen's width perpendicular to the segment, each rounded to whole
// pixels, scan-converted like a polygon (spans [ceil(xl), ceil(xr)) on rows
// [ymin, ymax)). A 45-degree width-2 stroke is thus four pixels a row;
// blocks alone would give three.
std::vector<Span> widePath(std::span<const POINT> vertices, bool closed, int width, const RECT& within);

// The inside of a polygon under the alternate (even-odd) rule, sampled at
// integer pixel positions; right and bottom edges stay outside. Only the
// part inside `within` is produced.
std::vector<Span> polygonFill(std::span<const POINT> vertices, const RECT& within);

}  // namespace dlr::gdi::shapes

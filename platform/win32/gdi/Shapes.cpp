#include "Shapes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace dlr::gdi::shapes {

namespace {

bool rowMajorLess(const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// Wide enough for step * delta of 32-bit coordinates, doubled.
using Wide = __int128;

Wide floorDiv(Wide p, Wide q) {
  Wide d = p / q;
  return (p % q != 0 && ((p < 0) != (q < 0))) ? d - 1 : d;
}

}  // namespace

std::vector<POINT> unique(std::vector<POINT> points) {
  // Outlines usually come in order already; then there is nothing to do.
  auto unordered = std::adjacent_find(points.begin(), points.end(),
                                      [](const POINT& a, const POINT& b) { return !rowMajorLess(a, b); });
  if (unordered == points.end()) return points;
  std::sort(points.begin(), points.end(), rowMajorLess);
  points.erase(std::unique(points.begin(), points.end(),
                           [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }),
               points.end());
  return points;
}

LineWalk::LineWalk(POINT from, POINT to, bool includeEnd, const RECT* within) {
  std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
  std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
  std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  xMajor_ = std::llabs(dx) >= std::llabs(dy);
  std::int64_t step = (xMajor_ ? dx : dy) > 0 ? 1 : -1;
  std::int64_t origin = xMajor_ ? from.x : from.y;
  std::int64_t first = 0, last = includeEnd ? n : n - 1;
  if (within) {
    // Steps i whose major coordinate origin + i * step lies in [lo, hi).
    std::int64_t lo = xMajor_ ? within->left : within->top;
    std::int64_t hi = (xMajor_ ? within->right : within->bottom) - 1;
    if (step > 0) {
      first = std::max(first, lo - origin);
      last = std::min(last, hi - origin);
    } else {
      first = std::max(first, origin - hi);
      last = std::min(last, origin - lo);
    }
  }
  if (first > last) return;
  remaining_ = last - first + 1;
  // The minor coordinate at step i is from + roundHalfDown(i * d, n)
  // = from - floor((n - 2 i d) / 2n): start it at step `first` exactly,
  // in 64 bits when the product fits, which it does for all but huge lines.
  const std::int64_t d = xMajor_ ? dy : dx;
  twoN_ = 2 * n;
  twoD_ = 2 * d;
  std::int64_t q = 0;
  if (n <= (std::int64_t{1} << 30)) {
    const std::int64_t num = n - 2 * first * d;
    q = num / twoN_;
    if (num % twoN_ < 0) --q;
    rem_ = num - q * twoN_;
  } else {
    const Wide num = Wide{n} - 2 * Wide{first} * d;
    const Wide wq = floorDiv(num, twoN_);
    q = static_cast<std::int64_t>(wq);
    rem_ = static_cast<std::int64_t>(num - wq * twoN_);
  }
  major_ = static_cast<LONG>(origin + first * step);
  majorStep_ = static_cast<LONG>(step);
  minor_ = static_cast<LONG>((xMajor_ ? from.y : from.x) - q);
}

std::vector<POINT> line(POINT from, POINT to, bool includeEnd, const RECT* within) {
  std::vector<POINT> out;
  LineWalk walk(from, to, includeEnd, within);
  out.reserve(static_cast<std::size_t>(walk.remaining()));
  for (; walk.remaining() > 0; walk.next()) out.push_back(walk.pixel());
  return out;
}

namespace {

// Calls put(x, y) for every pixel of the integer ellipse through the
// inclusive box, some of them more than once.
template <class Put>
void traceEllipse(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Put put) {
  // One step at a time from the middle rows outward, the error term
  // choosing between a step in x, in y or both; the four quadrants are
  // mirrored.
  std::int64_t x0 = left, x1 = right, y0 = top, y1;
  std::int64_t a = x1 - x0, b = bottom - top, b1 = b & 1;
  std::int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  std::int64_t err = dx + dy + b1 * a * a;
  y0 += (b + 1) / 2;
  y1 = y0 - b1;
  a = 8 * a * a;
  b1 = 8 * b * b;
  do {
    put(x1, y0);
    put(x0, y0);
    put(x0, y1);
    put(x1, y1);
    std::int64_t e2 = 2 * err;
    if (e2 <= dy) {
      ++y0;
      --y1;
      dy += a;
      err += dy;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++x0;
      --x1;
      dx += b1;
      err += dx;
    }
  } while (x0 <= x1);
  // A narrow ellipse ends before its tips: finish them as a column.
  while (y0 - y1 <= b) {
    put(x0 - 1, y0);
    put(x1 + 1, y0);
    put(x0 - 1, y1);
    put(x1 + 1, y1);
    ++y0;
    --y1;
  }
}

}  // namespace

std::span<const std::uint64_t> smallEllipseRows(const RECT& box) {
  std::int64_t left = std::min(box.left, box.right), right = std::max(box.left, box.right) - 1;
  std::int64_t top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom) - 1;
  if (right < left || bottom < top) return {};
  if (right - left >= kSmallEllipseExtent || bottom - top >= kSmallEllipseExtent) return {};
  // The last box traced: a dial's hub is drawn at the same place twice a
  // drag step, and its rows are handed out from here without a copy.
  thread_local struct {
    RECT box{0, 0, 0, 0};
    int count = 0;
    std::uint64_t rows[kSmallEllipseExtent];
  } last;
  if (last.count > 0 && last.box.left == box.left && last.box.top == box.top && last.box.right == box.right &&
      last.box.bottom == box.bottom) {
    return {last.rows, static_cast<std::size_t>(last.count)};
  }
  // A bit per pixel puts the outline in row order without sorting it.
  std::uint64_t bits[kSmallEllipseExtent] = {};
  bool inside = true;  // the trace keeps to its box; checked all the same
  traceEllipse(left, top, right, bottom, [&](std::int64_t x, std::int64_t y) {
    if (x < left || x > right || y < top || y > bottom) {
      inside = false;
      return;
    }
    bits[y - top] |= std::uint64_t{1} << (x - left);
  });
  if (!inside) return {};
  const int count = static_cast<int>(bottom - top + 1);
  last.box = box;
  last.count = count;
  std::copy_n(bits, count, last.rows);
  return {last.rows, static_cast<std::size_t>(count)};
}

int smallEllipseRows(const RECT& box, std::uint64_t (&rows)[kSmallEllipseExtent]) {
  std::span<const std::uint64_t> kept = smallEllipseRows(box);
  std::copy(kept.begin(), kept.end(), rows);
  return static_cast<int>(kept.size());
}

std::vector<POINT> ellipseOutline(const RECT& box) {
  std::uint64_t rows[kSmallEllipseExtent];
  if (int count = smallEllipseRows(box, rows)) {
    const LONG left = std::min(box.left, box.right), top = std::min(box.top, box.bottom);
    std::size_t pixels = 0;
    for (int r = 0; r < count; ++r) pixels += static_cast<std::size_t>(std::popcount(rows[r]));
    std::vector<POINT> out;
    out.reserve(pixels);
    for (int r = 0; r < count; ++r) {
      for (std::uint64_t bits = rows[r]; bits != 0; bits &= bits - 1) {
        out.push_back(POINT{left + std::countr_zero(bits), top + r});
      }
    }
    return out;
  }
  return unique(ellipseTrace(box));
}

std::vector<POINT> ellipseTrace(const RECT& box) {
  std::vector<POINT> out;
  std::int64_t left = std::min(box.left, box.right), right = std::max(box.left, box.right) - 1;
  std::int64_t top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom) - 1;
  if (right < left || bottom < top) return out;
  if (right - left >= kMaxEllipseExtent || bottom - top >= kMaxEllipseExtent) return out;
  traceEllipse(left, top, right, bottom, [&out](std::int64_t x, std::int64_t y) {
    out.push_back(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
  });
  return out;
}

std::vector<Span> rowsBetween(std::span<const POINT> outline) {
  std::vector<Span> out;
  // Row-major order puts each row's leftmost pixel first and rightmost last.
  auto add = [&out](const POINT& p) {
    if (out.empty() || out.back().y != p.y) {
      out.push_back(Span{static_cast<int>(p.y), static_cast<int>(p.x), static_cast<int>(p.x) + 1});
    } else {
      out.back().x1 = static_cast<int>(p.x) + 1;
    }
  };
  if (std::is_sorted(outline.begin(), outline.end(), rowMajorLess)) {
    if (!outline.empty()) out.reserve(static_cast<std::size_t>(outline.back().y - outline.front().y) + 1);
    for (const POINT& p : outline) add(p);
  } else {
    for (const POINT& p : unique(std::vector<POINT>(outline.begin(), outline.end()))) add(p);
  }
  return out;
}

std::vector<POINT> arc(const RECT& box, POINT start, POINT end, bool* whole) {
  if (whole) *whole = false;
  std::vector<POINT> outline = ellipseOutline(box);
  if (outline.empty()) return outline;
  double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
  double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
  double cx = (l + r - 1) / 2, cy = (t + b - 1) / 2;
  constexpr double kTurn = 2 * std::numbers::pi;
  // Angle counter-clockwise on the screen: y grows downward, so flip it.
  auto angle = [&](double x, double y) {
    double a = std::atan2(cy - y, x - cx);
    return a < 0 ? a + kTurn : a;
  };
  double from = angle(start.x, start.y);
  double sweep = angle(end.x, end.y) - from;
  if (sweep < 0) sweep += kTurn;
  if (sweep == 0) {
    sweep = kTurn;
    if (whole) *whole = true;
  }
  // Each kept point with its angle past the start ray; a stable sort by it
  // keeps row order between points on the same ray.
  std::vector<std::pair<double, POINT>> kept;
  for (const POINT& p : outline) {
    double d = angle(p.x, p.y) - from;
    if (d < 0) d += kTurn;
    if (d <= sweep) kept.push_back({d, p});
  }
  std::stable_sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<POINT> out;
  out.reserve(kept.size());
  for (const auto& k : kept) out.push_back(k.second);
  return out;
}

namespace {

// Rows y0 .. y1 - 1 of columns x0 .. x1 - 1, cut to `within`.
void addBlock(std::vector<Span>& out, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              const RECT& within) {
  x0 = std::max<std::int64_t>(x0, within.left);
  x1 = std::min<std::int64_t>(x1, within.right);
  y0 = std::max<std::int64_t>(y0, within.top);
  y1 = std::min<std::int64_t>(y1, within.bottom);
  if (x0 >= x1) return;
  for (std::int64_t y = y0; y < y1; ++y) {
    out.push_back(Span{static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1)});
  }
}

// The body of one segment of a wide pen, without the blocks at its ends.
void addBody(std::vector<Span>& out, POINT p, POINT q, int width, const RECT& within) {
  const std::int64_t dx = std::int64_t{q.x} - p.x, dy = std::int64_t{q.y} - p.y;
  const int lo = width / 2;
  if (dy == 0) {
    addBlock(out, std::min(p.x, q.x), std::int64_t{p.y} - lo, std::max(p.x, q.x), std::int64_t{p.y} - lo + width,
             within);
    return;
  }
  if (dx == 0) {
    addBlock(out, std::int64_t{p.x} - lo, std::min(p.y, q.y), std::int64_t{p.x} - lo + width, std::max(p.y, q.y),
             within);
    return;
  }
  // The pen's width projected on each axis, split into the half on the
  // "n" side and the half on the "w" side, each rounded to whole pixels.
  const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
  const double wx = width * std::fabs(static_cast<double>(dy)) / length;
  const double wy = width * std::fabs(static_cast<double>(dx)) / length;
  auto round = [](double v) { return static_cast<LONG>(std::floor(v + 0.5)); };
  LONG n[2] = {round(wx / 2), round(wy / 2)};
  LONG w[2] = {round((wx + 1) / 2), round((wy + 1) / 2)};
  if (dx < 0) {
    n[1] = -n[1];
    w[1] = -w[1];
  }
  if (dy < 0) {
    const LONG n0 = n[0];
    n[0] = -w[0];
    w[0] = -n0;
    std::swap(n[1], w[1]);
  }
  const POINT corners[] = {
      {p.x + n[0], p.y - n[1]}, {q.x + n[0], q.y - n[1]}, {q.x - w[0], q.y + w[1]}, {p.x - w[0], p.y + w[1]}};
  std::vector<Span> body = polygonFill(corners, within);
  out.insert(out.end(), body.begin(), body.end());
}

// The union of spans as disjoint spans, row by row, left to right.
std::vector<Span> mergeSpans(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  std::vector<Span> out;
  for (const Span& s : spans) {
    if (!out.empty() && out.back().y == s.y && s.x0 <= out.back().x1) {
      out.back().x1 = std::max(out.back().x1, s.x1);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace

std::vector<Span> widePath(std::span<const POINT> vertices, bool closed, int width, const RECT& within) {
  std::vector<Span> parts;
  if (vertices.empty()) return parts;
  width = std::clamp(width, 2, kMaxPenWidth);
  const int lo = width / 2;
  for (const POINT& v : vertices) {
    addBlock(parts, std::int64_t{v.x} - lo, std::int64_t{v.y} - lo, std::int64_t{v.x} - lo + width,
             std::int64_t{v.y} - lo + width, within);
  }
  const std::size_t n = vertices.size();
  const std::size_t segments = closed && n > 2 ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) addBody(parts, vertices[i], vertices[(i + 1) % n], width, within);
  return mergeSpans(std::move(parts));
}

std::vector<Span> polygonFill(std::span<const POINT> vertices, const RECT& within) {
  std::vector<Span> out;
  if (vertices.size() < 3) return out;
  LONG top = vertices[0].y, bottom = vertices[0].y;
  for (const POINT& p : vertices) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  top = std::max(top, within.top);
  bottom = std::min(bottom, within.bottom);
  std::vector<double> crossings;
  for (LONG y = top; y < bottom; ++y) {
    crossings.clear();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const POINT& p = vertices[i];
      const POINT& q = vertices[(i + 1) % vertices.size()];
      if (p.y == q.y) continue;
      LONG y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
      if (y < y0 || y >= y1) continue;
      crossings.push_back(p.x + static_cast<double>(y - p.y) * (static_cast<double>(q.x) - p.x) /
                                    (static_cast<double>(q.y) - p.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      double x0 = std::max<double>(std::ceil(crossings[i]), within.left);
      double x1 = std::min<double>(std::ceil(crossings[i + 1]), within.right);
      if (x0 < x1) out.push_back(Span{static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1)});
    }
  }
  return out;
}

}  // namespace dlr::gdi::shapes

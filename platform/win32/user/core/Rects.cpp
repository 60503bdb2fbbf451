// Rectangle helpers of the window system. Arithmetic wraps like 32-bit
// integers instead of overflowing.
#include <algorithm>
#include <cstdint>

#include <win32/user.h>

namespace {

// The callers add in 64 bits, so the sum itself cannot overflow; this keeps its low 32 bits.
// 0x7FFFFFFF + 1 becomes -2147483648.
LONG wrap(std::int64_t v) { return static_cast<LONG>(static_cast<std::uint32_t>(v)); }

// Zero width or height and reversed edges all count as empty: {5, 5, 5, 9} is.
bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
  if (!lprc) return FALSE;
  *lprc = RECT{0, 0, 0, 0};
  return TRUE;
}

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

// Negative amounts shrink, with no stop at zero: {0, 0, 10, 10} by -6 becomes {6, 6, 4, 4}, which
// isEmpty reports as empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  *lprc = RECT{wrap(std::int64_t{lprc->left} - dx), wrap(std::int64_t{lprc->top} - dy),
               wrap(std::int64_t{lprc->right} + dx), wrap(std::int64_t{lprc->bottom} + dy)};
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  *lprc = RECT{wrap(std::int64_t{lprc->left} + dx), wrap(std::int64_t{lprc->top} + dy),
               wrap(std::int64_t{lprc->right} + dx), wrap(std::int64_t{lprc->bottom} + dy)};
  return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) { return !lprc || isEmpty(*lprc); }

// Compares edges, so two empty rectangles at different places are not equal.
BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// The right and bottom edges lie outside: {0, 0, 10, 10} holds (9, 9) but not (10, 10), so
// adjacent rectangles share no point.
BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  if (!lprc) return FALSE;
  return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst || !a || !b) return FALSE;
  // Built in a local first, so lprcDst may be one of the sources. Rectangles that merely touch
  // give left == right here and so count as not meeting.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (isEmpty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* a, const RECT* b) {
  if (!lprcDst || !a || !b) return FALSE;
  // An empty rectangle adds nothing.
  bool ea = isEmpty(*a), eb = isEmpty(*b);
  if (ea && eb) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // The other rectangle is copied alone, because the minimum and maximum with an empty {0, 0, 0,
  // 0} would stretch the result to the origin.
  if (ea) {
    *lprcDst = *b;
  } else if (eb) {
    *lprcDst = *a;
  } else {
    *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

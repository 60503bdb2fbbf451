// CPoint, CSize and CRect: the framework's forms of POINT, SIZE and RECT.
// Pure arithmetic; nothing here calls the system.
#pragma once

#include <afx/AfxDefs.h>

// Adds no data and no virtual functions to the plain struct, and the same holds for CPoint and
// CRect. The operators take plain SIZE, POINT and RECT, so an object passed to them loses nothing
// when cut down to its base.
class CSize : public tagSIZE {
 public:
  CSize() : tagSIZE{0, 0} {}
  CSize(int initCX, int initCY) : tagSIZE{initCX, initCY} {}
  CSize(SIZE initSize) : tagSIZE(initSize) {}  // NOLINT(google-explicit-constructor)
  explicit CSize(POINT initPt) : tagSIZE{initPt.x, initPt.y} {}
  // Low word cx, high word cy, both signed.
  explicit CSize(DWORD dwSize) : tagSIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

  bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const { return !(*this == size); }
  // Gives no result, as do the compound operators of CPoint and CRect, so it cannot be chained or
  // used inside a larger expression.
  void operator+=(SIZE size) {
    cx += size.cx;
    cy += size.cy;
  }
  void operator-=(SIZE size) {
    cx -= size.cx;
    cy -= size.cy;
  }
  CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

// The operand's type picks the meaning of an operator: a size moves the point, while subtracting
// another point measures the distance between them.
class CPoint : public tagPOINT {
 public:
  CPoint() : tagPOINT{0, 0} {}
  CPoint(int initX, int initY) : tagPOINT{initX, initY} {}
  CPoint(POINT initPt) : tagPOINT(initPt) {}  // NOLINT(google-explicit-constructor)
  explicit CPoint(SIZE initSize) : tagPOINT{initSize.cx, initSize.cy} {}
  // Low word x, high word y, both signed (as packed in a message).
  explicit CPoint(DWORD dwPoint) : tagPOINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

  // The other Offset forms and the compound operators end here, the subtracting ones by negating
  // both amounts first.
  void Offset(int xOffset, int yOffset) {
    x += xOffset;
    y += yOffset;
  }
  void Offset(POINT point) { Offset(point.x, point.y); }
  void Offset(SIZE size) { Offset(size.cx, size.cy); }

  bool operator==(POINT point) const { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const { return !(*this == point); }
  void operator+=(SIZE size) { Offset(size); }
  void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) { Offset(point); }
  void operator-=(POINT point) { Offset(-point.x, -point.y); }
  CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
  // The displacement from the argument to this point: (10, 7) - (4, 2) gives the size (6, 5), and
  // adding that to (4, 2) leads back to (10, 7).
  CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

// Edges: left and top are inside, right and bottom outside.
class CRect : public tagRECT {
 public:
  CRect() : tagRECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
  CRect(const RECT& srcRect) : tagRECT(srcRect) {}  // NOLINT(google-explicit-constructor)
  explicit CRect(LPCRECT lpSrcRect) : tagRECT(lpSrcRect != nullptr ? *lpSrcRect : RECT{0, 0, 0, 0}) {}
  // Point (10, 20) with size (30, 40) gives the edges 10, 20, 40, 60, so Width() and Height()
  // return the size unchanged.
  CRect(POINT point, SIZE size) : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative when the edges are crossed; nothing here swaps them first.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Truncates toward zero, like the integer division it is.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  // Both conversions hand out this object's own address, not a copy: a call that writes through
  // the pointer changes this rectangle, and the pointer is good only while the object lives.
  operator LPRECT() { return this; }         // NOLINT(google-explicit-constructor)
  operator LPCRECT() const { return this; }  // NOLINT(google-explicit-constructor)

  // Crossed edges count as empty too. A rectangle 5, 5, 5, 9 is empty but not null, since
  // IsRectNull wants four zeros.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }

  // Takes edges, not a width and height, and stores them in the order given even when they are
  // crossed.
  void SetRect(int x1, int y1, int x2, int y2) {
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
  }
  void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT lpSrcRect) {
    // Null leaves the old edges in place, unlike the pointer constructor, which turns null into
    // zeros.
    if (lpSrcRect != nullptr) *static_cast<RECT*>(this) = *lpSrcRect;
  }
  // Compares edges, not areas, so two empty rectangles at different places are unequal. Null
  // equals nothing.
  BOOL EqualRect(LPCRECT lpRect) const {
    return lpRect != nullptr && left == lpRect->left && top == lpRect->top && right == lpRect->right &&
           bottom == lpRect->bottom;
  }

  // Grows each side outward by the amounts given (negative amounts shrink).
  void InflateRect(int x, int y) { InflateRect(x, y, x, y); }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  // The four fields are read as amounts for each side, not as the edges of a rectangle.
  void InflateRect(LPCRECT lpRect) {
    if (lpRect != nullptr) InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  // The other inflate and deflate forms end here. Nothing stops the edges from crossing: 10, 10,
  // 20, 20 deflated by 6 each way becomes 16, 16, 14, 14, which IsRectEmpty reports as empty.
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  // Takes x from both the left and the right, so the width drops by twice x.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

  void OffsetRect(int x, int y) {
    left += x;
    right += x;
    top += y;
    bottom += y;
  }
  void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
  void NormalizeRect();

  // The overlap of two rectangles; empty (all zero) when they do not meet.
  BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2);
  // The smallest rectangle holding both; an empty one counts as absent.
  BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2);

  bool operator==(const RECT& rect) const { return EqualRect(&rect); }
  bool operator!=(const RECT& rect) const { return !EqualRect(&rect); }
  void operator+=(POINT point) { OffsetRect(point); }
  void operator-=(POINT point) { OffsetRect(-point.x, -point.y); }
  void operator+=(SIZE size) { OffsetRect(size); }
  void operator-=(SIZE size) { OffsetRect(-size.cx, -size.cy); }
  // This rectangle is both a source and the destination, here and in the union below, so those two
  // methods must read the edges they need before overwriting them. The BOOL result is dropped;
  // IsRectEmpty tells afterwards whether anything is left.
  void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
  void operator|=(const RECT& rect) { UnionRect(this, &rect); }
  CRect operator+(POINT point) const {
    CRect rect(*this);
    rect.OffsetRect(point);
    return rect;
  }
  CRect operator-(POINT point) const {
    CRect rect(*this);
    rect.OffsetRect(-point.x, -point.y);
    return rect;
  }
  // Works into a fresh rectangle, so neither operand changes.
  CRect operator&(const RECT& rect2) const {
    CRect rect;
    rect.IntersectRect(this, &rect2);
    return rect;
  }
  CRect operator|(const RECT& rect2) const {
    CRect rect;
    rect.UnionRect(this, &rect2);
    return rect;
  }
};

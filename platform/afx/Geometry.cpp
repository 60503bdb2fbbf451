#include <afx/Geometry.h>

#include <algorithm>
#include <utility>

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

BOOL CRect::IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) {
  if (lpRect1 == nullptr || lpRect2 == nullptr) {
    SetRectEmpty();
    return FALSE;
  }
  CRect a(*lpRect1);
  CRect b(*lpRect2);
  // For example, (0,0,10,10) and (5,5,20,20) give (5,5,10,10). Disjoint inputs give crossed edges,
  // which count as empty.
  CRect result(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
  if (a.IsRectEmpty() || b.IsRectEmpty() || result.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  *this = result;
  return TRUE;
}

BOOL CRect::UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) {
  CRect a(lpRect1);
  CRect b(lpRect2);
  if (a.IsRectEmpty()) {
    if (b.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = b;
    return TRUE;
  }
  if (b.IsRectEmpty()) {
    *this = a;
    return TRUE;
  }
  *this =
      CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
  return TRUE;
}

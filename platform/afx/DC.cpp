#include <afx/DC.h>

#include <memory>

#include <afx/Brush.h>
#include <afx/Font.h>
#include <afx/GdiObject.h>
#include <afx/Pen.h>
#include "FrameworkState.h"

using dlr::afx::FrameworkState;
using dlr::afx::state;

namespace dlr::afx {
CDC* dcFromHandle(HDC hDC) { return CDC::FromHandle(hDC); }
}  // namespace dlr::afx

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL) {}

CDC::~CDC() {
  if (m_hDC == NULL) return;
  // Detaching first takes the handle out of the map, so no entry is left pointing at a destroyed
  // wrapper.
  HDC hDC = Detach();
  // A window's DC goes back to its window; one made by CreateCompatibleDC
  // is not a window's, so it is deleted.
  if (!::ReleaseDC(::WindowFromDC(hDC), hDC)) ::DeleteDC(hDC);
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
  if (hDC == NULL) return NULL;
  FrameworkState* st = state();
  if (st == nullptr) return NULL;
  // The lambda fills in the handles directly instead of calling Attach, which would register the
  // new wrapper as the permanent one.
  return st->dcs().fromHandle(hDC, st->depth(), [hDC] {
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = hDC;
    return dc;
  });
}

void PASCAL CDC::DeleteTempMap() {
  if (FrameworkState* st = state()) st->dcs().deleteTemporaries(-1);
}

BOOL CDC::Attach(HDC hDC) {
  // An object that already holds a DC refuses another, since overwriting the handle would lose the
  // first one.
  if (hDC == NULL || m_hDC != NULL) return FALSE;
  FrameworkState* st = state();
  if (st == nullptr || !st->dcs().setPermanent(hDC, this)) return FALSE;
  // The handles are set only after the map took the entry, so a failed Attach leaves the object
  // empty.
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

// Ownership passes to the caller, who must release or delete the returned handle. On an empty
// object this returns NULL.
HDC CDC::Detach() {
  HDC hDC = m_hDC;
  if (hDC != NULL) {
    if (FrameworkState* st = state()) st->dcs().removePermanent(hDC, this);
  }
  m_hDC = m_hAttribDC = NULL;
  return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC != NULL ? pDC->m_hDC : NULL)); }

BOOL CDC::DeleteDC() {
  if (m_hDC == NULL) return FALSE;
  // Detach runs before the delete, so the destructor later finds nothing to free.
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }

// A positive number names a state returned by SaveDC; a negative one counts back, so -1 restores
// the latest save.
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ hObject = ::GetStockObject(nIndex);
  if (hObject == NULL) return NULL;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

CPen* CDC::SelectObject(CPen* pPen) {
  // Null leaves the current pen selected, and the NULL result then means that nothing changed.
  if (pPen == NULL) return NULL;
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  if (pBrush == NULL) return NULL;
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont) {
  if (pFont == NULL) return NULL;
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject)));
}

// The general form suits bitmaps and other objects. For a region, GDI returns a complexity code
// instead of the previous object, so that result is not a usable wrapper.
CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  if (pObject == NULL) return NULL;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetROP2() const { return ::GetROP2(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }

CPoint CDC::MoveTo(int x, int y) {
  // Starts at zero, so a failed move reports (0, 0) rather than stray values.
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Ellipse(LPCRECT lpRect) {
  return lpRect != NULL ? Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

// The first four values bound the ellipse. The last two points only set the directions from its
// centre where the arc starts and ends, so they need not lie on the curve.
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
  if (lpRect == NULL) return FALSE;
  return Arc(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Rectangle(LPCRECT lpRect) {
  return lpRect != NULL ? Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

// Returns the colour really set, which may be only the nearest the device has, or CLR_INVALID on
// failure, for instance outside the clipping region.
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, pBrush != NULL ? static_cast<HBRUSH>(pBrush->m_hObject) : NULL);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }

int CDC::ExcludeClipRect(LPCRECT lpRect) {
  return lpRect != NULL ? ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : ERROR;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
  // A failed measurement returns this zero size.
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
  return CSize(size);
}

// The string's own length is passed, so the text is not measured up to a terminator.
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

// With DT_CALCRECT the call draws nothing and resizes lpRect to fit the text, so the rectangle is
// also an output. A count of -1 takes the text up to its terminator.
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}

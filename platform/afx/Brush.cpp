/*
 * Creates solid brushes and wraps them; creation succeeds only when Attach accepts the new handle.
 */
#include <afx/Brush.h>

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return fromHandleAs<CBrush>(hBrush); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
  HBRUSH hBrush = ::CreateSolidBrush(crColor);
  if (hBrush == NULL) return FALSE;
  // A brush the wrapper refused has no owner, so it is deleted here.
  if (!Attach(hBrush)) {
    ::DeleteObject(hBrush);
    return FALSE;
  }
  return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }

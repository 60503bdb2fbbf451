/*
 * Creates GDI pens and ties each to its wrapper object through Attach.
 */
#include <afx/Pen.h>

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

CPen* PASCAL CPen::FromHandle(HPEN hPen) { return fromHandleAs<CPen>(hPen); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  HPEN hPen = ::CreatePen(nPenStyle, nWidth, crColor);
  if (hPen == NULL) return FALSE;
  // A pen that no object took has no owner to delete it later, so it goes at once.
  if (!Attach(hPen)) {
    ::DeleteObject(hPen);
    return FALSE;
  }
  return TRUE;
}

int CPen::GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }

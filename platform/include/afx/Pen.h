// CPen: a pen of the system's graphics.
#pragma once

#include <afx/GdiObject.h>

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // Holds no pen when the system cannot make it.
  CPen(int nPenStyle, int nWidth, COLORREF crColor);

  static CPen* PASCAL FromHandle(HPEN hPen);
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
  int GetLogPen(LOGPEN* pLogPen) const;
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT(google-explicit-constructor)
};

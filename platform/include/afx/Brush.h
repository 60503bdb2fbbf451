// CBrush: a brush of the system's graphics.
#pragma once

#include <afx/GdiObject.h>

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // A solid brush; holds none when the system cannot make it.
  explicit CBrush(COLORREF crColor);

  static CBrush* PASCAL FromHandle(HBRUSH hBrush);
  BOOL CreateSolidBrush(COLORREF crColor);
  int GetLogBrush(LOGBRUSH* pLogBrush) const;
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT(google-explicit-constructor)
};

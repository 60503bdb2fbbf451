// CRgn: a region of the system's graphics, as the window calls take it.
#pragma once

#include <afx/GdiObject.h>

class CRgn : public CGdiObject {
 public:
  CRgn() = default;

  static CRgn* PASCAL FromHandle(HRGN hRgn) { return fromHandleAs<CRgn>(hRgn); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT(google-explicit-constructor)
};

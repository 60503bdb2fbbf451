// CWindowDC: a DC of a whole window, frame included, for the object's
// lifetime.
#pragma once

#include <afx/DC.h>

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

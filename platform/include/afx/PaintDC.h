// CPaintDC: the paint device context of a window, from BeginPaint in the
// constructor to EndPaint in the destructor. Holds no DC (GetSafeHdc()
// null) when the window cannot paint.
#pragma once

#include <afx/DC.h>

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

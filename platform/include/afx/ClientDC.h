// CClientDC: a window's client-area DC for the object's lifetime.
#pragma once

#include <afx/DC.h>

class CClientDC : public CDC {
 public:
  // A null window: the screen's DC.
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

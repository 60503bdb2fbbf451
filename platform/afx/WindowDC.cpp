/*
 * Holds a window's DC, or the screen's for a null window, and releases it on destruction.
 */
#include <afx/WindowDC.h>

#include <afx/Wnd.h>

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != NULL ? pWnd->m_hWnd : NULL) {
  HDC hDC = ::GetWindowDC(m_hWnd);
  if (hDC != NULL && !Attach(hDC)) ::ReleaseDC(m_hWnd, hDC);
}

CWindowDC::~CWindowDC() {
  if (m_hDC != NULL) ::ReleaseDC(m_hWnd, Detach());
}

/*
 * Holds a window's client DC for the object's lifetime; a null window gives the screen's DC.
 */
#include <afx/ClientDC.h>

#include <afx/Wnd.h>

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != NULL ? pWnd->m_hWnd : NULL) {
  HDC hDC = ::GetDC(m_hWnd);
  if (hDC != NULL && !Attach(hDC)) ::ReleaseDC(m_hWnd, hDC);
}

CClientDC::~CClientDC() {
  // Detach clears m_hDC, so the base destructor does not release it again.
  if (m_hDC != NULL) ::ReleaseDC(m_hWnd, Detach());
}

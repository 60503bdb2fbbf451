/*
 * Brackets painting: the constructor begins it, and the destructor ends it while a DC is still
 * attached.
 */
#include <afx/PaintDC.h>

#include <afx/Wnd.h>

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd != NULL ? pWnd->m_hWnd : NULL) {
  HDC hDC = ::BeginPaint(m_hWnd, &m_ps);
  if (hDC != NULL && !Attach(hDC)) ::EndPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
  if (m_hDC == NULL) return;
  ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

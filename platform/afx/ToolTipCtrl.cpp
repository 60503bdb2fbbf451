/*
 * Drives the system's tooltip control. A tool is known by a pair of window and id, which
 * fillToolInfo builds in one place, so that adding, changing and deleting name the same tool.
 * Create has to come first: without a window the other calls do nothing or return zero.
 */
#include <afx/ToolTipCtrl.h>

#include <afx/Afx.h>

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CreateEx(0, TOOLTIPS_CLASSA, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, pParentWnd != NULL ? pParentWnd->m_hWnd : NULL, NULL);
}

// Starts from a zeroed structure, so the rectangle and text stay empty unless the caller sets them
// afterwards. An id of 0 selects the window as a whole, any other id a tool inside it.
void CToolTipCtrl::fillToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  ti = TOOLINFOA{};
  ti.cbSize = sizeof(TOOLINFOA);
  HWND hWndTool = pWnd != NULL ? pWnd->m_hWnd : NULL;
  if (nIDTool == 0) {
    // The tool is the window itself, known to its parent by its handle.
    ti.hwnd = ::GetParent(hWndTool);
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(hWndTool);
  } else {
    ti.hwnd = hWndTool;
    ti.uId = nIDTool;
  }
  ti.hinst = AfxGetResourceHandle();
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (m_hWnd == NULL || pWnd == NULL) return FALSE;
  TOOLINFOA ti;
  fillToolInfo(ti, pWnd, nIDTool);
  if (lpRectTool != NULL) ti.rect = *lpRectTool;
  // The cast is needed because the structure serves reading and writing alike; adding a tool just
  // reads the text.
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  // A null window would give a key that names no tool, so nothing is sent.
  if (m_hWnd == NULL || pWnd == NULL) return;
  TOOLINFOA ti;
  fillToolInfo(ti, pWnd, nIDTool);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  if (m_hWnd == NULL || pWnd == NULL) return;
  TOOLINFOA ti;
  fillToolInfo(ti, pWnd, nIDTool);
  ti.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
  if (m_hWnd == NULL || lpMsg == NULL) return;
  SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::Activate(BOOL bActivate) {
  if (m_hWnd != NULL) SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate));
}

int CToolTipCtrl::GetToolCount() const {
  return m_hWnd != NULL ? static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)) : 0;
}

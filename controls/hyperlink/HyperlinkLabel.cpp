#include "hyperlink/HyperlinkLabel.h"

#include "hyperlink/LinkCommand.h"

using namespace dlr::hyperlink;

namespace {

// The tooltip's one tool: the whole label.
constexpr UINT_PTR kToolId = 1;
// The hand cursor among the help viewer's resources.
constexpr WORD kHandCursorId = 106;
// An open result above this is success.
constexpr INT_PTR kLastOpenError = 32;
constexpr UINT kHoverRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

}  // namespace

BEGIN_MESSAGE_MAP(CHyperlinkLabel, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_KEYDOWN()
ON_WM_PAINT()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETACCINFO, OnGetAccInfo)
END_MESSAGE_MAP()

CHyperlinkLabel::CHyperlinkLabel()
    : m_crLink(RGB(0, 0, 238)),
      m_crVisited(RGB(85, 26, 139)),
      m_crHover(::GetSysColor(COLOR_HIGHLIGHT)),
      m_bOverControl(FALSE),
      m_bVisited(FALSE),
      m_bUnderline(TRUE),
      m_bFitToText(TRUE),
      m_hLinkCursor(NULL) {}

CHyperlinkLabel::~CHyperlinkLabel() {
  m_font.DeleteObject();
  if (m_hLinkCursor != NULL) {
    ::DestroyCursor(m_hLinkCursor);
    m_hLinkCursor = NULL;
  }
}

// ---- Settings ---------------------------------------------------------------

void CHyperlinkLabel::SetUrl(CString strUrl) {
  m_strUrl = strUrl;
  if (::IsWindow(m_hWnd)) {
    FitToText();
    m_toolTip.UpdateTipText(strUrl, this, kToolId);
  }
}

CString CHyperlinkLabel::GetUrl() const { return m_strUrl; }

void CHyperlinkLabel::SetColors(COLORREF crLink, COLORREF crVisited, COLORREF crHover) {
  m_crLink = crLink;
  m_crVisited = crVisited;
  m_crHover = crHover == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_HIGHLIGHT) : crHover;
  if (::IsWindow(m_hWnd)) InvalidateRect(NULL, TRUE);
}

COLORREF CHyperlinkLabel::GetLinkColor() const { return m_crLink; }
COLORREF CHyperlinkLabel::GetVisitedColor() const { return m_crVisited; }
COLORREF CHyperlinkLabel::GetHoverColor() const { return m_crHover; }

void CHyperlinkLabel::SetVisited(BOOL bVisited) {
  m_bVisited = bVisited;
  if (::IsWindow(m_hWnd)) InvalidateRect(NULL, TRUE);
}

BOOL CHyperlinkLabel::GetVisited() const { return m_bVisited; }

void CHyperlinkLabel::SetLinkCursor(HCURSOR hCursor) {
  // The cursor held before is dropped, not destroyed: it may be the caller's.
  m_hLinkCursor = hCursor;
  if (m_hLinkCursor == NULL) LoadHandCursor();
}

HCURSOR CHyperlinkLabel::GetLinkCursor() const { return m_hLinkCursor; }

void CHyperlinkLabel::SetUnderline(BOOL bUnderline) {
  m_bUnderline = bUnderline;
  if (!::IsWindow(m_hWnd)) return;
  ApplyUnderlineFont();
  InvalidateRect(NULL, TRUE);
}

BOOL CHyperlinkLabel::GetUnderline() const { return m_bUnderline; }

void CHyperlinkLabel::SetFitToText(BOOL bFitToText) {
  m_bFitToText = bFitToText;
  if (::IsWindow(m_hWnd)) FitToText();
}

BOOL CHyperlinkLabel::GetFitToText() const { return m_bFitToText; }

void CHyperlinkLabel::GetControlLogFont(LOGFONT* pLogFont) {
  *pLogFont = LOGFONT{};
  auto hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (hFont != NULL && ::GetObjectA(hFont, sizeof(LOGFONT), pLogFont) == sizeof(LOGFONT)) return;
  // No font of its own: a static then draws with the system font, so the
  // label underlines that one.
  ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof(LOGFONT), pLogFont);
}

void CHyperlinkLabel::ApplyUnderlineFont() {
  // The description is read before the old font goes: it may be that font.
  LOGFONT lf;
  GetControlLogFont(&lf);
  lf.lfUnderline = static_cast<BYTE>(m_bUnderline ? TRUE : FALSE);
  m_font.DeleteObject();
  m_font.Attach(::CreateFontIndirectA(&lf));
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
}

// ---- Attachment -------------------------------------------------------------

void CHyperlinkLabel::PreSubclassWindow() {
  // Without SS_NOTIFY the static sends no click notices.
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() | SS_NOTIFY));

  if (m_strUrl.IsEmpty()) GetWindowText(m_strUrl);
  CString strText;
  GetWindowText(strText);
  if (strText.IsEmpty()) SetWindowText(m_strUrl);

  ApplyUnderlineFont();
  FitToText();
  LoadHandCursor();

  // Neither result matters: without a tooltip the label still works.
  m_toolTip.Create(this, 0);
  CRect rect;
  GetClientRect(rect);
  m_toolTip.AddTool(this, m_strUrl, rect, kToolId);

  CStatic::PreSubclassWindow();
}

BOOL CHyperlinkLabel::PreTranslateMessage(MSG* pMsg) {
  m_toolTip.RelayEvent(pMsg);
  return CStatic::PreTranslateMessage(pMsg);
}

// ---- Look -------------------------------------------------------------------

HBRUSH CHyperlinkLabel::CtlColor(CDC* pDC, UINT /*nCtlColor*/) {
  // A paint after the capture went elsewhere unnoticed shows the link again.
  LeaveHoverWithoutCapture();
  if (pDC != NULL) {
    if (m_bOverControl) {
      pDC->SetTextColor(m_crHover);
    } else if (m_bVisited) {
      pDC->SetTextColor(m_crVisited);
    } else {
      pDC->SetTextColor(m_crLink);
    }
    pDC->SetBkMode(TRANSPARENT);
  }
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CHyperlinkLabel::OnMouseMove(UINT /*nFlags*/, CPoint point) {
  Default();
  // Hovering without the capture (it was taken away unnoticed): the move
  // counts as the first one over the label, which takes the capture again.
  LeaveHoverWithoutCapture();
  if (!m_bOverControl) {
    m_bOverControl = TRUE;
    // The capture brings the move that takes the pointer out. Taken before
    // the redraw, so that the paint finds the label holding it.
    SetCapture();
    RedrawWindow(NULL, NULL, kHoverRedraw);
    return;
  }
  CRect rect;
  GetClientRect(rect);
  if (rect.PtInRect(point)) return;
  m_bOverControl = FALSE;
  ::ReleaseCapture();
  RedrawWindow(NULL, NULL, kHoverRedraw);
}

// The capture went elsewhere: another window took it, or it was released
// (a modal box disables the dialog, for one). Without it no move outside
// would ever end the hover, so it ends here.
LRESULT CHyperlinkLabel::OnCaptureChanged(WPARAM /*wParam*/, LPARAM lParam) {
  if (m_bOverControl && reinterpret_cast<HWND>(lParam) != m_hWnd) {
    m_bOverControl = FALSE;
    if (::IsWindowVisible(m_hWnd)) RedrawWindow(NULL, NULL, kHoverRedraw);
  }
  return Default();
}

void CHyperlinkLabel::LeaveHoverWithoutCapture() {
  if (m_bOverControl && ::GetCapture() != m_hWnd) m_bOverControl = FALSE;
}

BOOL CHyperlinkLabel::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/) {
  if (m_hLinkCursor == NULL) return FALSE;
  ::SetCursor(m_hLinkCursor);
  return TRUE;
}

void CHyperlinkLabel::FitToText() {
  if (!::IsWindow(m_hWnd) || !m_bFitToText) return;

  CRect rect;
  GetWindowRect(rect);
  CWnd* pParent = GetParent();
  if (pParent != NULL) pParent->ScreenToClient(rect);

  const SIZE extent = TextExtent();

  const DWORD dwStyle = GetStyle();
  if (dwStyle & SS_CENTERIMAGE) {
    const int t = (rect.bottom - rect.top - extent.cy) / 2;
    rect.InflateRect(0, -t);
  } else {
    rect.bottom = rect.top + extent.cy;
  }
  if (dwStyle & SS_CENTER) {
    const int t = (rect.right - rect.left - extent.cx) / 2;
    rect.InflateRect(-t, 0);
  } else if (dwStyle & SS_RIGHT) {
    rect.left = rect.right - extent.cx;
  } else {
    rect.right = rect.left + extent.cx;
  }
  SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

void CHyperlinkLabel::LoadHandCursor() {
  if (m_hLinkCursor != NULL) return;
  CString strPath;
  const UINT n = ::GetWindowsDirectoryA(strPath.GetBuffer(MAX_PATH), MAX_PATH);
  strPath.ReleaseBuffer(n < MAX_PATH ? static_cast<int>(n) : 0);
  if (strPath.IsEmpty()) return;  // no Windows directory: no cursor of our own
  strPath += "\\winhlp32.exe";
  HMODULE hModule = ::LoadLibraryA(strPath);
  if (hModule == NULL) return;
  HCURSOR hHand = ::LoadCursorA(hModule, MAKEINTRESOURCEA(kHandCursorId));
  // The module's cursor goes with the module: keep a copy of our own.
  if (hHand != NULL) m_hLinkCursor = ::CopyIcon(hHand);
  ::FreeLibrary(hModule);
}

// ---- Keyboard -------------------------------------------------------------------

// The cue is drawn over a fresh paint of the whole label, so each change of
// the focus repaints it.
void CHyperlinkLabel::OnSetFocus(CWnd* pOldWnd) {
  CStatic::OnSetFocus(pOldWnd);
  InvalidateRect(NULL, TRUE);
}

void CHyperlinkLabel::OnKillFocus(CWnd* pNewWnd) {
  CStatic::OnKillFocus(pNewWnd);
  InvalidateRect(NULL, TRUE);
}

// Enter is the dialog's default button unless the focused control asks for
// it; the label does, as a button would take it.
LRESULT CHyperlinkLabel::OnGetDlgCode(WPARAM /*wParam*/, LPARAM lParam) {
  LRESULT code = Default();
  const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
  if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
  return code;
}

void CHyperlinkLabel::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  constexpr UINT kRepeat = 0x4000;  // the key was down already: an auto-repeat
  if ((nChar != VK_RETURN && nChar != VK_SPACE) || (nFlags & kRepeat) != 0) {
    CStatic::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  // The notice a click sends, so the key takes the click's whole way.
  CWnd* pParent = GetParent();
  if (pParent != NULL) {
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), STN_CLICKED),
                         reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CHyperlinkLabel::OnPaint() {
  const bool focused = ::GetFocus() == m_hWnd;
  // The cue inverts what lies under it: the whole label is painted anew.
  if (focused) InvalidateRect(NULL, TRUE);
  Default();
  if (!focused) return;
  CRect rect = TextRect();
  CDC* pDC = GetDC();
  if (pDC == NULL) return;
  pDC->DrawFocusRect(&rect);
  ReleaseDC(pDC);
}

// A static draws a new text at once, over the cue: a focused label paints
// again.
LRESULT CHyperlinkLabel::OnSetText(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  LRESULT result = Default();
  if (::GetFocus() == m_hWnd) InvalidateRect(NULL, TRUE);
  return result;
}

// The label's text as its own font measures it; nothing without a DC.
SIZE CHyperlinkLabel::TextExtent() {
  CString strText;
  GetWindowText(strText);
  SIZE extent{0, 0};
  CDC* pDC = GetDC();
  if (pDC != NULL) {
    CFont* pOldFont = m_font.m_hObject != NULL ? pDC->SelectObject(&m_font) : NULL;
    ::GetTextExtentPoint32A(pDC->m_hDC, strText, strText.GetLength(), &extent);
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
    ReleaseDC(pDC);
  }
  return extent;
}

CRect CHyperlinkLabel::TextRect() {
  CRect client;
  GetClientRect(client);
  const SIZE extent = TextExtent();
  // Placed as the static places it; a text wider or taller than the label
  // is cut at its edges.
  const DWORD dwStyle = GetStyle();
  CRect rect(client.left, client.top, client.left + extent.cx, client.top + extent.cy);
  if (dwStyle & SS_CENTER) {
    rect.OffsetRect((client.Width() - extent.cx) / 2, 0);
  } else if (dwStyle & SS_RIGHT) {
    rect.OffsetRect(client.Width() - extent.cx, 0);
  }
  if (dwStyle & SS_CENTERIMAGE) rect.OffsetRect(0, (client.Height() - extent.cy) / 2);
  rect &= client;
  return rect;
}

// ---- Opening the target -------------------------------------------------------

LRESULT CHyperlinkLabel::OnGetAccInfo(WPARAM /*wParam*/, LPARAM lParam) {
  auto* pInfo = reinterpret_cast<ACCINFO*>(lParam);
  if (pInfo == NULL || pInfo->cbSize < sizeof(ACCINFO)) return FALSE;
  pInfo->role = ACCROLE_LINK;
  if (pInfo->pszTarget != NULL && pInfo->cchTarget > 0) {
    // The target a click opens: without one set, the label's text.
    CString strTarget = GetUrl();
    if (strTarget.IsEmpty()) GetWindowText(strTarget);
    lstrcpynA(pInfo->pszTarget, strTarget, pInfo->cchTarget);
  }
  return TRUE;
}

void CHyperlinkLabel::OnClicked() {
  HINSTANCE result = OpenUrl(m_strUrl, SW_SHOW);
  const bool opened = reinterpret_cast<INT_PTR>(result) > kLastOpenError;
  m_bVisited = opened ? TRUE : FALSE;
  if (opened) {
    SetVisited(TRUE);
  } else {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ReportOpenError(static_cast<int>(reinterpret_cast<INT_PTR>(result)));
  }
}

HINSTANCE CHyperlinkLabel::OpenUrl(LPCSTR lpszUrl, int nShowCmd) {
  if (lpszUrl == NULL) lpszUrl = "";
  HINSTANCE result = ::ShellExecuteA(NULL, "open", lpszUrl, NULL, NULL, nShowCmd);
  if (reinterpret_cast<INT_PTR>(result) > kLastOpenError) return result;

  // The shell could not: start the command registered for web pages.
  char szCommand[2 * MAX_PATH];
  if (QueryRegistryKey(HKEY_CLASSES_ROOT, ".htm", szCommand) != ERROR_SUCCESS) return result;
  if (!AppendFits(szCommand, sizeof szCommand, "\\shell\\open\\command")) return result;
  ::lstrcatA(szCommand, "\\shell\\open\\command");
  if (QueryRegistryKey(HKEY_CLASSES_ROOT, szCommand, szCommand) != ERROR_SUCCESS) return result;
  // A key without a command has nothing to start; the target alone is no
  // command line.
  if (szCommand[0] == '\0') return result;

  CutAtPlaceholder(szCommand);
  if (!AppendFits(szCommand, sizeof szCommand, " ", lpszUrl)) return result;
  ::lstrcatA(szCommand, " ");
  ::lstrcatA(szCommand, lpszUrl);

  STARTUPINFO si{};
  si.cb = sizeof(STARTUPINFO);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(NULL, szCommand, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return NULL;
  // Only the handle's value is wanted; nothing waits for the process.
  auto started = reinterpret_cast<HINSTANCE>(pi.hProcess);
  if (pi.hThread != NULL) ::CloseHandle(pi.hThread);
  if (pi.hProcess != NULL) ::CloseHandle(pi.hProcess);
  return started;
}

LONG CHyperlinkLabel::QueryRegistryKey(HKEY hKeyRoot, LPCSTR lpszSubKey, LPSTR lpszResult) {
  HKEY hKey = NULL;
  // The path is used up here, before the output (maybe the same buffer) is
  // written.
  LONG lResult = ::RegOpenKeyExA(hKeyRoot, lpszSubKey, 0, KEY_QUERY_VALUE, &hKey);
  if (lResult != ERROR_SUCCESS) return lResult;

  char szData[MAX_PATH];
  LONG cbData = MAX_PATH;
  // A value that is missing or too long reads as empty text, so that no
  // stale or unterminated text goes on.
  if (::RegQueryValueA(hKey, NULL, szData, &cbData) != ERROR_SUCCESS) szData[0] = '\0';
  szData[MAX_PATH - 1] = '\0';
  if (lpszResult != NULL) ::lstrcpyA(lpszResult, szData);
  ::RegCloseKey(hKey);
  return ERROR_SUCCESS;
}

void CHyperlinkLabel::ReportOpenError(int nError) {
  CString strReason;
  LPCSTR lpszReason = OpenErrorReason(nError);
  if (lpszReason != NULL) {
    strReason = lpszReason;
  } else {
    strReason.Format("Unknown Error (%d) occurred.", nError);
  }
  CString strMessage = "Unable to open hyperlink:\n\n" + strReason;
  AfxMessageBox(strMessage, MB_ICONEXCLAMATION, 0);
}

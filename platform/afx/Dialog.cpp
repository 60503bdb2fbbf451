#include <afx/Dialog.h>

#include <afx/Afx.h>
#include <afx/WinApp.h>
#include "DlgInit.h"
#include "FrameworkState.h"

using dlr::afx::FrameworkState;
using dlr::afx::state;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_nIDHelp(0), m_lpszTemplateName(NULL), m_lpDialogTemplate(NULL), m_lpDialogInit(NULL), m_pParentWnd(NULL) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
  m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
  m_pParentWnd = pParentWnd;
  if (lpszTemplateName == NULL) return;
  // An integer ID packed in the pointer must not be read as text, so it is stored as it is. A real
  // name is copied, and m_lpszTemplateName then points into m_strTemplateName, so the caller's
  // buffer may go away.
  if (IS_INTRESOURCE(lpszTemplateName)) {
    m_lpszTemplateName = lpszTemplateName;
    m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  } else {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  }
}

CDialog::~CDialog() = default;

// Keeps only the pointers, so the template and the initial data must stay valid until DoModal
// returns. Clearing the name matters: DoModal prefers a named resource to a template in memory.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit) {
  if (lpDialogTemplate == NULL) return FALSE;
  m_lpszTemplateName = NULL;
  m_lpDialogTemplate = lpDialogTemplate;
  m_lpDialogInit = lpDialogInit;
  if (pParentWnd != NULL) m_pParentWnd = pParentWnd;
  return TRUE;
}

HWND CDialog::ownerForModal() const {
  HWND hWnd = m_pParentWnd != NULL ? m_pParentWnd->m_hWnd : NULL;
  if (hWnd == NULL) {
    CWnd* pMainWnd = AfxGetMainWnd();
    // A dialog that is itself the main window cannot be its own owner.
    if (pMainWnd != NULL && pMainWnd != this) hWnd = pMainWnd->m_hWnd;
  }
  // A popup cannot be owned by a child window: its top-level ancestor is.
  while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
  return hWnd;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd != NULL) return -1;
  LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
  HINSTANCE hInst = AfxGetResourceHandle();
  if (m_lpszTemplateName != NULL) {
    // The module that has the template also becomes the instance the window is created with.
    hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    lpTemplate = hTemplate != NULL ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : NULL;
  }
  if (lpTemplate == NULL) return -1;

  HWND hWndOwner = ownerForModal();
  BOOL bEnableOwner = FALSE;
  // An owner that is already disabled, perhaps by an outer dialog, is not touched, so it is still
  // disabled when this dialog ends.
  if (hWndOwner != NULL && ::IsWindowEnabled(hWndOwner)) {
    ::EnableWindow(hWndOwner, FALSE);
    bEnableOwner = TRUE;
  }

  m_nModalResult = -1;
  // Set before the window is made: WM_INITDIALOG arrives during createIndirect, and an EndDialog
  // call there looks at this flag.
  m_nFlags |= WF_CONTINUEMODAL;
  if (createIndirect(lpTemplate, hWndOwner, hInst)) {
    // EndDialog in OnInitDialog ends it before the loop starts.
    if (m_nFlags & WF_CONTINUEMODAL) {
      DWORD dwFlags = MLF_SHOWONIDLE;
      if (GetStyle() & DS_NOIDLEMSG) dwFlags |= MLF_NOIDLEMSG;
      RunModalLoop(dwFlags);
    }
    // Hidden before the owner comes back, so the owner gets the activation.
    if (m_hWnd != NULL) {
      SetWindowPos(NULL, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  }
  m_nFlags &= ~WF_CONTINUEMODAL;

  // The owner is enabled before the dialog is destroyed; otherwise the system would find it
  // disabled and activate some other window.
  if (bEnableOwner) ::EnableWindow(hWndOwner, TRUE);
  // A handler may have destroyed the owner while the loop ran.
  if (hWndOwner != NULL && ::IsWindow(hWndOwner)) {
    HWND hWndActive = ::GetActiveWindow();
    if (hWndActive == NULL || hWndActive == m_hWnd) ::SetActiveWindow(hWndOwner);
  }
  DestroyWindow();
  return m_nModalResult;
}

// Publishes this object in the framework state for AfxDlgProc to claim, since the first messages
// arrive before CreateDialogIndirectParamA returns the handle. Succeeds only if the object ends up
// holding exactly the window that was made.
BOOL CDialog::createIndirect(LPCDLGTEMPLATE lpTemplate, HWND hWndOwner, HINSTANCE hInst) {
  FrameworkState* st = state();
  if (st == nullptr) return FALSE;
  CDialog* pPrevious = st->dialogBeingCreated();
  st->setDialogBeingCreated(this);
  HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndOwner, AfxDlgProc, reinterpret_cast<LPARAM>(this));
  // Fetched again because handlers run during creation and may have ended the system. If the slot
  // still names this dialog, no message claimed it, and the earlier value is put back.
  st = state();
  if (st != nullptr && st->dialogBeingCreated() == this) st->setDialogBeingCreated(pPrevious);
  if (hWnd == NULL) {
    // The window was bound and then died during creation, so the object drops the stale handle.
    if (m_hWnd != NULL && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  if (m_hWnd == NULL) {
    // The dialog procedure never saw a message of the new window.
    if (!SubclassWindow(hWnd)) {
      ::DestroyWindow(hWnd);
      return FALSE;
    }
  }
  return m_hWnd == hWnd;
}

// Binds a new window on its first message and handles WM_INITDIALOG. FALSE for other messages
// leaves them to the system's default dialog handling.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  FrameworkState* st = state();
  if (st == nullptr) return FALSE;
  CWnd* pWnd = st->windows().permanent(hWnd);
  if (pWnd == nullptr) {
    // The first message of a window that DoModal is making.
    CDialog* pDlg = st->dialogBeingCreated();
    if (pDlg == nullptr || pDlg->m_hWnd != NULL) return FALSE;
    // Cleared before subclassing, so that a message arriving for another window meanwhile cannot
    // claim the same object.
    st->setDialogBeingCreated(nullptr);
    if (!pDlg->SubclassWindow(hWnd)) return FALSE;
    pWnd = pDlg;
  }
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* pDlg = dynamic_cast<CDialog*>(pWnd);
  if (pDlg == nullptr) return TRUE;
  MSG msg{};
  msg.hwnd = hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Makes WM_INITDIALOG the current message and nests one level deeper while the handler runs;
  // both are undone on return.
  dlr::afx::DispatchScope scope(st, msg);
  // The answer goes back to the system: TRUE lets it set the initial focus, FALSE means the
  // handler has dealt with the focus.
  return pDlg->OnInitDialog();
}

// The lists are filled before UpdateData(FALSE), so that the transfer can select strings already
// in them. If either step fails, the dialog ends with -1.
BOOL CDialog::OnInitDialog() {
  BOOL bDlgInit = m_lpDialogInit != NULL ? ExecuteDlgInit(m_lpDialogInit) : ExecuteDlgInit(m_lpszTemplateName);
  if (!bDlgInit || !UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::ExecuteDlgInit(LPCSTR lpszResourceName) {
  if (lpszResourceName == NULL) return TRUE;
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_DLGINIT);
  HRSRC hResource = ::FindResourceA(hInst, lpszResourceName, RT_DLGINIT);
  if (hResource == NULL) return TRUE;  // the template has no initial data
  HGLOBAL hData = ::LoadResource(hInst, hResource);
  const void* data = hData != NULL ? ::LockResource(hData) : NULL;
  if (data == NULL) return FALSE;
  return executeDlgInit(data, ::SizeofResource(hInst, hResource));
}

// Memory data carries no size, so dlgInitSize measures it by walking to the zero ID that must end
// it.
BOOL CDialog::ExecuteDlgInit(LPVOID lpResource) {
  if (lpResource == NULL) return TRUE;
  return executeDlgInit(lpResource, dlr::afx::dlgInitSize(lpResource));
}

BOOL CDialog::executeDlgInit(const void* data, size_t size) {
  // All records are parsed before the first is sent, so malformed data changes no control. A
  // string refused later does leave the earlier ones in place.
  auto records = dlr::afx::parseDlgInit(std::span(static_cast<const std::uint8_t*>(data), size));
  if (!records) return FALSE;
  for (const dlr::afx::DlgInitRecord& record : *records) {
    UINT message = dlr::afx::dlgInitMessage(record.message);
    if (message == 0) continue;
    HWND hWndCtrl = ::GetDlgItem(m_hWnd, record.controlId);
    // A list answers -1 when it cannot take the string.
    LRESULT result = ::SendMessageA(hWndCtrl, message, 0, reinterpret_cast<LPARAM>(record.text.c_str()));
    if (result == -1) return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  // When the transfer fails the dialog stays open for the user to correct the input.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
  // Either flag is enough: before the loop starts only WF_CONTINUEMODAL is set, and ending it then
  // keeps DoModal from entering the loop.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  if (m_hWnd != NULL) ::EndDialog(m_hWnd, nResult);
}

// The dialog's own handlers come first. Of the rest, command 0x8005 goes to the application, while
// control ID 0x03E9 lacks the high bit and 0xF060 lies in the system range, so both stop here.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands the dialog does not handle (ID_HELP) go on to the application;
  // control IDs and system commands do not.
  if (nCode != CN_COMMAND || (nID & 0x8000) == 0 || nID >= 0xF000) return FALSE;
  CWinApp* pApp = AfxGetApp();
  return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // IsDialogMessageA handles keys such as Tab and Enter. TRUE means it has already dispatched the
  // message, so the loop must not do so again.
  return m_hWnd != NULL && ::IsDialogMessageA(m_hWnd, pMsg);
}

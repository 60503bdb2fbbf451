#include <afx/WinApp.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include <afx/Afx.h>
#include <afx/Wnd.h>
#include "FrameworkState.h"
#include "ModuleName.h"

using dlr::afx::FrameworkState;
using dlr::afx::state;

namespace {

// The one application object. It is made with the program's static objects,
// before any system runs, so it cannot live in the system's state; it is
// the framework's only state outside it.
CWinApp*& currentApp() {
  static CWinApp* app = nullptr;
  return app;
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(NULL),
      m_pszExeName(NULL),
      m_hInstance(NULL),
      m_pMainWnd(NULL),
      m_nCmdShow(SW_SHOWNORMAL),
      m_nExitCode(0) {
  if (lpszAppName != NULL) {
    // The name is copied and the public pointer aims at the copy, so the caller's text need not
    // outlive this call. Without a name the pointer stays NULL, which tells setCurrentHandles to
    // find one.
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName;
  }
  currentApp() = this;
}

CWinApp::~CWinApp() {
  // A later object may have taken the place; its registration has to survive this one's end.
  if (currentApp() == this) currentApp() = nullptr;
}

void CWinApp::setCurrentHandles() {
  m_hInstance = AfxGetInstanceHandle();
  char szPath[MAX_PATH + 1] = "";
  DWORD nLength = ::GetModuleFileNameA(m_hInstance, szPath, MAX_PATH);
  // The length is capped at what the buffer was offered. On failure it is 0, and the executable's
  // name comes out empty.
  nLength = std::min<DWORD>(nLength, MAX_PATH);
  m_strExeName = dlr::afx::appNameFromModulePath(std::string_view(szPath, nLength)).c_str();
  m_pszExeName = m_strExeName;
  // A name given to the constructor wins, then the title resource, then the executable's name,
  // which is why that one is worked out first.
  if (m_pszAppName == NULL) {
    CString strTitle;
    m_strAppName = strTitle.LoadString(AFX_IDS_APP_TITLE) ? strTitle : m_strExeName;
    m_pszAppName = m_strAppName;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // Without a main window nothing could ever end the loop.
  if (m_pMainWnd == NULL) ::PostQuitMessage(0);
  MSG msg{};
  LONG lIdleCount = 0;
  bool bIdle = true;
  for (;;) {
    // The peek leaves the message in the queue for GetMessage below. Idle calls go on, with a
    // rising count, until a message arrives or OnIdle returns FALSE; after that GetMessage waits
    // without using the processor.
    while (bIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = false;
    }
    BOOL got = ::GetMessageA(&msg, NULL, 0, 0);
    if (got == -1) break;  // nothing can arrive any more
    if (got == 0) {
      m_nExitCode = static_cast<int>(msg.wParam);
      break;
    }
    {
      // The scope closes before the next idle pass, so OnIdle runs at the loop's own depth, not at
      // that of a handler.
      dlr::afx::NestingScope nesting(state());
      if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    bIdle = true;
    lIdleCount = 0;
  }
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  // The walk ends at the main window, or at the top of the parent chain when there is none.
  return CWnd::WalkPreTranslateTree(m_pMainWnd != NULL ? m_pMainWnd->m_hWnd : NULL, pMsg);
}

// Returning FALSE ends the idle calls until the next message. An override that returns TRUE is
// called again with a higher count while the queue stays empty.
BOOL CWinApp::OnIdle(LONG /*lCount*/) {
  if (FrameworkState* st = state()) st->deleteTemporaries(st->depth());
  return FALSE;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
  // A box may be wanted before AfxWinMain has set the names, and its title needs one.
  if (m_pszAppName == NULL) setCurrentHandles();
  CWnd* pMainWnd = AfxGetMainWnd();
  HWND hWndOwner = pMainWnd != NULL ? pMainWnd->m_hWnd : NULL;
  return ::MessageBoxA(hWndOwner, lpszPrompt, m_pszAppName, nType);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const {
  // Icons are looked up by their group resource, so the module has to be searched for that type.
  return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  LPCSTR lpszName = MAKEINTRESOURCEA(nIDResource);
  return ::LoadCursorA(AfxFindResourceHandle(lpszName, RT_GROUP_CURSOR), lpszName);
}

// The system's own cursors belong to no module, hence the NULL instance.
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }

void CWinApp::OnHelp() {
  // No help file comes with the program: there is nothing to open.
}

BOOL CWinApp::Enable3dControls() { return TRUE; }

CWinApp* AFXAPI AfxGetApp() { return currentApp(); }

CWnd* AFXAPI AfxGetMainWnd() {
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr ? pApp->m_pMainWnd : NULL;
}

LPCSTR AFXAPI AfxGetAppName() {
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr ? pApp->m_pszAppName : NULL;
}

int AFXAPI AfxWinMain() {
  CWinApp* pApp = AfxGetApp();
  // Without an application object or a running system nothing can start; -1 also reports a start
  // problem below.
  if (pApp == nullptr || dlr::System::current() == nullptr) return -1;
  pApp->setCurrentHandles();
  // Say what is missing before any window shows (without a font no text
  // shows and the layout collapses).
  const std::string problem = dlr::System::current()->startProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", pApp->m_pszExeName ? pApp->m_pszExeName : "program", problem.c_str());
    return -1;
  }
  int nReturnCode;
  // A refused start still goes through ExitInstance. After a successful one Run calls it, so it
  // isn't called again here.
  if (!pApp->InitInstance()) {
    if (pApp->m_pMainWnd != NULL) pApp->m_pMainWnd->DestroyWindow();
    nReturnCode = pApp->ExitInstance();
  } else {
    nReturnCode = pApp->Run();
  }
  if (FrameworkState* st = state()) st->deleteTemporaries(-1);
  return nReturnCode;
}

void AFXAPI AfxEnableControlContainer(COccManager* /*pOccManager*/) {}

int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
  // Before an application object exists, the box has neither an owner nor a title of its own.
  return ::MessageBoxA(NULL, lpszText, NULL, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString strPrompt;
  strPrompt.LoadString(nIDPrompt);
  // -1 stands for "no help id given"; the prompt's own id then serves as one.
  if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
  return AfxMessageBox(strPrompt, nType, nIDHelp);
}

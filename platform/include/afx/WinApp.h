// CWinApp: the one application object, and the program's entry into the
// framework. The application object is made with the program's static
// objects; AfxWinMain runs its InitInstance once the system runs.
#pragma once

#include <afx/CmdTarget.h>
#include <afx/Str.h>

class COccManager;

class CWinApp : public CCmdTarget {
 public:
  // A null name: the string AFX_IDS_APP_TITLE of the resources, else the
  // executable's file name without its extension.
  explicit CWinApp(LPCSTR lpszAppName = NULL);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  LPCSTR m_pszAppName;  // the caption of the framework's message boxes
  LPCSTR m_pszExeName;  // the executable's file name without extension
  HINSTANCE m_hInstance;
  CWnd* m_pMainWnd;  // cleared when that window or its object goes
  int m_nCmdShow;

  // The program's start: FALSE ends it without a message loop.
  virtual BOOL InitInstance();
  // The message loop, until WM_QUIT; then ExitInstance.
  virtual int Run();
  virtual int ExitInstance();
  // Offered each message of Run before it is dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Work for when the queue is empty; TRUE asks for more. The base deletes
  // temporary objects.
  virtual BOOL OnIdle(LONG lCount);
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  CWnd* GetMainWnd() { return m_pMainWnd; }

  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadIcon(LPCSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;

  // Help for the ID_HELP command. The program brings no help content, so
  // this shows nothing.
  afx_msg void OnHelp();

 protected:
  // The system draws every control in 3-D: nothing to switch on.
  BOOL Enable3dControls();

 private:
  friend int AFXAPI AfxWinMain();
  // Fills in the instance and the names, once the system runs.
  void setCurrentHandles();

  CString m_strAppName;
  CString m_strExeName;
  int m_nExitCode;  // the wParam of the WM_QUIT that ended Run
};

// The application object, or null when there is none.
CWinApp* AFXAPI AfxGetApp();
// The application's main window, or null.
CWnd* AFXAPI AfxGetMainWnd();
LPCSTR AFXAPI AfxGetAppName();

// Runs the application object (with the system started): InitInstance,
// then Run unless it returned FALSE. The program's exit code; -1 without
// an application object or a running system.
int AFXAPI AfxWinMain();

// Lets dialogs host ActiveX controls; there are none to host here.
void AFXAPI AfxEnableControlContainer(COccManager* pOccManager = NULL);

// A message box owned by the main window, with the application's name as
// its caption. The button the user chose.
int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

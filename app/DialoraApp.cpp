#include "DialoraApp.h"

#include "DialoraDlg.h"

BEGIN_MESSAGE_MAP(CDialoraApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CDialoraApp::CDialoraApp() : CWinApp(NULL) {}

BOOL CDialoraApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();

  CDialoraDlg dlg(NULL);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // The dialog has closed: returning FALSE ends the program without a
  // message loop of its own.
  return FALSE;
}

// The one application object; the platform's start-up code runs it.
CDialoraApp theApp;

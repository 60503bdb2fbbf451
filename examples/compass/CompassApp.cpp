// The compass program: the application object runs the dialog and ends.
// The framework's entry point (Dialora::framework) starts the system on the
// X server and calls InitInstance.
#include "CompassDlg.h"

class CCompassApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CCompassDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;  // no message loop after the dialog
  }
};

CCompassApp theApp;

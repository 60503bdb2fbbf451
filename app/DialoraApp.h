// The application: runs the main dialog and ends when it closes.
#pragma once

#include <afxwin.h>

class CDialoraApp : public CWinApp {
 public:
  CDialoraApp();

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

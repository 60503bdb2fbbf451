// The About box: the program's picture, a few lines of text and OK.
#pragma once

#include <afxwin.h>

#include "resource.h"

class CAboutBox : public CDialog {
 public:
  CAboutBox();

  enum { IDD = IDD_ABOUT };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

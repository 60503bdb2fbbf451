// CDataExchange and the DDX_ functions: moving values between a dialog's
// member objects and its controls (UpdateData).
#pragma once

#include <afx/AfxDefs.h>

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl;

  // The dialog's control with that ID; a missing one fails the exchange.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
  // Marks the exchange as failed: UpdateData then gives FALSE.
  void Fail();
  BOOL HasFailed() const { return m_bFailed; }

 private:
  BOOL m_bFailed;
};

// Attaches rControl to the dialog's control nIDC by subclassing it, the
// first time; once attached, later exchanges change nothing.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

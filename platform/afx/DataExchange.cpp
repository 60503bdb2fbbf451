/*
 * Finds a dialog's controls for one data transfer and binds window objects to them, recording a
 * failed step in m_bFailed instead of stopping.
 */
#include <afx/DataExchange.h>

#include <afx/Wnd.h>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(NULL), m_bFailed(FALSE) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = m_pDlgWnd != NULL ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : NULL;
  if (hWndCtrl == NULL) Fail();
  m_hWndLastControl = hWndCtrl;
  return hWndCtrl;
}

void CDataExchange::Fail() { m_bFailed = TRUE; }

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // An object that already holds a window was bound by an earlier transfer and is left alone.
  if (pDX == NULL || rControl.m_hWnd != NULL) return;
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (hWndCtrl == NULL) return;
  if (!rControl.SubclassWindow(hWndCtrl)) pDX->Fail();
}

// CDialog: a dialog from a template, run modally by DoModal with its own
// message loop. The framework's dialog procedure attaches the object to the
// window as it is made, so WM_INITDIALOG reaches OnInitDialog and every
// later message goes through the object's map.
#pragma once

#include <afx/Wnd.h>

// The framework's dialog procedure: attaches the dialog being made to its
// window and runs OnInitDialog; everything else is the default.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = NULL);
  ~CDialog() override;

  // For a dialog made without a template name: DoModal then runs this
  // template from memory, with this initial control data (a record list
  // ended by a zero control ID), if any.
  BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);

  // Makes the window from the template, disables the owner (the parent, or
  // else the main window), runs the modal loop, then enables the owner
  // again and destroys the window. The result of EndDialog, or -1 when the
  // template cannot be loaded or the window cannot be made.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // Fills the controls from the template's initial data, then
  // UpdateData(FALSE). TRUE: the dialog manager gives the focus to the first
  // tab stop. A failure ends the dialog with -1.
  virtual BOOL OnInitDialog();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  // The dialog's keyboard interface, after the base class's filtering.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Sends each record of the initial data to its control: 0x0403 as
  // CB_ADDSTRING, 0x0401 as LB_ADDSTRING; other codes are skipped. No data
  // is nothing to do. FALSE when the data is broken or a list refuses a
  // string.
  BOOL ExecuteDlgInit(LPCSTR lpszResourceName);
  BOOL ExecuteDlgInit(LPVOID lpResource);

 protected:
  // UpdateData(TRUE), then EndDialog(IDOK); a failed exchange keeps the
  // dialog open.
  virtual void OnOK();
  virtual void OnCancel();

  UINT m_nIDHelp;
  LPCSTR m_lpszTemplateName;
  LPCDLGTEMPLATE m_lpDialogTemplate;
  void* m_lpDialogInit;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

 private:
  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

  HWND ownerForModal() const;
  BOOL createIndirect(LPCDLGTEMPLATE lpTemplate, HWND hWndOwner, HINSTANCE hInst);
  BOOL executeDlgInit(const void* data, size_t size);

  CString m_strTemplateName;  // a template named by a string
};

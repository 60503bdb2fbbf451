// CComboBox: a combo box; item indexes count from 0, CB_ERR (-1) marks
// none or a failure.
#pragma once

#include <afx/Wnd.h>

class CComboBox : public CWnd {
 public:
  CComboBox() = default;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int AddString(LPCSTR lpszString);
  int InsertString(int nIndex, LPCSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  // The item's text into a buffer that holds GetLBTextLen() + 1 characters.
  int GetLBText(int nIndex, LPSTR lpszText) const;
  // The item's text; empty for an index without an item.
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  // The first item after nIndexStart (-1: from the start) whose whole text
  // matches, ignoring case; CB_ERR when none does.
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
  int FindString(int nStartAfter, LPCSTR lpszString) const;
  int SelectString(int nStartAfter, LPCSTR lpszString);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  BOOL LimitText(int nMaxChars);
  DWORD GetEditSel() const;
  BOOL SetEditSel(int nStartChar, int nEndChar);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
};

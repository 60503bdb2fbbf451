// An edit box that sets a linked dial from the number it holds.
#pragma once

#include <afxwin.h>

class CAngleBox;

class CAngleEdit : public CEdit {
 public:
  CAngleEdit();
  ~CAngleEdit() override;

  void SetAngleBox(CAngleBox* pAngleBox);
  void ApplyText(LPCSTR pszText);

 protected:
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()

 private:
  CAngleBox* m_pAngleBox;
};

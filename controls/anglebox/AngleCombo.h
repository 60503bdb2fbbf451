// A drop-down combo box that sets a linked dial from its field or from the
// list item picked.
#pragma once

#include <afxwin.h>

class CAngleBox;

class CAngleCombo : public CComboBox {
 public:
  CAngleCombo();
  ~CAngleCombo() override;

  void SetAngleBox(CAngleBox* pAngleBox);
  void ApplyText(LPCSTR pszText);

 protected:
  afx_msg void OnEditChange();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  CAngleBox* m_pAngleBox;
};

// The main dialog: three dials, each linked to a text, and the link label.
#pragma once

#include <afxwin.h>

#include "anglebox/AngleBox.h"
#include "anglebox/AngleCombo.h"
#include "anglebox/AngleEdit.h"
#include "hyperlink/HyperlinkLabel.h"
#include "resource.h"

class CDialoraDlg : public CDialog {
 public:
  explicit CDialoraDlg(CWnd* pParent = NULL);

  enum { IDD = IDD_MAIN };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  DECLARE_MESSAGE_MAP()

 private:
  void AddAboutItem();

  CHyperlinkLabel m_link;
  // Only written to by its dial, so a plain CStatic is enough.
  CStatic m_valueText;
  CAngleCombo m_angleCombo;
  CAngleEdit m_angleEdit;
  // The dials keep raw pointers to their buddies. Declared after those text controls, they are
  // destroyed first, while the buddies still exist.
  CAngleBox m_staticBox;
  CAngleBox m_editBox;
  CAngleBox m_comboBox;
  HICON m_hIcon;
};

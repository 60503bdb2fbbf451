// The README's dialog, as it stands there: a dial linked to an edit box,
// and a link label. It defines its message map, so each program includes it
// once (the compass and its test are two programs).
#pragma once

#include <afxwin.h>

#include "resource.h"

// ---- The README's snippet begins here.
#include "anglebox/AngleBox.h"
#include "anglebox/AngleEdit.h"
#include "hyperlink/HyperlinkLabel.h"

class CCompassDlg : public CDialog {
 public:
  CCompassDlg(CWnd* pParent = NULL) : CDialog(IDD_COMPASS, pParent) {}

  double m_dHeading = 0.0;  // follows the dial, from its notices
  int m_nNotices = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPASS_LINK, m_link);  // the label, attached here
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();  // runs DoDataExchange

    m_dial.SubclassDlgItem(IDC_COMPASS_DIAL, this);
    m_edit.SubclassDlgItem(IDC_COMPASS_EDIT, this);
    m_dial.SetBuddy(&m_edit);     // the dial writes its angle there
    m_edit.SetAngleBox(&m_dial);  // and typing there turns the dial
    m_dial.SetFillColor(::GetSysColor(COLOR_ACTIVECAPTION));
    m_dial.EnableBox(TRUE);
    m_edit.SetWindowText("30");
    m_dial.SetAngle(30.0, TRUE);

    m_link.SetColors(RGB(0, 0, 255), RGB(128, 0, 128), (COLORREF)-1);
    m_link.SetUrl("https://example.org/compass-help");
    return TRUE;
  }

  // Posted by the dial and by the edit box; wParam is the sender's ID.
  afx_msg LRESULT OnAngleChanged(WPARAM wParam, LPARAM /*lParam*/) {
    ++m_nNotices;
    if (wParam == IDC_COMPASS_DIAL || wParam == IDC_COMPASS_EDIT) m_dHeading = m_dial.GetAngle();
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CAngleBox m_dial;
  CAngleEdit m_edit;
  CHyperlinkLabel m_link;
};

BEGIN_MESSAGE_MAP(CCompassDlg, CDialog)
ON_MESSAGE(WM_ANGLE_CHANGED, OnAngleChanged)
END_MESSAGE_MAP()
// ---- The README's snippet ends here.

/*
 * Links three dials to their texts and opens the About box from the system menu. The constructor
 * loads the icon before a window exists; OnInitDialog then attaches the controls, pairs them and
 * gives both halves of a pair the same start value. After that the pairs update each other without
 * the dialog.
 */
#include "DialoraDlg.h"

#include "AboutBox.h"
#include "Settings.h"

BEGIN_MESSAGE_MAP(CDialoraDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CDialoraDlg::CDialoraDlg(CWnd* pParent) : CDialog(IDD_MAIN, pParent) {
  HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_MAINICON), RT_GROUP_ICON);
  m_hIcon = ::LoadIconA(hInst, MAKEINTRESOURCE(IDR_MAINICON));
}

void CDialoraDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_LINK_UPDATES, m_link); }

BOOL CDialoraDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_link, so it must precede the link calls
  // below.
  CDialog::OnInitDialog();

  AddAboutItem();

  SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
  SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);

  // A visited link looks like a fresh one; only hovering changes its colour.
  m_link.SetColors(RGB(0, 0, 255), RGB(0, 0, 255), RGB(51, 102, 153));
  m_link.SetUrl(dialora::settings::kUpdatesPageUrl);

  m_comboBox.SubclassDlgItem(IDC_BOX_COMBO, this);
  m_angleCombo.SubclassDlgItem(IDC_COMBO_VALUE, this);
  // Linked both ways before EnableBox, which also enables the buddy. SetAngle does not write the
  // buddy's text, so 45 is given to each side.
  m_comboBox.SetBuddy(&m_angleCombo);
  m_angleCombo.SetAngleBox(&m_comboBox);
  m_comboBox.EnableBox(TRUE);
  m_angleCombo.SetWindowText("45");
  m_comboBox.SetAngle(45.0, TRUE);

  m_editBox.SubclassDlgItem(IDC_BOX_EDIT, this);
  m_angleEdit.SubclassDlgItem(IDC_EDIT_VALUE, this);
  m_editBox.SetBuddy(&m_angleEdit);
  m_angleEdit.SetAngleBox(&m_editBox);
  m_editBox.EnableBox(TRUE);
  m_angleEdit.SetWindowText("90");
  m_editBox.SetAngle(90.0, TRUE);

  // This only stores the colour; the disc shows it at its next paint.
  m_editBox.SetFillColor(::GetSysColor(COLOR_ACTIVECAPTION));

  m_staticBox.SubclassDlgItem(IDC_BOX_STATIC, this);
  m_valueText.SubclassDlgItem(IDC_STATIC_VALUE, this);
  // One way only: the static shows the dial's angle and never sets it.
  m_staticBox.SetBuddy(&m_valueText);
  m_staticBox.EnableBox(TRUE);
  m_valueText.SetWindowText("225");
  m_staticBox.SetAngle(225.0, TRUE);

  return TRUE;
}

// The About entry goes at the end of the system menu, after a separator;
// without a menu or without its text the menu stays as it is.
void CDialoraDlg::AddAboutItem() {
  CMenu* pSysMenu = CMenu::FromHandle(::GetSystemMenu(m_hWnd, FALSE));
  if (pSysMenu == NULL) return;
  CString strAboutMenu;
  strAboutMenu.LoadString(IDS_ABOUT_ITEM);
  if (strAboutMenu.GetLength() == 0) return;
  pSysMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
  pSysMenu->AppendMenu(MF_STRING, IDM_ABOUT_ITEM, strAboutMenu);
}

void CDialoraDlg::OnSysCommand(UINT nID, LPARAM /*lParam*/) {
  // The low four bits of a system command are the system's own.
  if ((nID & 0xFFF0) == IDM_ABOUT_ITEM) {
    CAboutBox dlgAbout;
    dlgAbout.DoModal();
  } else {
    Default();
  }
}

void CDialoraDlg::OnPaint() {
  if (!IsIconic()) {
    // Leaves before a CPaintDC exists, because BeginPaint would validate the region that the
    // default painting needs.
    Default();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
  int cxIcon = ::GetSystemMetrics(SM_CXICON);
  int cyIcon = ::GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  // Adding 1 rounds an odd gap up: width 37 and a 32-pixel icon give 6 / 2 = 3.
  int x = (rect.Width() - cxIcon + 1) / 2;
  int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CDialoraDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }

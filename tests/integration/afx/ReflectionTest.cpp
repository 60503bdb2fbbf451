// Reflection: a control's notifications and colour requests that reach its
// parent go to the control's own map first; the parent gets only the rest.
#include <string>
#include <vector>

#include "AfxTest.h"
#include "support/MessageRecorder.h"

namespace afxtest {
namespace {

using dlr::test::MessageRecorder;

// Sends hand-made WM_COMMAND and WM_CTLCOLOR messages to subclassed windows and checks whose
// handler answers. The parent has two children: one with a C++ object and reflecting map entries,
// one a bare window. Both objects write into the parent's single log, so it shows who was asked
// and in what order, while the recorder counts what no map took. The last test repeats the check
// with an edit box and a label in a modal dialog.
constexpr int kChildId = 5;
constexpr int kPlainChildId = 6;
// NULL_BRUSH is a real stock object with a non-null handle. A null handle from the control would
// mean "no answer" and send the request on to the parent, whose GRAY_BRUSH is a different value.
HBRUSH childBrush() { return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

class CReflectingChild : public CWnd {
 public:
  // Borrowed, not owned. The handlers use it unchecked, so it must be set before the first
  // reflected message arrives.
  std::vector<std::string>* pLog = nullptr;
  HBRUSH brush = nullptr;  // what CtlColor answers
  // 99 lies outside the CTLCOLOR_ kinds, which run from 0 to 6, so a handler that never ran cannot
  // look like one that did.
  UINT lastCtlColor = 99;

 protected:
  afx_msg void OnChange() { pLog->push_back("child change"); }
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
    lastCtlColor = nCtlColor;
    pLog->push_back(pDC != nullptr ? "child colour" : "child colour without DC");
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CParent : public CWnd {
 public:
  std::vector<std::string> log;
  // Keeps the handle and not the CWnd pointer, because for a window without an object that pointer
  // is a temporary wrapper with a short life.
  HWND lastColourWindow = nullptr;
  UINT lastCtlColor = 99;

 protected:
  afx_msg void OnChildChange() { log.push_back("parent change 5"); }
  afx_msg void OnChildKillFocus() { log.push_back("parent killfocus 5"); }
  afx_msg void OnPlainChange() { log.push_back("parent change 6"); }
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor) {
    log.push_back("parent colour");
    lastColourWindow = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    lastCtlColor = nCtlColor;
    return reinterpret_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParent, CWnd)
ON_CONTROL(EN_CHANGE, kChildId, OnChildChange)
ON_CONTROL(EN_KILLFOCUS, kChildId, OnChildKillFocus)
ON_CONTROL(EN_CHANGE, kPlainChildId, OnPlainChange)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class ReflectionTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    HWND parentHwnd = rec.create(WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
    childHwnd = rec.create(WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, parentHwnd, kChildId);
    plainHwnd = rec.create(WS_CHILD | WS_VISIBLE, 5, 40, 50, 20, parentHwnd, kPlainChildId);
    ASSERT_TRUE(parent.SubclassWindow(parentHwnd));
    child.pLog = &parent.log;
    ASSERT_TRUE(child.SubclassWindow(childHwnd));
    hdc = ::GetDC(childHwnd);
  }
  void TearDown() override {
    ::ReleaseDC(childHwnd, hdc);
    AfxTest::TearDown();
  }

  LRESULT notify(HWND from, int id, int code) {
    // The low word holds the control's ID and the high word the code: EN_CHANGE (0x0300) from
    // child 5 gives 0x03000005. The message is sent, not posted, so the log can be read as soon as
    // the call returns.
    return ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(from));
  }
  LRESULT colour(UINT message, HWND from) {
    return ::SendMessageA(parent.m_hWnd, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(from));
  }

  MessageRecorder rec;
  CParent parent;
  CReflectingChild child;
  HWND childHwnd = nullptr;
  HWND plainHwnd = nullptr;
  HDC hdc = nullptr;
};

TEST_F(ReflectionTest, ANotificationTheControlHandlesDoesNotReachTheParent) {
  notify(childHwnd, kChildId, EN_CHANGE);
  EXPECT_EQ(parent.log, std::vector<std::string>{"child change"});
  EXPECT_EQ(rec.count(WM_COMMAND, parent.m_hWnd), 0);
}

TEST_F(ReflectionTest, TheParentGetsWhatTheControlDoesNotHandle) {
  notify(childHwnd, kChildId, EN_KILLFOCUS);    // the control has no entry
  notify(plainHwnd, kPlainChildId, EN_CHANGE);  // a control without an object
  EXPECT_EQ(parent.log, (std::vector<std::string>{"parent killfocus 5", "parent change 6"}));
  // Nobody's: the parent window's own procedure.
  notify(childHwnd, kChildId, EN_UPDATE);
  // Only EN_UPDATE gets as far as the recorder. The two notifications before it were taken by map
  // entries, so the count is 1, not 3.
  EXPECT_EQ(rec.count(WM_COMMAND, parent.m_hWnd), 1);
  // A menu command is no notification: nothing is reflected.
  ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(kChildId, 0), 0);
  EXPECT_EQ(parent.log.size(), 2u);
}

TEST_F(ReflectionTest, AHandledColourRequestAnswersWithTheControlsBrush) {
  child.brush = childBrush();
  EXPECT_EQ(colour(WM_CTLCOLORSTATIC, childHwnd), reinterpret_cast<LRESULT>(childBrush()));
  // The kind is the message's distance from WM_CTLCOLORMSGBOX (0x0132): WM_CTLCOLORSTATIC (0x0138)
  // gives 6, WM_CTLCOLOREDIT (0x0133) gives 1.
  EXPECT_EQ(child.lastCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
  EXPECT_EQ(parent.log, std::vector<std::string>{"child colour"});
  EXPECT_EQ(colour(WM_CTLCOLOREDIT, childHwnd), reinterpret_cast<LRESULT>(childBrush()));
  EXPECT_EQ(child.lastCtlColor, static_cast<UINT>(CTLCOLOR_EDIT));
}

TEST_F(ReflectionTest, AColourRequestWithoutABrushFromTheControlGoesToTheParent) {
  child.brush = nullptr;
  EXPECT_EQ(colour(WM_CTLCOLORSTATIC, childHwnd), reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(parent.log, (std::vector<std::string>{"child colour", "parent colour"}));
  EXPECT_EQ(parent.lastColourWindow, childHwnd);
  EXPECT_EQ(parent.lastCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
  colour(WM_CTLCOLORBTN, plainHwnd);
  EXPECT_EQ(parent.lastColourWindow, plainHwnd);
  EXPECT_EQ(parent.lastCtlColor, static_cast<UINT>(CTLCOLOR_BTN));
}

TEST_F(ReflectionTest, AReflectedMessageSentToTheControlReachesTheSameEntries) {
  child.brush = childBrush();
  ::SendMessageA(childHwnd, WM_REFLECT_BASE + WM_COMMAND, MAKEWPARAM(kChildId, EN_CHANGE),
                 reinterpret_cast<LPARAM>(childHwnd));
  EXPECT_EQ(::SendMessageA(childHwnd, WM_REFLECT_BASE + WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                           reinterpret_cast<LPARAM>(childHwnd)),
            reinterpret_cast<LRESULT>(childBrush()));
  EXPECT_EQ(parent.log, (std::vector<std::string>{"child change", "child colour"}));
}

// The same through the real controls of a dialog.
class CChangeEdit : public CEdit {
 public:
  int changes = 0;

 protected:
  afx_msg void OnChange() { ++changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChangeEdit, CEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

class CClickLabel : public CStatic {
 public:
  int clicks = 0;
  int colourRequests = 0;

 protected:
  // STN_CLICKED is 0, the same code a menu command carries in its high word. Only the control's
  // handle in lParam tells the two apart.
  afx_msg void OnClicked() { ++clicks; }
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
    ++colourRequests;
    pDC->SetBkMode(TRANSPARENT);
    return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClickLabel, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CReflectDlg : public CDialog {
 public:
  CReflectDlg() : CDialog(IDD_AFX_CONTROLS) {}
  CChangeEdit m_edit;
  CClickLabel m_label;
  int dialogSawEditChange = 0;
  int dialogSawLabelClick = 0;
  std::vector<UINT> dialogColourKinds;
  HWND labelHwnd = nullptr;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_edit.SubclassDlgItem(IDC_AFX_EDIT, this);
    m_label.SubclassDlgItem(IDC_AFX_LABEL, this);
    labelHwnd = m_label.m_hWnd;
    // The text is set after the edit box is subclassed, so that its EN_CHANGE finds an object to
    // be reflected to. Set earlier, the change would go to the dialog's own entry and
    // dialogSawEditChange would not stay 0.
    m_edit.SetWindowText("90");
    return TRUE;
  }
  afx_msg void OnEditChange() { ++dialogSawEditChange; }
  afx_msg void OnLabelClicked() { ++dialogSawLabelClick; }
  afx_msg HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor) {
    // Other controls and the dialog itself ask for colours too, so only requests for the label are
    // noted.
    if (pWnd != nullptr && pWnd->m_hWnd == labelHwnd) dialogColourKinds.push_back(nCtlColor);
    return reinterpret_cast<HBRUSH>(Default());
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectDlg, CDialog)
ON_CONTROL(EN_CHANGE, IDC_AFX_EDIT, OnEditChange)
ON_CONTROL(STN_CLICKED, IDC_AFX_LABEL, OnLabelClicked)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(AfxTest, RealControlsHandleTheirOwnNotificationsInADialog) {
  CReflectDlg dlg;
  // Captured by reference because the dialog has no window yet when the action is queued; m_hWnd
  // is read once DoModal is running.
  whenIdle([&] { clickControl(dlg.m_hWnd, IDC_AFX_LABEL); });
  whenIdle([this] { host().key(VK_ESCAPE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Setting the edit box's text reported a change, to the edit box alone.
  EXPECT_GE(dlg.m_edit.changes, 1);
  EXPECT_EQ(dlg.dialogSawEditChange, 0);
  EXPECT_EQ(dlg.m_label.clicks, 1);
  EXPECT_EQ(dlg.dialogSawLabelClick, 0);
  // The label painted with its own colours; the dialog never saw its request.
  EXPECT_GE(dlg.m_label.colourRequests, 1);
  EXPECT_TRUE(dlg.dialogColourKinds.empty());
}

}  // namespace
}  // namespace afxtest

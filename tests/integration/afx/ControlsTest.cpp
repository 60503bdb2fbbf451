// The control classes' calls on real controls, strings from the resources,
// and the tooltip control.
#include "AfxTest.h"
#include "support/MessageRecorder.h"

namespace afxtest {
namespace {

using dlr::test::MessageRecorder;

// Runs the control classes against real child windows of one visible popup, which the fixture
// makes and attaches to a CWnd once the base fixture has started the system. The tests create a
// control under that parent, call its methods and check both the returned values and the state
// left in the window. The tooltip test also relays a mouse message by hand and moves the clock
// forward, since the tip appears only after a delay.
class ControlsTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ASSERT_TRUE(parent.SubclassWindow(rec.create(WS_POPUP | WS_VISIBLE, 10, 10, 300, 200)));
  }

  MessageRecorder rec;
  CWnd parent;
};

TEST_F(ControlsTest, ComboBoxItemsAndSelection) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(5, 5, 100, 120), &parent, 1005));
  EXPECT_EQ(combo.GetDlgCtrlID(), 1005);
  EXPECT_EQ(combo.AddString("45"), 0);
  EXPECT_EQ(combo.AddString("90"), 1);
  // Inserting at 0 shifts the others: the list is now 360, 45, 90, which the indexes below rely
  // on.
  EXPECT_EQ(combo.InsertString(0, "360"), 0);
  EXPECT_EQ(combo.GetCount(), 3);
  CString item;
  combo.GetLBText(1, item);
  EXPECT_STREQ(item, "45");
  char buffer[8] = "";
  EXPECT_EQ(combo.GetLBText(2, buffer), 2);
  EXPECT_STREQ(buffer, "90");
  EXPECT_EQ(combo.GetLBTextLen(0), 3);
  // Index 7 is past the three items: the string form has no result to return, so it empties the
  // "45" left in item.
  combo.GetLBText(7, item);
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_EQ(combo.GetLBTextLen(7), CB_ERR);
  EXPECT_EQ(combo.FindStringExact(-1, "90"), 2);
  // The whole text must match; a mere beginning such as "9" of "90" does not count.
  EXPECT_EQ(combo.FindStringExact(-1, "9"), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  EXPECT_EQ(combo.SetCurSel(2), 2);
  EXPECT_EQ(combo.GetCurSel(), 2);
  // The result is the number of items left, 3 - 1 = 2, not the deleted index.
  EXPECT_EQ(combo.DeleteString(0), 2);
  combo.ShowDropDown(TRUE);
  EXPECT_TRUE(combo.GetDroppedState());
  combo.ShowDropDown(FALSE);
  EXPECT_FALSE(combo.GetDroppedState());
  combo.ResetContent();
  EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(ControlsTest, EditSelectionAndText) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(5, 5, 150, 25), &parent, 1004));
  edit.SetWindowText("hello world");
  edit.SetSel(0, 5);
  int start = -1;
  int end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  // The form without arguments packs both ends in one value, start in the low word and end in the
  // high: 0x00050000.
  EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(0, 5)));
  edit.ReplaceSel("HELLO");
  CString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text, "HELLO world");
  EXPECT_TRUE(edit.SetReadOnly());
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
  EXPECT_TRUE(edit.SetReadOnly(FALSE));
  EXPECT_FALSE(edit.GetStyle() & ES_READONLY);

  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -11;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  edit.SetFont(&font);
  ASSERT_NE(edit.GetFont(), nullptr);
  EXPECT_EQ(edit.GetFont(), &font);
  // The font is declared after the edit box and so destroyed before it; the control must stop
  // using it first.
  edit.SetFont(nullptr, FALSE);
}

TEST_F(ControlsTest, ButtonCheckState) {
  CButton check;
  ASSERT_TRUE(check.Create("Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(5, 5, 100, 20), &parent, 1));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_AUTOCHECKBOX));
}

TEST_F(ControlsTest, StringsComeFromTheProgramsResources) {
  CString s;
  EXPECT_TRUE(s.LoadString(IDS_AFX_SHORT));
  EXPECT_STREQ(s, "&About Dialora...");
  // Longer than a first read of the resource.
  EXPECT_TRUE(s.LoadString(IDS_AFX_LONG));
  EXPECT_EQ(s.GetLength(), 400);
  EXPECT_EQ(s.Right(10), "0123456789");
  // The string still holds the 400 characters here, so the failed load has to clear it.
  EXPECT_FALSE(s.LoadString(4242));
  EXPECT_TRUE(s.IsEmpty());
  // A pointer that is really a resource ID makes the constructor load the string instead of
  // copying text.
  EXPECT_STREQ(CString(MAKEINTRESOURCEA(IDS_AFX_SHORT)), "&About Dialora...");

  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(IDD_AFX_CONTROLS), RT_DIALOG);
  EXPECT_EQ(module, ::GetModuleHandleA(nullptr));
  EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(IDD_AFX_CONTROLS), RT_DIALOG), nullptr);
}

// A tooltip whose window cannot be made (here: its parent's window is gone)
// leaves every later call harmless.
TEST_F(ControlsTest, ATooltipWithoutItsWindowFailsHarmlessly) {
  HWND gone = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  ASSERT_TRUE(::DestroyWindow(gone));
  CWnd staleParent;
  // Set directly, without Attach, so that the object holds a handle that is not null but names no
  // window.
  staleParent.m_hWnd = gone;
  CToolTipCtrl tip;
  EXPECT_FALSE(tip.Create(&staleParent));
  // Cleared before the destructor runs, which would otherwise act on the dead handle.
  staleParent.m_hWnd = nullptr;
  EXPECT_EQ(tip.m_hWnd, nullptr);
  CRect rect(0, 0, 10, 10);
  EXPECT_FALSE(tip.AddTool(&parent, "target", &rect, 1));
  tip.UpdateTipText("other", &parent, 1);
  MSG msg{};
  tip.RelayEvent(&msg);
  EXPECT_EQ(tip.GetToolCount(), 0);
}

TEST_F(ControlsTest, ATooltipKeepsItsToolsAndTheirTexts) {
  CStatic label;
  ASSERT_TRUE(label.Create("link", WS_VISIBLE | SS_NOTIFY, CRect(5, 5, 100, 20), &parent, 1007));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&label));
  CRect rect;
  label.GetClientRect(&rect);
  EXPECT_TRUE(tip.AddTool(&label, "first", &rect, 1));
  EXPECT_EQ(tip.GetToolCount(), 1);
  tip.UpdateTipText("second", &label, 1);
  char text[32] = "";
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = label.m_hWnd;
  ti.uId = 1;
  ti.lpszText = text;
  // The control writes into the caller's buffer through lpszText; wParam carries its size.
  tip.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(text, "second");

  // A relayed move over the tool brings the tip up on the clock.
  MSG move{label.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 5), 0, {}};
  // The point (10, 5) lies inside the label's 95 x 15 client area. The tip is still hidden at 490
  // and visible by 510.
  tip.RelayEvent(&move);
  runFor(490);
  EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
  runFor(20);
  EXPECT_TRUE(::IsWindowVisible(tip.m_hWnd));
  tip.Activate(FALSE);
  EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
  tip.DelTool(&label, 1);
  EXPECT_EQ(tip.GetToolCount(), 0);

  // The tooltip window goes with its object.
  HWND hOther = NULL;
  {
    CToolTipCtrl other;
    ASSERT_TRUE(other.Create(&label));
    // Copied out because the object, and its m_hWnd, are gone after the block.
    hOther = other.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(hOther));
}

}  // namespace
}  // namespace afxtest

// The focus notices of the edit and combo boxes in a dialog, and the state
// read inside them: the dialog manager selects an edit box's text before
// the focus arrives, and the combo box cancels its selection's end before
// it reports the focus gone.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include <win32/kernel.h>
#include <win32/user.h>
#include "controls_test.h"
#include "support/HeadlessTest.h"

namespace dlr::test {
namespace {

using ::testing::ElementsAreArray;

// One notice and what its handler read: the edit box's selection, the
// window with the focus.
struct FocusNotice {
  // A notice's id and code come from WM_COMMAND, the other three fields from queries made while
  // the notice was being handled.
  int id;
  int code;
  DWORD selStart;
  DWORD selEnd;
  HWND focus;
  // The member-wise comparison lets the gmock matcher check a whole notice at once, including the
  // handles, and PrintTo makes a mismatch readable.
  friend bool operator==(const FocusNotice&, const FocusNotice&) = default;
  friend void PrintTo(const FocusNotice& n, std::ostream* os) {
    *os << "id " << n.id << " code " << n.code << " sel " << n.selStart << ".." << n.selEnd << " focus " << n.focus;
  }
};

// A dialog procedure has no fixture pointer, so the running fixture lends its log through this
// global. While it is null, focusDialogProc records nothing.
std::vector<FocusNotice>* gLog = nullptr;

INT_PTR CALLBACK focusDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND || !gLog) return FALSE;
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  // The id is tested together with the code because edit and combo boxes number their notices
  // separately. CBN_SELENDOK is recorded too, so that an accepted selection would show up in a
  // test that expects a cancelled one.
  bool focusCode = (id == IDC_EDIT_VALUE && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) ||
                   (id == IDC_COMBO_VALUE && (code == CBN_SETFOCUS || code == CBN_KILLFOCUS ||
                                              code == CBN_SELENDCANCEL || code == CBN_SELENDOK));
  if (!focusCode) return TRUE;
  DWORD a = 0;
  DWORD b = 0;
  // Read here, inside the notice, because by the time the pump returns the selection may have
  // changed again. For combo box notices this is still the edit box's selection.
  SendMessageA(GetDlgItem(hwnd, IDC_EDIT_VALUE), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  gLog->push_back(FocusNotice{id, code, a, b, GetFocus()});
  return TRUE;
}

class DialogFocusNotices : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Set before the dialog exists, so notices sent during its creation are recorded as well; the
    // tests clear the log before the step they measure.
    gLog = &log;
    dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONTROLS), nullptr, focusDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    edit = GetDlgItem(dialog, IDC_EDIT_VALUE);
    combo = GetDlgItem(dialog, IDC_COMBO_VALUE);
    cancel = GetDlgItem(dialog, IDCANCEL);
    ASSERT_TRUE(edit && combo && cancel);
    for (const char* s : {"45", "90", "135"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    pumpDialog();
  }
  void TearDown() override {
    // Destroying the dialog can move the focus and send more notices, so recording stops first.
    gLog = nullptr;
    if (IsWindow(dialog)) DestroyWindow(dialog);
    HeadlessTest::TearDown();
  }
  using HeadlessTest::pumpDialog;
  // Declaring this overload would hide the inherited one that takes a window, hence the
  // using-declaration before it.
  void pumpDialog() { pumpDialog(dialog); }

  std::vector<FocusNotice> log;
  HWND dialog = nullptr;
  HWND edit = nullptr;
  HWND combo = nullptr;
  HWND cancel = nullptr;
};

// Each case starts with the selection 2..3 in "hello". Ways that go through the dialog manager
// must show 0..5 when EN_SETFOCUS arrives, and a bare SetFocus must still show 2..3.
TEST_F(DialogFocusNotices, TheDialogSelectsAnEditBoxsTextBeforeItsFocusNotice) {
  struct Case {
    const char* what;
    std::function<void()> act;
    DWORD selStart;
    DWORD selEnd;
  } cases[] = {
      {"Tab from Cancel", [&] { host().key(VK_TAB); }, 0, 5},
      {"Shift+Tab from the combo box",
       [&] {
         // Shift+Tab must start from the box after the edit box in tab order, so this case moves
         // the focus off Cancel first and drops the notices of that move.
         SetFocus(combo);
         pumpDialog();
         log.clear();
         host().key(VK_TAB, host::kModShift);
       },
       0, 5},
      {"WM_NEXTDLGCTL with the edit box",
       [&] { SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE); }, 0, 5},
      // SetFocus alone leaves the selection as it was.
      {"SetFocus", [&] { SetFocus(edit); }, 2, 3},
  };
  for (const Case& c : cases) {
    SetWindowTextA(edit, "hello");
    // The previous case left the focus in the edit box; without moving it away, the next SetFocus
    // would change nothing and send no notice.
    SetFocus(cancel);
    pumpDialog();
    SendMessageA(edit, EM_SETSEL, 2, 3);
    log.clear();
    c.act();
    pumpDialog();
    ASSERT_EQ(GetFocus(), edit) << c.what;
    std::vector<FocusNotice> setFocus;
    for (const FocusNotice& n : log) {
      if (n.id == IDC_EDIT_VALUE && n.code == EN_SETFOCUS) setFocus.push_back(n);
    }
    // Exactly one EN_SETFOCUS is allowed, so a second one with a corrected selection would fail as
    // well.
    EXPECT_THAT(setFocus, ElementsAreArray({FocusNotice{IDC_EDIT_VALUE, EN_SETFOCUS, c.selStart, c.selEnd, edit}}))
        << c.what;
  }
}

TEST_F(DialogFocusNotices, TheFocusLeavingTheComboBoxCancelsTheSelectionsEndFirst) {
  // The focus given to the combo box lands in its inner edit field, child id 1001, so the tests
  // compare GetFocus with this window and not with the combo box.
  HWND field = GetDlgItem(combo, 1001);
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"Tab", [&] { host().key(VK_TAB); }},
      {"Shift+Tab", [&] { host().key(VK_TAB, host::kModShift); }},
      {"SetFocus", [&] { SetFocus(cancel); }},
      {"a click on the edit box",
       [&] {
         RECT r;
         GetWindowRect(edit, &r);
         host().click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
       }},
  };
  for (const Case& c : cases) {
    SetFocus(combo);
    // Index 1 is "90". It is chosen by message, with no open list, and must still be current after
    // the cancel notice.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    pumpDialog();
    ASSERT_EQ(GetFocus(), field) << c.what;
    // Drops the CBN_SETFOCUS from the setup, leaving just the notices of the departure.
    log.clear();
    c.act();
    pumpDialog();
    HWND now = GetFocus();
    EXPECT_NE(now, field) << c.what;
    std::vector<int> comboNotices;
    for (const FocusNotice& n : log) {
      if (n.id != IDC_COMBO_VALUE) continue;
      comboNotices.push_back(n.code);
      // The focus is already elsewhere when the box says so.
      EXPECT_NE(n.focus, field) << c.what;
    }
    EXPECT_THAT(comboNotices, ElementsAreArray({CBN_SELENDCANCEL, CBN_KILLFOCUS})) << c.what;
    // CBN_SELENDCANCEL reports that no choice was accepted; it must not clear or change the
    // current item.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << c.what;
  }
}

}  // namespace
}  // namespace dlr::test

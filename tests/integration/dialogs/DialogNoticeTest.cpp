// The notices buttons and edits send as the focus, the pointer and the
// dialog manager's keys move among them, in the order they come, with the
// state read when each case is done.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DialogFixture.h"

namespace dlr::test {
namespace {

using host::kModAlt;
using host::kModShift;
using Notices = std::vector<std::pair<int, int>>;  // control ID, notice code

// Drives one dialog of edits, push buttons, check boxes and radio buttons through the simulated
// host and compares the WM_COMMAND notices its procedure logged, in order, with the expected list.
// A test puts the focus in place with focusOn, which also empties the log, then acts, pumps the
// messages and reads the log, focus, check states and styles. The rows of a table share the
// dialog, so checks, tab stops and the default look carry over from one row to the next, and some
// rows count on that.
class DialogNoticeTest : public DialogTest {
 protected:
  // The log is emptied last, so a test starts with no notices from the opening itself. If the
  // dialog does not open, the fatal assertion here keeps the test body from running with a null
  // handle.
  void SetUp() override {
    DialogTest::SetUp();
    log.endOnOkCancel = false;
    dialog = open(IDD_NOTICES);
    ASSERT_TRUE(dialog);
    log.commands.clear();  // the first tab stop's focus notice
  }
  HWND item(int id) { return GetDlgItem(dialog, id); }
  DWORD style(int id) { return static_cast<DWORD>(GetWindowLongA(item(id), GWL_STYLE)); }
  LRESULT check(int id) { return SendMessageA(item(id), BM_GETCHECK, 0, 0); }

  // Puts the focus somewhere without the dialog manager, then forgets
  // what that sent.
  void focusOn(int id) {
    // The log is cleared only after pumping, so notices that arrive while messages are being
    // handled are dropped too. SetFocus leaves the default look where it was, so a caller must not
    // expect focusOn to reset that.
    SetFocus(item(id));
    pumpDialog(dialog);
    log.commands.clear();
  }
  // Keeps the order of arrival, so comparing two lists checks the sequence as well as the
  // contents.
  Notices notices() const {
    Notices out;
    for (const DialogLog::Command& c : log.commands) out.emplace_back(c.id, c.code);
    return out;
  }
  // `mods` only describes the modifiers to the host; it presses no modifier key. A caller that
  // needs Shift or Alt held must wrap the call in keyDown and keyUp, as altKey does.
  void press(int vk, std::uint32_t mods = 0) {
    host().key(vk, mods);
    pumpDialog(dialog);
  }
  void altKey(int vk) {
    host().keyDown(VK_MENU);
    press(vk, kModAlt);
    host().keyUp(VK_MENU);
    pumpDialog(dialog);
  }
  // The host only queues the click at the control's centre; the pump is what brings it to the
  // button, so notices are complete on return.
  void clickOn(int id) {
    POINT c = centreOf(item(id));
    host().click(c.x, c.y);
    pumpDialog(dialog);
  }

  HWND dialog = nullptr;
};

// A button with BS_NOTIFY reports gaining and losing the focus, while the plain and radio buttons
// report only the click. A click from the edit therefore gives three notices on the notifying
// button (EN_KILLFOCUS, BN_SETFOCUS, BN_CLICKED) but BM_CLICK gives two on the plain one.
TEST_F(DialogNoticeTest, NotifyingButtonsTellOfTheFocusAndEveryWayOfClickingGivesIt) {
  struct Case {
    const char* what;
    int from;  // where the focus is first
    std::function<void()> act;
    int focus;  // where it is after
    Notices expected;
  } cases[] = {
      {"SetFocus",
       IDC_NAME,
       [this] { SetFocus(item(IDC_NOTIFY_BUTTON)); },
       IDC_NOTIFY_BUTTON,
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_NOTIFY_BUTTON, BN_SETFOCUS}}},
      {"a click",
       IDC_NAME,
       [this] { clickOn(IDC_NOTIFY_BUTTON); },
       IDC_NOTIFY_BUTTON,
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_NOTIFY_BUTTON, BN_SETFOCUS}, {IDC_NOTIFY_BUTTON, BN_CLICKED}}},
      {"BM_CLICK",
       IDC_NAME,
       [this] { SendMessageA(item(IDC_NOTIFY_BUTTON), BM_CLICK, 0, 0); },
       IDC_NOTIFY_BUTTON,
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_NOTIFY_BUTTON, BN_SETFOCUS}, {IDC_NOTIFY_BUTTON, BN_CLICKED}}},
      {"leaving it",
       IDC_NOTIFY_BUTTON,
       [this] { SetFocus(item(IDC_NAME)); },
       IDC_NAME,
       {{IDC_NOTIFY_BUTTON, BN_KILLFOCUS}, {IDC_NAME, EN_SETFOCUS}}},
      {"Tab onto it",
       IDC_NAME,
       [this] { press(VK_TAB); },
       IDC_NOTIFY_BUTTON,
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_NOTIFY_BUTTON, BN_SETFOCUS}}},
      {"BM_CLICK, plain button",
       IDC_NAME,
       [this] { SendMessageA(item(IDC_PLAIN), BM_CLICK, 0, 0); },
       IDC_PLAIN,
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_PLAIN, BN_CLICKED}}},
      {"BM_CLICK, radio button",
       IDC_NAME,
       [this] { SendMessageA(item(IDC_GREEN), BM_CLICK, 0, 0); },
       IDC_GREEN,
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_GREEN, BN_CLICKED}}},
      {"BM_CLICK, disabled: nothing",
       IDC_NAME,
       [this] {
         // The message still reaches the disabled button, which must ignore it: the focus stays on
         // the edit and the expected list is empty. The button is enabled again because the dialog
         // is shared.
         EnableWindow(item(IDC_NOTIFY_BUTTON), FALSE);
         SendMessageA(item(IDC_NOTIFY_BUTTON), BM_CLICK, 0, 0);
         EnableWindow(item(IDC_NOTIFY_BUTTON), TRUE);
       },
       IDC_NAME,
       {}},
  };
  for (Case& c : cases) {
    focusOn(c.from);
    c.act();
    pumpDialog(dialog);
    EXPECT_EQ(notices(), c.expected) << c.what;
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.what;
  }
  // Its BS_NOTIFY outlives the default look that Tab gave it and took away.
  EXPECT_TRUE(style(IDC_NOTIFY_BUTTON) & BS_NOTIFY);
}

// A button that knows double clicks reports BN_DOUBLECLICKED at the second press. The others take
// that press as the start of another click and send a second BN_CLICKED at its release, so the
// check box goes from unchecked to checked and back.
TEST_F(DialogNoticeTest, ADoubleClickIsADoubleClickOnlyWhereTheButtonSaysSo) {
  struct Case {
    const char* what;
    int id;
    Notices expected;
    LRESULT checkAfter;
  } cases[] = {
      {"BS_NOTIFY push button",
       IDC_NOTIFY_BUTTON,
       {{IDC_NOTIFY_BUTTON, BN_CLICKED}, {IDC_NOTIFY_BUTTON, BN_DOUBLECLICKED}},
       BST_UNCHECKED},
      {"radio button", IDC_BLUE, {{IDC_BLUE, BN_CLICKED}, {IDC_BLUE, BN_DOUBLECLICKED}}, BST_CHECKED},
      {"plain push button", IDC_PLAIN, {{IDC_PLAIN, BN_CLICKED}, {IDC_PLAIN, BN_CLICKED}}, BST_UNCHECKED},
      {"check box: toggled twice",
       IDC_TWO_STATE,
       {{IDC_TWO_STATE, BN_CLICKED}, {IDC_TWO_STATE, BN_CLICKED}},
       BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    focusOn(c.id);
    const POINT at = centreOf(item(c.id));
    host().moveTo(at.x, at.y);
    // Press, release and press are queued without moving the host's clock or the pointer; a delay
    // between them would make two separate clicks.
    host().press();
    host().release();
    host().press();  // at once, at the same place: a double click
    pumpDialog(dialog);
    // Taken from the last expected notice: true for the BS_NOTIFY push button and the radio
    // button, false for the plain push button and the check box.
    const bool notifies = c.expected.back().second == BN_DOUBLECLICKED;
    // The second press of a double click neither pushes nor takes the pointer.
    EXPECT_EQ((SendMessageA(item(c.id), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0, !notifies) << c.what;
    EXPECT_EQ(GetCapture() == item(c.id), !notifies) << c.what;
    // Where the second press did push the button, this release completes the click, so the notices
    // can be compared only after it.
    host().release();
    pumpDialog(dialog);
    EXPECT_EQ(notices(), c.expected) << c.what;
    EXPECT_EQ(check(c.id), c.checkAfter) << c.what;
    // Moves the clock on, so the next row's first press cannot count as a continuation of these
    // clicks.
    host().advance(1000);
  }
}

// A state beyond what the button can show is lowered to its highest one: BST_INDETERMINATE (2)
// becomes BST_CHECKED (1) on a two-state box or radio button, and push buttons stay at 0. The rows
// for one control build on each other: Green is first checked, then unchecked, so its tab stop is
// seen both to come and to go.
TEST_F(DialogNoticeTest, SetCheckKeepsToWhatEachKindOfButtonCanShow) {
  struct Case {
    const char* what;
    int id;
    WPARAM set;
    LRESULT got;
  } cases[] = {
      {"push button", IDC_NOTIFY_BUTTON, BST_CHECKED, BST_UNCHECKED},
      {"default push button", IDOK, BST_CHECKED, BST_UNCHECKED},
      {"check box, indeterminate", IDC_TWO_STATE, BST_INDETERMINATE, BST_CHECKED},
      {"three-state box, indeterminate", IDC_THREE_STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {"three-state box, unchecked", IDC_THREE_STATE, BST_UNCHECKED, BST_UNCHECKED},
      {"radio button, indeterminate", IDC_GREEN, BST_INDETERMINATE, BST_CHECKED},
      {"radio button, unchecked", IDC_GREEN, BST_UNCHECKED, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    SendMessageA(item(c.id), BM_SETCHECK, c.set, 0);
    EXPECT_EQ(check(c.id), c.got) << c.what;
    if (c.id == IDC_GREEN) {
      // A radio button is a tab stop exactly while it is checked.
      EXPECT_EQ((style(c.id) & WS_TABSTOP) != 0, c.got == BST_CHECKED) << c.what;
    }
  }
  // Nothing clears the log between the rows, so a notice from any of them would show here.
  EXPECT_TRUE(log.commands.empty()) << "BM_SETCHECK tells nobody";
}

TEST_F(DialogNoticeTest, TabReachesTheCheckedRadioButtonAndArrowsClickOnlyWhatIsNotChecked) {
  // Red is the template's tab stop; a click on Blue moves it there.
  EXPECT_TRUE(style(IDC_RED) & WS_TABSTOP);
  // Clicking checks Blue and takes the check and the tab stop from Red. Tab stops at a radio group
  // only where WS_TABSTOP is set, which is why the whole group counts as one stop below.
  clickOn(IDC_BLUE);
  EXPECT_FALSE(style(IDC_RED) & WS_TABSTOP);
  EXPECT_TRUE(style(IDC_BLUE) & WS_TABSTOP);
  focusOn(IDC_NOTIFY_BUTTON);
  // The first Tab stops at a control between the notifying button and the radio group; the second
  // enters the group.
  press(VK_TAB);
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), item(IDC_BLUE)) << "Tab lands on the checked radio button";
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), item(IDC_TWO_STATE));
  // Shift is held as a key of its own around the Tab, besides being passed as a modifier, and let
  // go before the arrow keys are tried.
  host().keyDown(VK_SHIFT);
  press(VK_TAB, kModShift);
  host().keyUp(VK_SHIFT);
  pumpDialog(dialog);
  EXPECT_EQ(GetFocus(), item(IDC_BLUE)) << "and so does Shift+Tab";
  // The log holds what came since focusOn emptied it, so the earlier click on Blue is not in it.
  for (const DialogLog::Command& c : log.commands) {
    EXPECT_NE(c.code, BN_CLICKED) << c.id << ": nothing is clicked on the way";
  }

  struct Case {
    const char* what;
    int from;
    int vk;
    int focus;
    Notices expected;
  } cases[] = {
      {"onto the checked one: no notice", IDC_GREEN, VK_DOWN, IDC_BLUE, {}},
      {"onto one not checked: clicked", IDC_BLUE, VK_UP, IDC_GREEN, {{IDC_GREEN, BN_CLICKED}}},
      {"back onto one not checked", IDC_GREEN, VK_DOWN, IDC_BLUE, {{IDC_BLUE, BN_CLICKED}}},
      {"wrapping round the group", IDC_BLUE, VK_DOWN, IDC_RED, {{IDC_RED, BN_CLICKED}}},
  };
  // The order of the rows matters. Blue is checked at the start, and SetFocus on Green does not
  // check it, so Down returns to the checked Blue without a notice. Up then checks Green, which
  // leaves Blue unchecked for the third row, and the last row wraps from Blue to Red.
  for (const Case& c : cases) {
    focusOn(c.from);
    press(c.vk);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.what;
    EXPECT_EQ(notices(), c.expected) << c.what;
    EXPECT_EQ(check(c.focus), BST_CHECKED) << c.what;
    // Going over the whole group shows that the tab stop was taken from the old button as well as
    // given to the new one.
    for (int other : {IDC_RED, IDC_GREEN, IDC_BLUE}) {
      EXPECT_EQ((style(other) & WS_TABSTOP) != 0, other == c.focus) << c.what << ", " << other;
    }
  }
}

TEST_F(DialogNoticeTest, AMnemonicMovesTheFocusToItsButtonAndClicksIt) {
  struct Case {
    const char* what;
    bool alt;
    int key;
    Notices expected;
  } cases[] = {
      {"Alt+N from the edit",
       true,
       'N',
       {{IDC_NAME, EN_KILLFOCUS}, {IDC_NOTIFY_BUTTON, BN_SETFOCUS}, {IDC_NOTIFY_BUTTON, BN_CLICKED}}},
      {"Alt+P from the edit", true, 'P', {{IDC_NAME, EN_KILLFOCUS}, {IDC_PLAIN, BN_CLICKED}}},
  };
  for (const Case& c : cases) {
    focusOn(IDC_NAME);
    altKey(c.key);
    EXPECT_EQ(notices(), c.expected) << c.what;
    // The last expected notice is the click, so its control is the one that must end up with the
    // focus and the default look.
    const int id = c.expected.back().first;
    EXPECT_EQ(GetFocus(), item(id)) << c.what;
    EXPECT_TRUE(looksDefault(item(id))) << c.what << ": the dialog manager moved the focus";
    EXPECT_FALSE(looksDefault(item(IDOK))) << c.what;
  }
  // A plain letter where the focus takes no characters: the same.
  focusOn(IDC_TWO_STATE);
  // Typed without Alt, the letter works as a mnemonic because a check box does not ask for
  // characters; in an edit it would be text. The check box sends no notice of losing the focus, so
  // the list begins with BN_SETFOCUS.
  host().typeText("n");
  pumpDialog(dialog);
  EXPECT_EQ(notices(), (Notices{{IDC_NOTIFY_BUTTON, BN_SETFOCUS}, {IDC_NOTIFY_BUTTON, BN_CLICKED}}));
  EXPECT_EQ(GetFocus(), item(IDC_NOTIFY_BUTTON));
}

// The steps run on from one another without a reset. The look goes OK, OK, Plain, Plain, the
// notifying button, OK: it follows the focus only when the dialog manager moves it, and falls back
// to the default ID's button when the focus goes to something that is no push button.
TEST_F(DialogNoticeTest, TheDefaultLookMovesOnlyWithTheDialogManager) {
  struct Step {
    const char* what;
    std::function<void()> act;
    int looksDefault;  // the one push button with the look
  } steps[] = {
      {"SetFocus", [this] { SetFocus(item(IDC_PLAIN)); }, IDOK},
      {"a press, released outside",
       [this] {
         // The press is let go away from the button, so there is no click.
         POINT c = centreOf(item(IDC_NOTIFY_BUTTON));
         host().moveTo(c.x, c.y);
         host().press();
         host().moveTo(c.x, c.y + 100);
         host().release();
       },
       IDOK},
      {"WM_NEXTDLGCTL",
       [this] { SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(IDC_PLAIN)), TRUE); }, IDC_PLAIN},
      {"SetFocus on an edit: stays", [this] { SetFocus(item(IDC_NAME)); }, IDC_PLAIN},
      {"Tab from the edit", [this] { press(VK_TAB); }, IDC_NOTIFY_BUTTON},
      {"Tab off the push buttons",
       [this] {
         press(VK_TAB);
         press(VK_TAB);
       },
       IDOK},
  };
  ASSERT_TRUE(looksDefault(item(IDOK)));
  for (Step& s : steps) {
    s.act();
    pumpDialog(dialog);
    // All four push buttons are checked, so a look left behind on a second one is caught.
    for (int id : {IDC_NOTIFY_BUTTON, IDC_PLAIN, IDOK, IDCANCEL}) {
      EXPECT_EQ(looksDefault(item(id)), id == s.looksDefault) << s.what << ", " << id;
    }
  }
  // Enter from the edit is still the dialog's default button.
  focusOn(IDC_NAME);
  // Plain gets the look and keeps it when SetFocus goes to the edit. Enter must still click OK,
  // because it follows the dialog's default ID and not the look.
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(IDC_PLAIN)), TRUE);
  SetFocus(item(IDC_NAME));
  pumpDialog(dialog);
  log.commands.clear();
  press(VK_RETURN);
  EXPECT_EQ(log.count(IDOK, BN_CLICKED), 1);
  EXPECT_EQ(log.count(IDC_PLAIN), 0);
}

TEST_F(DialogNoticeTest, AMultiLineEditWantsAllKeysButThoseThatLeaveIt) {
  auto code = [&](int id, UINT message, WPARAM key) {
    // WM_GETDLGCODE carries the message being decided on in lParam, so a control can answer
    // differently for each key. With a null lParam, as in the first two checks, it gives its
    // general answer.
    MSG m{};
    m.hwnd = item(id);
    m.message = message;
    m.wParam = key;
    return SendMessageA(item(id), WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&m));
  };
  // 0x80 for characters, 0x08 for the selection and 0x01 for the arrows make 0x89;
  // DLGC_WANTALLKEYS adds 0x04.
  constexpr LRESULT kEdit = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;  // 0x89
  constexpr LRESULT kAll = kEdit | DLGC_WANTALLKEYS;                            // 0x8D
  EXPECT_EQ(SendMessageA(item(IDC_NOTES), WM_GETDLGCODE, 0, 0), kAll);
  EXPECT_EQ(SendMessageA(item(IDC_NAME), WM_GETDLGCODE, 0, 0), kEdit);
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    // Without the DLGC_WANTALLKEYS bit the key is left to the dialog manager. The single-line edit
    // never sets that bit, so it has no column of its own.
    LRESULT multiLine;
  } cases[] = {
      {"a letter's key", WM_KEYDOWN, 'A', kAll}, {"a letter", WM_CHAR, 'a', kAll},
      {"an arrow", WM_KEYDOWN, VK_DOWN, kAll},   {"Tab", WM_KEYDOWN, VK_TAB, kEdit},
      {"Esc", WM_KEYDOWN, VK_ESCAPE, kEdit},     {"Enter", WM_KEYDOWN, VK_RETURN, kEdit},
      {"Alt+letter", WM_SYSCHAR, 'n', kEdit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code(IDC_NOTES, c.message, c.key), c.multiLine) << c.what;
    EXPECT_EQ(code(IDC_NAME, c.message, c.key), kEdit) << c.what;
  }
  // So in the dialog: Tab leaves it, a letter is typed, Esc is Cancel.
  focusOn(IDC_NOTES);
  // The key press and its character are fed separately; the key alone types nothing, so the text
  // is a single "x".
  host().key('X');
  host().typeText("x");
  pumpDialog(dialog);
  char text[16] = {};
  GetWindowTextA(item(IDC_NOTES), text, sizeof text);
  EXPECT_EQ(std::string(text), "x");
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), item(IDOK));
  focusOn(IDC_NOTES);
  press(VK_ESCAPE);
  // Cancel's click is the sole notice: Esc does not move the focus, or EN_KILLFOCUS would be
  // listed too.
  EXPECT_EQ(notices(), (Notices{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogNoticeTest, CloseWithCancelDisabledBeepsAndDoesNothing) {
  EnableWindow(item(IDCANCEL), FALSE);
  const int beeps = host().beepCount();
  SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  pumpDialog(dialog);
  EXPECT_EQ(host().beepCount(), beeps + 1);
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(IsWindow(dialog));
  // The same message with Cancel enabled does arrive as a click, which shows that the silence
  // above came from the disabled button.
  EnableWindow(item(IDCANCEL), TRUE);
  SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  pumpDialog(dialog);
  EXPECT_EQ(notices(), (Notices{{IDCANCEL, BN_CLICKED}}));
}

}  // namespace
}  // namespace dlr::test

// What an assistive technology is told of the system's own windows: the
// role, name and states that each class and style gives, the group box that
// names a control, the message box told apart from other dialogs, and the
// actions done as the user's input would be.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "dlr/access/Accessible.h"
#include "support/HeadlessTest.h"

using namespace dlr::test;
using dlr::access::Description;
using dlr::access::Node;
using dlr::access::Role;

namespace {

namespace a = dlr::access;

// Read from the left, "&&" gives one "&" and a single "&" goes: "&&&Go" is a pair and then a mark,
// so "&Go". A mark with nothing after it goes too.
TEST(AccessName, TheMnemonicMarkGoesAndADoubledOneStays) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {{"&OK", "OK"},
                        {"Save &As...", "Save As..."},
                        {"Fish && Chips", "Fish & Chips"},
                        {"&&&Go", "&Go"},
                        {"plain", "plain"},
                        {"", ""},
                        {"trailing&", "trailing"}};
  for (const Case& c : cases) EXPECT_EQ(a::nameFromText(c.text), c.name) << c.text;
}

// Gives each test a visible dialog to hang controls on. It must be visible itself, since a control
// shows only while its parent does.
class Describe : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dialog_ = CreateWindowExA(0, "#32770", "Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
  }
  // Adds the given style to a visible child of dialog_. For a child window the menu argument
  // carries the control ID, hence the cast through INT_PTR. Tests that don't look at the ID share
  // the default 100.
  HWND child(const char* cls, const char* text, DWORD style, int x = 20, int y = 20, int w = 80, int h = 20,
             int id = 100) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  HWND dialog_ = nullptr;
};

TEST_F(Describe, ClassAndStyleGiveTheRoleNameAndStates) {
  // All the bits in has must be set and none of those in hasNot; 0 asks for nothing.
  struct Case {
    const char* cls;
    DWORD style;
    const char* text;
    Role role;
    const char* name;
    std::uint32_t has;
    std::uint32_t hasNot;
  };
  using namespace dlr::access;
  // The Edit rows expect an empty name although one holds "12" and another "secret": what a field
  // contains is not its name. SS_NOPREFIX keeps the "&" that would otherwise be taken as a
  // mnemonic mark.
  const Case cases[] = {
      {"Button", BS_PUSHBUTTON, "&Apply", Role::PushButton, "Apply", kFocusable | kEnabled | kShowing, kDefault},
      {"Button", BS_DEFPUSHBUTTON, "OK", Role::PushButton, "OK", kDefault, 0},
      {"Button", BS_AUTOCHECKBOX, "&Wrap", Role::CheckBox, "Wrap", kCheckable, kChecked},
      {"Button", BS_AUTORADIOBUTTON, "North", Role::RadioButton, "North", kCheckable, kChecked},
      {"Button", BS_GROUPBOX, "&Options", Role::Panel, "Options", 0, kFocusable},
      {"Static", SS_LEFT, "&Name:", Role::Label, "Name:", kShowing, kFocusable},
      {"Static", SS_LEFT | SS_NOPREFIX, "A & B", Role::Label, "A & B", 0, 0},
      {"Static", SS_ICON, "", Role::Image, "", 0, 0},
      {"Static", SS_BITMAP, "", Role::Image, "", 0, 0},
      {"Static", SS_ETCHEDHORZ, "", Role::Separator, "", 0, 0},
      {"Static", SS_BLACKRECT, "", Role::Filler, "", 0, 0},
      {"Edit", ES_AUTOHSCROLL, "12", Role::Text, "", kEditable | kSingleLine | kFocusable, kReadOnly},
      {"Edit", ES_MULTILINE | ES_READONLY, "", Role::Text, "", kReadOnly | kMultiLine, kEditable},
      {"Edit", ES_PASSWORD, "secret", Role::PasswordText, "", kEditable, 0},
      {"ComboBox", CBS_DROPDOWN, "", Role::ComboBox, "", kExpandable | kFocusable, kExpanded},
      {"Button", BS_PUSHBUTTON | WS_DISABLED, "Off", Role::PushButton, "Off", 0, kEnabled},
  };
  for (const Case& c : cases) {
    HWND h = child(c.cls, c.text, c.style);
    ASSERT_NE(h, nullptr) << c.cls;
    const Description d = a::describe(Node{h});
    EXPECT_EQ(d.role, c.role) << c.cls << " " << std::hex << c.style;
    EXPECT_EQ(d.name, c.name) << c.cls << " " << std::hex << c.style;
    EXPECT_EQ(d.states & c.has, c.has) << c.cls << " " << std::hex << c.style;
    EXPECT_EQ(d.states & c.hasNot, 0u) << c.cls << " " << std::hex << c.style;
    // All the cases use the same place, so a group box left behind could lend its name to an Edit
    // in a later row.
    DestroyWindow(h);
  }
}

// Each describe call reads the window afresh, so one control can be followed through its changes.
// The dialog counts as active while the focus is in its child.
TEST_F(Describe, StatesFollowFocusCheckEnablingAndVisibility) {
  HWND check = child("Button", "Wrap", BS_AUTOCHECKBOX);
  HWND button = child("Button", "Go", BS_PUSHBUTTON, 20, 60);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  SetFocus(button);
  EXPECT_TRUE(a::describe(Node{check}).states & a::kChecked);
  EXPECT_TRUE(a::describe(Node{button}).states & a::kFocused);
  EXPECT_FALSE(a::describe(Node{check}).states & a::kFocused);
  EXPECT_TRUE(a::describe(Node{dialog_}).states & a::kActive);
  EnableWindow(check, FALSE);
  EXPECT_FALSE(a::describe(Node{check}).states & a::kEnabled);
  // Hiding the parent leaves the child's WS_VISIBLE bit alone, which is what sets kVisible apart
  // from kShowing.
  ShowWindow(dialog_, SW_HIDE);
  const Description hidden = a::describe(Node{button});
  EXPECT_TRUE(hidden.states & a::kVisible) << "its own style still says visible";
  EXPECT_FALSE(hidden.states & a::kShowing) << "but its dialog does not show";
}

// A Node holds a plain window handle and can outlive the window. The queries must then give empty
// results and the actions must refuse.
TEST_F(Describe, AGoneWindowIsUnknownWithoutStates) {
  HWND h = child("Button", "Go", BS_PUSHBUTTON);
  DestroyWindow(h);
  const Description d = a::describe(Node{h});
  EXPECT_EQ(d.role, Role::Unknown);
  EXPECT_EQ(d.states, 0u);
  EXPECT_TRUE(a::childrenOf(Node{h}).empty());
  EXPECT_FALSE(a::doAction(Node{h}));
  EXPECT_FALSE(a::setValue(Node{h}, 10));
}

TEST_F(Describe, AControlInAGroupBoxIsNamedByItAndTheSmallestBoxWins) {
  HWND outer = child("Button", "&Outer", BS_GROUPBOX, 10, 10, 300, 200, 1);
  HWND inner = child("Button", "Inner", BS_GROUPBOX, 20, 30, 200, 100, 2);
  // Spans 40 to 100 across and 60 to 80 down, so it lies in both boxes: inner covers 20 to 220 by
  // 30 to 130, outer 10 to 310 by 10 to 210. The smaller one has to win.
  HWND edit = child("Edit", "5", 0, 40, 60, 60, 20, 3);
  // Starts at 320, 220, past the outer box's right edge at 310 and its bottom at 210, so no box
  // names it.
  HWND outside = child("Edit", "6", 0, 320, 220, 60, 20, 4);
  const Description d = a::describe(Node{edit});
  EXPECT_EQ(d.labelledBy, inner);
  EXPECT_EQ(d.name, "Inner");
  EXPECT_EQ(a::describe(Node{outside}).labelledBy, nullptr);
  EXPECT_NE(a::describe(Node{outer}).role, Role::Unknown);
}

// The role comes from the controls present at the time of the call, so the same dialog changes
// from alert to plain dialog when an edit field is added.
TEST_F(Describe, ADialogOfButtonsTextAndAnIconIsAnAlert) {
  child("Static", "", SS_ICON, 10, 10, 32, 32, 20);
  child("Static", "Really?", SS_LEFT | SS_NOPREFIX, 50, 10, 200, 20, 0xFFFF);
  child("Button", "OK", BS_DEFPUSHBUTTON, 50, 50, 60, 20, IDOK);
  EXPECT_EQ(a::describe(Node{dialog_}).role, Role::Alert);
  // Anything else in it makes it a dialog.
  child("Edit", "", 0, 50, 80, 60, 20, 5);
  EXPECT_EQ(a::describe(Node{dialog_}).role, Role::Dialog);
}

// The list and its items are not windows of their own here: their nodes carry the combo box's
// handle and a second value, kList for the list or an item's index.
TEST_F(Describe, ChildrenComeInTabOrderAndTheComboBoxHasItsListAndItems) {
  HWND first = child("Button", "A", BS_PUSHBUTTON, 20, 20, 60, 20, 1);
  HWND combo = child("ComboBox", "", CBS_DROPDOWN, 20, 60, 80, 100, 2);
  HWND last = child("Button", "B", BS_PUSHBUTTON, 20, 200, 60, 20, 3);
  for (const char* item : {"north", "south"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  const std::vector<Node> kids = a::childrenOf(Node{dialog_});
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0].window, first);
  EXPECT_EQ(kids[1].window, combo);
  EXPECT_EQ(kids[2].window, last);
  // Only the first and last parts are fixed by the test: the text field comes first and the list
  // last.
  const std::vector<Node> parts = a::childrenOf(Node{combo});
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(a::describe(parts.front()).role, Role::Text) << "the combo box's text field";
  const Node list{combo, Node::kList};
  EXPECT_EQ(parts.back(), list);
  EXPECT_EQ(a::describe(list).role, Role::List);
  const std::vector<Node> items = a::childrenOf(list);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(a::describe(items[0]).name, "north");
  EXPECT_FALSE(a::describe(items[0]).states & a::kSelected);
  EXPECT_TRUE(a::describe(items[1]).states & a::kSelected);
  // The way up mirrors the way down: item, list, combo box, dialog, and then the empty node, which
  // stands for the application.
  EXPECT_EQ(a::parentOf(items[1]), list);
  EXPECT_EQ(a::parentOf(list), Node{combo});
  EXPECT_EQ(a::parentOf(Node{combo}), Node{dialog_});
  EXPECT_EQ(a::parentOf(Node{dialog_}), Node{});
  // Picking an item selects it.
  EXPECT_TRUE(a::setSelection(items[0], 0, 0));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  // The list has two items, so index 7 must be refused.
  EXPECT_FALSE(a::setSelection(Node{combo, 7}, 0, 0));
}

TEST_F(Describe, TheApplicationListsItsShownTopLevelWindowsOnly) {
  HWND hidden =
      CreateWindowExA(0, "#32770", "Later", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  std::vector<Node> tops = a::childrenOf(Node{});
  ASSERT_EQ(tops.size(), 1u);
  EXPECT_EQ(tops[0].window, dialog_);
  // SW_SHOWNA shows the window without activating it.
  ShowWindow(hidden, SW_SHOWNA);
  tops = a::childrenOf(Node{});
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[0].window, dialog_) << "oldest first";
  EXPECT_EQ(tops[1].window, hidden);
}

TEST_F(Describe, TextSetsAsTypingDoesAndOnlyWhereEditable) {
  HWND edit = child("Edit", "old", ES_AUTOHSCROLL);
  HWND readOnly = child("Edit", "fixed", ES_READONLY, 20, 60);
  // The é is two bytes in UTF-8 and the single byte E9 in code page 1252, so five bytes go in and
  // four are stored.
  EXPECT_TRUE(a::setText(Node{edit}, "caf\xC3\xA9"));
  char buffer[32] = "";
  GetWindowTextA(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "caf\xE9") << "UTF-8 in, the window's code page inside";
  const Description d = a::describe(Node{edit});
  EXPECT_EQ(d.text, "caf\xC3\xA9");
  // The caret ends up behind the new text and counts characters, 4, not the 5 bytes of the UTF-8
  // form.
  EXPECT_EQ(d.caret, 4);
  EXPECT_FALSE(a::setText(Node{readOnly}, "new"));
  EXPECT_TRUE(a::setSelection(Node{edit}, 1, 3));
  const Description selected = a::describe(Node{edit});
  EXPECT_EQ(selected.selectionStart, 1);
  EXPECT_EQ(selected.selectionEnd, 3);
}

// doAction only posts the click and returns whether it could, so the check box changes when pump
// runs the loop. A handler that opens a modal dialog would otherwise hold up the caller.
TEST_F(Describe, ActionsArePostedAndRunFromTheLoop) {
  HWND check = child("Button", "Wrap", BS_AUTOCHECKBOX);
  HWND disabled = child("Button", "Off", BS_PUSHBUTTON | WS_DISABLED, 20, 60);
  EXPECT_TRUE(a::doAction(Node{check}));
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "not inside the caller's call";
  pump();
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(a::doAction(Node{disabled}));
  // The dialog itself has no action to do, so it is refused just as the disabled button is.
  EXPECT_FALSE(a::doAction(Node{dialog_}));
  EXPECT_TRUE(a::grabFocus(Node{check}));
  // Unlike doAction, the focus has moved by the time the call returns, with no pump in between.
  EXPECT_EQ(GetFocus(), check);
  EXPECT_FALSE(a::grabFocus(Node{disabled}));
}

}  // namespace

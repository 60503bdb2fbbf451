// The single-line edit box on the headless host: the notices its parent
// gets for each kind of change, keys and pointer selection, the clipboard,
// scrolling, the limit and the width rule, long and odd text, its look.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsFixture.h"

namespace dlr::test {
namespace {

using ::testing::ElementsAreArray;

class EditBox : public ControlsTest {
 protected:
  HWND makeEdit(DWORD style = WS_BORDER | ES_AUTOHSCROLL, int width = 93, const char* text = "") {
    HWND e = createControl("Edit", style, 20, 20, width, 28, text);
    SetFocus(e);
    pump();
    rec.clear();
    return e;
  }
};

TEST_F(EditBox, NoticesOfEachChangeReachTheParentInOrder) {
  HWND edit = makeEdit();
  ASSERT_NE(edit, nullptr);
  const std::vector<int> pair{EN_UPDATE, EN_CHANGE};
  struct Row {
    const char* action;
    std::function<void()> act;
    std::vector<int> notices;
    std::string text;
  } rows[] = {
      {"type 1", [&] { host().typeText("1"); }, pair, "1"},
      {"type 3", [&] { host().typeText("3"); }, pair, "13"},
      {"type 5", [&] { host().typeText("5"); }, pair, "135"},
      {"Backspace", [&] { host().key(VK_BACK); }, pair, "13"},
      {"Left moves only", [&] { host().key(VK_LEFT); }, {}, "13"},
      {"Delete", [&] { host().key(VK_DELETE); }, pair, "1"},
      {"Delete at the end", [&] { host().key(VK_DELETE); }, {}, "1"},
      {"a control character", [&] { SendMessageA(edit, WM_CHAR, 0x07, 0); }, {}, "1"},
      {"EM_REPLACESEL", [&] { SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("xy")); }, pair, "1xy"},
      {"WM_SETTEXT", [&] { SetWindowTextA(edit, "90"); }, pair, "90"},
      {"WM_SETTEXT, same text", [&] { SetWindowTextA(edit, "90"); }, pair, "90"},
      {"Ctrl+A then a key replaces all",
       [&] {
         host().key('A', host::kModCtrl);
         host().typeText("7");
       },
       pair, "7"},
      {"read-only refuses typing",
       [&] {
         SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
         host().typeText("8");
         host().key(VK_BACK);
         pump();
         SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
       },
       {},
       "7"},
  };
  for (const Row& row : rows) {
    rec.clear();
    row.act();
    pump();
    EXPECT_THAT(notices(edit), ElementsAreArray(row.notices)) << row.action;
    EXPECT_EQ(textOf(edit), row.text) << row.action;
  }
}

TEST_F(EditBox, SetTextNotifiesInsideTheCall) {
  HWND edit = makeEdit();
  std::vector<std::string> seen;
  rec.handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && HIWORD(wp) == EN_CHANGE) seen.push_back(textOf(reinterpret_cast<HWND>(lp)));
    return std::nullopt;
  };
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("270"));
  // Before any pumping: the notice came while the text was being set, and
  // the handler already read the new text.
  EXPECT_THAT(notices(edit), ElementsAreArray({EN_UPDATE, EN_CHANGE}));
  EXPECT_THAT(seen, ElementsAreArray({std::string("270")}));
}

TEST_F(EditBox, KeysMoveAndSelect) {
  HWND edit = makeEdit(WS_BORDER | ES_AUTOHSCROLL, 200, "one two three");
  using Sel = std::pair<DWORD, DWORD>;
  struct Row {
    const char* keys;
    std::function<void()> act;
    Sel sel;
  } rows[] = {
      {"End", [&] { host().key(VK_END); }, {13, 13}},
      {"Home", [&] { host().key(VK_HOME); }, {0, 0}},
      {"Ctrl+Right", [&] { host().key(VK_RIGHT, host::kModCtrl); }, {4, 4}},
      {"Ctrl+Shift+Right", [&] { host().key(VK_RIGHT, host::kModCtrl | host::kModShift); }, {4, 8}},
      {"Shift+Left shrinks", [&] { host().key(VK_LEFT, host::kModShift); }, {4, 7}},
      {"Left collapses to the start", [&] { host().key(VK_LEFT); }, {4, 4}},
      {"Shift+End", [&] { host().key(VK_END, host::kModShift); }, {4, 13}},
      {"Ctrl+Left from the end",
       [&] {
         host().key(VK_END);
         host().key(VK_LEFT, host::kModCtrl);
       },
       {8, 8}},
      {"Shift+Home selects backwards", [&] { host().key(VK_HOME, host::kModShift); }, {0, 8}},
  };
  for (const Row& row : rows) {
    row.act();
    pump();
    EXPECT_EQ(selection(edit), row.sel) << row.keys;
  }
  // Selecting never changes the text.
  EXPECT_TRUE(notices(edit).empty());
}

TEST_F(EditBox, SelectionMessagesFollowTheRules) {
  HWND edit = makeEdit(WS_BORDER | ES_AUTOHSCROLL, 200, "0123456789");
  SendMessageA(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 10));
  SendMessageA(edit, EM_SETSEL, 7, 3);  // caret at 3, the lower bound first
  EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>{3, 7}));
  host().typeText("x");  // the caret side does not matter for typing
  pump();
  EXPECT_EQ(textOf(edit), "012x789");
  SendMessageA(edit, EM_SETSEL, 2, 5);
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // removes the selection
  auto [a, b] = selection(edit);
  EXPECT_EQ(a, b);
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 0, 0), 7);
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 30000);
  EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  // Undo takes back the last typing; a second undo redoes it.
  SendMessageA(edit, EM_SETSEL, 7, 7);
  host().typeText("ab");
  pump();
  EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(textOf(edit), "012x789");
}

TEST_F(EditBox, ClipboardCutCopyPaste) {
  HWND edit = makeEdit(WS_BORDER | ES_AUTOHSCROLL, 200, "hello world");
  struct Row {
    const char* action;
    std::function<void()> act;
    std::string text;
    std::string clipboard;
  } rows[] = {
      {"Ctrl+C copies the selection",
       [&] {
         SendMessageA(edit, EM_SETSEL, 0, 5);
         host().key('C', host::kModCtrl);
       },
       "hello world", "hello"},
      {"Ctrl+X cuts it",
       [&] {
         SendMessageA(edit, EM_SETSEL, 5, 11);
         host().key('X', host::kModCtrl);
       },
       "hello", " world"},
      {"Ctrl+V pastes at the caret",
       [&] {
         SendMessageA(edit, EM_SETSEL, 0, 0);
         host().key('V', host::kModCtrl);
       },
       " worldhello", " world"},
      {"Ctrl+Ins copies, Shift+Ins pastes",
       [&] {
         SendMessageA(edit, EM_SETSEL, 6, 11);
         host().key(VK_INSERT, host::kModCtrl);
         pump();
         SendMessageA(edit, EM_SETSEL, 11, 11);
         host().key(VK_INSERT, host::kModShift);
       },
       " worldhellohello", "hello"},
      {"Shift+Del cuts",
       [&] {
         SendMessageA(edit, EM_SETSEL, 0, 6);
         host().key(VK_DELETE, host::kModShift);
       },
       "hellohello", " world"},
      {"a paste stops at the first line break",
       [&] {
         host().setClipboardText("first\nsecond");
         SendMessageA(edit, EM_SETSEL, 0, -1);
         SendMessageA(edit, WM_PASTE, 0, 0);
       },
       "first", "first\nsecond"},
      {"WM_CLEAR removes the selection without the clipboard",
       [&] {
         SendMessageA(edit, EM_SETSEL, 0, 2);
         SendMessageA(edit, WM_CLEAR, 0, 0);
       },
       "rst", "first\nsecond"},
      {"read-only: copy works, cut and paste do not",
       [&] {
         SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
         SendMessageA(edit, EM_SETSEL, 0, -1);
         SendMessageA(edit, WM_CUT, 0, 0);
         SendMessageA(edit, WM_PASTE, 0, 0);
         SendMessageA(edit, WM_COPY, 0, 0);
         SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
       },
       "rst", "rst"},
  };
  for (const Row& row : rows) {
    row.act();
    pump();
    EXPECT_EQ(textOf(edit), row.text) << row.action;
    EXPECT_EQ(host().clipboardText(), row.clipboard) << row.action;
  }
}

TEST_F(EditBox, PointerPlacesTheCaretSelectsWordsAndDragsWithScrolling) {
  HWND edit = makeEdit(WS_BORDER | ES_AUTOHSCROLL, 120, "alpha beta gamma delta epsilon zeta eta theta");
  RECT client;
  GetClientRect(edit, &client);
  int midY = client.bottom / 2;
  // A click at the far left puts the caret at the start.
  click(edit, 1, midY);
  EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
  // A double click selects the word and the space after it.
  POINT p = onScreen(edit, 10, midY);
  host().doubleClick(p.x, p.y);
  pump();
  EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>{0, 6}));
  // Dragging from the start to past the right edge selects, and holding the
  // button there keeps scrolling the text towards the end.
  POINT from = onScreen(edit, 2, midY);
  POINT past = onScreen(edit, client.right + 30, midY);
  host().moveTo(from.x, from.y);
  host().press();
  pump();
  EXPECT_EQ(GetCapture(), edit);
  host().moveTo(past.x, past.y);
  pump();
  auto [a1, b1] = selection(edit);
  EXPECT_EQ(a1, 0u);
  EXPECT_GT(b1, 0u);
  runFor(3000);
  auto [a2, b2] = selection(edit);
  EXPECT_EQ(a2, 0u);
  EXPECT_EQ(b2, 45u) << "held past the edge the selection runs to the end";
  EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the text scrolled";
  ASSERT_TRUE(saveWindow("edit_drag_selection", edit));
  host().release();
  pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(notices(edit).empty()) << "selecting is no change of text";
}

TEST_F(EditBox, WithoutAutoScrollTypingStopsAtTheWidthWithABeep) {
  HWND edit = makeEdit(WS_BORDER, 60);
  host().typeText(std::string(40, 'W'));
  pump();
  std::string text = textOf(edit);
  ASSERT_FALSE(text.empty());
  EXPECT_LT(text.size(), 40u);
  EXPECT_GT(host().beepCount(), 0);
  // What was refused came with EN_MAXTEXT; nothing scrolled.
  EXPECT_GT(rec.count(WM_COMMAND), 0);
  std::vector<int> n = notices(edit);
  EXPECT_NE(std::find(n.begin(), n.end(), EN_MAXTEXT), n.end());
  EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // A text set by the program is taken whole.
  SetWindowTextA(edit, std::string(40, 'W').c_str());
  EXPECT_EQ(textOf(edit).size(), 40u);
}

TEST_F(EditBox, TheLimitRefusesTypingWithABeepAndEnMaxText) {
  HWND edit = makeEdit();
  SendMessageA(edit, EM_LIMITTEXT, 3, 0);
  host().typeText("12345");
  pump();
  EXPECT_EQ(textOf(edit), "123");
  EXPECT_EQ(host().beepCount(), 2);
  std::vector<int> n = notices(edit);
  EXPECT_EQ(std::count(n.begin(), n.end(), EN_MAXTEXT), 2);
  EXPECT_EQ(std::count(n.begin(), n.end(), EN_CHANGE), 3);
}

TEST_F(EditBox, LongAndOddTextKeepsWorking) {
  HWND edit = makeEdit();
  // Thousands of characters pasted at once, every byte from 0x20 up.
  std::string big;
  for (int i = 0; i < 5000; ++i) big.push_back(static_cast<char>(0x20 + i % 0xE0));
  SetWindowTextA(edit, "");
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(big.c_str()));
  EXPECT_EQ(textOf(edit), big);
  // The clipboard round trip keeps bytes of 0x80 and above that the code
  // page defines.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_COPY, 0, 0);
  SetWindowTextA(edit, "");
  SendMessageA(edit, WM_PASTE, 0, 0);
  std::string back = textOf(edit);
  EXPECT_EQ(back.size(), big.size());
  // Typing keeps working at the end of it, and keys move over it.
  host().key(VK_END);
  host().typeText("\xC3\xA9");  // e acute, as the desktop sends it
  pump();
  back = textOf(edit);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(static_cast<unsigned char>(back.back()), 0xE9);
  // Thousands typed one at a time go in too, and the caret stays in view.
  host().typeText(std::string(3000, 'k'));
  pump(20000);
  back = textOf(edit);
  ASSERT_EQ(back.size(), big.size() + 1 + 3000);
  EXPECT_EQ(back.substr(back.size() - 3000), std::string(3000, 'k'));
  EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 7000);
  // Control characters are no text.
  for (int c = 1; c < 0x20; ++c) {
    if (c == 1 || c == 3 || c == 8 || c == 22 || c == 24 || c == 26) continue;
    SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
  }
  EXPECT_EQ(textOf(edit), back);
  // A text of 30000 set at once, then typed over with a full selection.
  std::string full(30000, 'x');
  SetWindowTextA(edit, full.c_str());
  EXPECT_EQ(GetWindowTextLengthA(edit), 30000);
  host().typeText("y");  // at the limit: refused
  pump();
  EXPECT_EQ(GetWindowTextLengthA(edit), 30000);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  host().typeText("z");
  pump();
  EXPECT_EQ(textOf(edit), "z");
}

// One line has nothing to scroll, but the wheel over it stays with it: the
// parent never sees it, whether the box has the focus or not.
TEST_F(EditBox, KeepsTheWheelFromItsParent) {
  HWND edit = makeEdit();
  ASSERT_NE(edit, nullptr);
  SetWindowTextA(edit, "45");
  SetFocus(parent);
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    if (focused) SetFocus(edit);
    pump();
    rec.clear();
    const POINT p = onScreen(edit, 10, 10);
    host().moveTo(p.x, p.y);
    host().wheel(1);
    host().wheel(-2);
    pump();
    EXPECT_EQ(rec.count(WM_MOUSEWHEEL), 0);
    EXPECT_TRUE(notices(edit).empty());
    EXPECT_EQ(textOf(edit), "45");
  }
}

TEST_F(EditBox, LooksSunkenWhiteAndShowsTheSelection) {
  HWND edit = makeEdit(WS_BORDER | ES_AUTOHSCROLL, 120, "select me");
  EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & WS_BORDER);
  SendMessageA(edit, EM_SETSEL, 0, 6);
  pump();
  RECT w;
  GetWindowRect(edit, &w);
  // Sunken edge: shadow then dark shadow at the top left, highlight then
  // light at the bottom right.
  EXPECT_EQ(screenPixel(w.left + 5, w.top), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(screenPixel(w.left + 5, w.top + 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(screenPixel(w.left + 5, w.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(screenPixel(w.left + 5, w.bottom - 2), GetSysColor(COLOR_3DLIGHT));
  RECT c;
  GetClientRect(edit, &c);
  RECT f;
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&f));
  // White inside, the selection in the highlight colour at the start (the
  // top row of the line, above the lower-case letters).
  EXPECT_EQ(windowPixel(edit, c.right - 3, 2), RGB(255, 255, 255));
  EXPECT_EQ(windowPixel(edit, f.left + 2, f.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(windowPixel(edit, c.right - 3, f.top + 1), RGB(255, 255, 255));
  ASSERT_TRUE(saveWindow("edit_mid_selection", edit));

  // Read-only and disabled boxes take the button face.
  SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
  SetFocus(parent);
  pump();
  EXPECT_EQ(windowPixel(edit, c.right - 3, 2), GetSysColor(COLOR_BTNFACE));
  SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
  EnableWindow(edit, FALSE);
  pump();
  EXPECT_EQ(windowPixel(edit, c.right - 3, 2), GetSysColor(COLOR_BTNFACE));
}

TEST_F(EditBox, TheCaretBlinksWhereTheTextGoesIn) {
  HWND edit = makeEdit(WS_BORDER | ES_AUTOHSCROLL, 120, "12");
  SendMessageA(edit, EM_SETSEL, 2, 2);
  pump();
  RECT f;
  SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&f));
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_GT(caret.x, f.left + 4);  // after the two digits
  EXPECT_EQ(caret.y, f.top);
  // Over a few blink periods the caret's column shows both ways.
  int dark = 0;
  int light = 0;
  for (int t = 0; t < 30; ++t) {
    runFor(50);
    COLORREF c = windowPixel(edit, caret.x, caret.y + (f.bottom - f.top) / 2);
    dark += c == RGB(0, 0, 0);
    light += c == RGB(255, 255, 255);
  }
  EXPECT_GT(dark, 3);
  EXPECT_GT(light, 3);
  // Without the focus there is no caret.
  SetFocus(parent);
  pump();
  runFor(1200);
  EXPECT_EQ(windowPixel(edit, caret.x, caret.y + (f.bottom - f.top) / 2), RGB(255, 255, 255));
}

TEST_F(EditBox, StaleHandlesAndBadArgumentsFailQuietly) {
  HWND edit = makeEdit();
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, 0, 0), 0);
  char one[1] = {'q'};
  EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, 1, reinterpret_cast<LPARAM>(one)), 0);
  EXPECT_EQ(one[0], '\0');
  SendMessageA(edit, EM_REPLACESEL, 0, 0);  // no text: nothing
  SendMessageA(edit, WM_SETTEXT, 0, 0);     // no text: empty
  EXPECT_EQ(GetWindowTextLengthA(edit), 0);
  SendMessageA(edit, EM_GETSEL, 0, 0);
  SendMessageA(edit, EM_GETRECT, 0, 0);
  DestroyWindow(edit);
  EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), 0);
  EXPECT_FALSE(SetWindowTextA(edit, "x"));
  // A parent that destroys the box while it is told of a change.
  HWND victim = makeEdit();
  rec.handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_COMMAND && HIWORD(wp) == EN_UPDATE) DestroyWindow(reinterpret_cast<HWND>(lp));
    return std::nullopt;
  };
  host().typeText("1");
  pump();
  EXPECT_FALSE(IsWindow(victim));
}

}  // namespace
}  // namespace dlr::test

// What the parent of a drop-down combo box sees inside each notice: the
// order of the notices of the keys, the pointer and the focus, and the
// field's text, the current selection and the list's state read while each
// is handled (a handler of CBN_SELCHANGE still sees the old text and reads
// the new item with CB_GETLBTEXT).
#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ControlsFixture.h"

namespace dlr::test {
namespace {

using ::testing::ElementsAreArray;

// Drives a real drop-down combo box with injected keys, pointer moves and focus changes and checks
// what its parent can read during each notice. The fixture's handler turns each WM_COMMAND of the
// box into a Seen record by querying the box before the notice returns. makeCombo() builds a fresh
// box and clears the records, the act helpers inject input and pump the messages, and the first
// test compares the records with a table. The other two tests put their own handler in place of
// the recorder after makeCombo(). Selections are indexes into this list, so 1 is "90" and 3 is
// "180".
const char* const kAngles[] = {"45", "90", "135", "180", "225", "270", "315", "360"};

// One notice and the state read while the parent handled it.
struct Seen {
  // The CBN_ code from the high word of wParam.
  int code;
  std::string text;
  // CB_ERR when no item is selected.
  int cursel;
  bool dropped;
  // Compares all four members, so a notice with the right code but the wrong state fails the
  // match.
  friend bool operator==(const Seen&, const Seen&) = default;
  // Found by gtest through argument-dependent lookup, so a mismatch prints as SELCHANGE "90" sel 2
  // closed instead of raw bytes. A code outside the list prints as a question mark.
  friend void PrintTo(const Seen& s, std::ostream* os) {
    const char* name = "?";
    switch (s.code) {
      case CBN_SELCHANGE:
        name = "SELCHANGE";
        break;
      case CBN_SETFOCUS:
        name = "SETFOCUS";
        break;
      case CBN_KILLFOCUS:
        name = "KILLFOCUS";
        break;
      case CBN_EDITCHANGE:
        name = "EDITCHANGE";
        break;
      case CBN_EDITUPDATE:
        name = "EDITUPDATE";
        break;
      case CBN_DROPDOWN:
        name = "DROPDOWN";
        break;
      case CBN_CLOSEUP:
        name = "CLOSEUP";
        break;
      case CBN_SELENDOK:
        name = "SELENDOK";
        break;
      case CBN_SELENDCANCEL:
        name = "SELENDCANCEL";
        break;
      default:
        break;
    }
    *os << name << " \"" << s.text << "\" sel " << s.cursel << (s.dropped ? " open" : " closed");
  }
};

constexpr bool kOpen = true;
constexpr bool kClosed = false;

class ComboBoxNotices : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Records and returns no result of its own. The state has to be read here, inside the notice,
    // because the box goes on changing once the parent returns.
    rec.handler = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      // combo_ is null while makeCombo() builds a box, which keeps the notices of filling and
      // focusing it out of the records.
      if (msg == WM_COMMAND && combo_ && reinterpret_cast<HWND>(lParam) == combo_) {
        seen.push_back(
            Seen{HIWORD(wParam), textOf(combo_), cursel(), SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0});
      }
      return std::nullopt;
    };
  }
  void TearDown() override {
    // The handler captures this and must not outlive the fixture's use of it.
    rec.handler = nullptr;
    ControlsTest::TearDown();
  }

  // The main dialog's combo box (53 x 75 dialog units), filled and focused,
  // its selection on `sel` (or none) and, if given, its text set after.
  void makeCombo(int sel, const char* text) {
    // The old box goes first, as list() takes the first list popup it finds. Notices sent while it
    // is destroyed may still be recorded; the clear at the end drops them.
    if (combo_) DestroyWindow(combo_);
    if (other_) DestroyWindow(other_);
    combo_ = nullptr;
    // Held in a local until the box is ready. If creation fails, the assertion leaves just this
    // helper and combo_ stays null, which the caller can test.
    HWND c = createControl("ComboBox", WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, 40, 60, 93, comboHeight());
    ASSERT_NE(c, nullptr);
    for (const char* s : kAngles) SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    other_ = createControl("Edit", WS_BORDER, 200, 60, 80, 24);
    SetFocus(c);
    // An index of -1 clears the selection.
    SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    // After the selection, because selecting an item writes that item's text into the field. With
    // -1 and "90" the field names an item while none is selected.
    if (text) SetWindowTextA(c, text);
    pump();
    // Recording starts here, after the pump has handled what the set-up left in the queue.
    combo_ = c;
    seen.clear();
  }
  // Turns 75 vertical dialog units into pixels: a unit is an eighth of the font's height, and the
  // 4 rounds to the nearest pixel. A font 16 high gives 1204 / 8 = 150.
  int comboHeight() {
    HDC dc = GetDC(parent);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    return (75 * tm.tmHeight + 4) / 8;
  }
  int cursel() const { return static_cast<int>(SendMessageA(combo_, CB_GETCURSEL, 0, 0)); }
  bool dropped() const { return SendMessageA(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // The list popup: the only "ComboLBox" window, as one box lives at a time.
  static HWND list() {
    // The list is a top-level window and not a child of the box, so the search walks the top-level
    // windows.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassNameA(h, cls, sizeof cls);
      if (std::string(cls) == "ComboLBox") return h;
    }
    return nullptr;
  }

  // ---- Acts ----
  void key(int vk, std::uint32_t mods = 0) {
    host().key(vk, mods);
    pump();
  }
  void type(const char* text) {
    host().typeText(text);
    pump();
  }
  // The middle of item `index` of the open list (not scrolled), on the screen.
  POINT itemPoint(int index) const {
    // Index 0 asks for the height of a list item; -1 would ask for the field's. With items 16
    // high, item 3 is aimed at y = 1 + 48 + 8 = 57.
    int h = static_cast<int>(SendMessageA(combo_, CB_GETITEMHEIGHT, 0, 0));
    return onScreen(list(), 40, 1 + h * index + h / 2);
  }
  POINT dropButton() const {
    RECT r;
    GetClientRect(combo_, &r);
    return onScreen(combo_, r.right - 8, r.bottom / 2);
  }
  void hover(int index) {
    POINT p = itemPoint(index);
    host().moveTo(p.x, p.y);
    pump();
  }
  // A full click on the item; the list must be open, since the point is taken from its window.
  void release(int index) {
    POINT p = itemPoint(index);
    host().click(p.x, p.y);
    pump();
  }
  // The point lies clear of the box at 40, 60 and of the second edit at 200, 60.
  void clickOutside() { click(parent, 350, 250); }
  void clickDropButton() {
    POINT p = dropButton();
    host().click(p.x, p.y);
    pump();
  }

  std::vector<Seen> seen;
  HWND combo_ = nullptr;
  // A second control that can take the focus away from the box.
  HWND other_ = nullptr;
};

TEST_F(ComboBoxNotices, KeysPointerAndFocusInOrderWithTheStateEachNoticeSees) {
  // One row: the starting state, the act, the notices expected in order, and the state that
  // remains after the last of them.
  struct Case {
    const char* what;
    int sel;
    const char* text;  // set after the selection, if given
    // Captures the fixture by reference and runs later, when makeCombo() has prepared the box for
    // its row.
    std::function<void()> act;
    std::vector<Seen> notices;
    std::string finalText;
    int finalSel;
    bool finalDropped;
  } cases[] = {
      // ---- Keys on the closed box: the field changes after both notices.
      {"closed: Down",
       1,
       nullptr,
       [&] { key(VK_DOWN); },
       {{CBN_SELENDOK, "90", 2, kClosed}, {CBN_SELCHANGE, "90", 2, kClosed}},
       "135",
       2,
       kClosed},
      {"closed: Up",
       1,
       nullptr,
       [&] { key(VK_UP); },
       {{CBN_SELENDOK, "90", 0, kClosed}, {CBN_SELCHANGE, "90", 0, kClosed}},
       "45",
       0,
       kClosed},
      {"closed: Down with no selection takes the first",
       -1,
       "90",
       [&] { key(VK_DOWN); },
       {{CBN_SELENDOK, "90", 0, kClosed}, {CBN_SELCHANGE, "90", 0, kClosed}},
       "45",
       0,
       kClosed},
      {"closed: Up on the first changes nothing", 0, nullptr, [&] { key(VK_UP); }, {}, "45", 0, kClosed},

      // ---- Keys in the open list: CBN_SELCHANGE alone, the field after it.
      {"open: Down, Down",
       1,
       nullptr,
       [&] {
         // F4 opens the list, and CBN_DROPDOWN still reads it as closed. Each Down then moves the
         // selection before its notice and the field after it: the first sees "90" with 2, the
         // second "135" with 3.
         key(VK_F4);
         key(VK_DOWN);
         key(VK_DOWN);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed}, {CBN_SELCHANGE, "90", 2, kOpen}, {CBN_SELCHANGE, "135", 3, kOpen}},
       "180",
       3,
       kOpen},
      {"open: Down, Down, Esc keeps the item and its text",
       1,
       nullptr,
       [&] {
         // Escape does not undo the arrows: they have already written "180" to the field, and both
         // item and text stay.
         key(VK_F4);
         key(VK_DOWN);
         key(VK_DOWN);
         key(VK_ESCAPE);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELCHANGE, "90", 2, kOpen},
        {CBN_SELCHANGE, "135", 3, kOpen},
        {CBN_SELENDCANCEL, "180", 3, kOpen},
        {CBN_CLOSEUP, "180", 3, kClosed}},
       "180",
       3,
       kClosed},
      {"open: Down, Enter",
       1,
       nullptr,
       [&] {
         // Down has already told CBN_SELCHANGE, so Enter adds the end of the selection and the
         // closing but no second change.
         key(VK_F4);
         key(VK_DOWN);
         key(VK_RETURN);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELCHANGE, "90", 2, kOpen},
        {CBN_SELENDOK, "135", 2, kOpen},
        {CBN_CLOSEUP, "135", 2, kClosed}},
       "135",
       2,
       kClosed},
      {"open: Esc without a move",
       1,
       nullptr,
       [&] {
         key(VK_F4);
         key(VK_ESCAPE);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed}, {CBN_SELENDCANCEL, "90", 1, kOpen}, {CBN_CLOSEUP, "90", 1, kClosed}},
       "90",
       1,
       kClosed},

      // ---- The pointer in the open list: hovering selects, quietly.
      {"open: hover",
       1,
       nullptr,
       [&] {
         // Hovering moves the selection to 3 without a notice and leaves "90" in the field, so the
         // two disagree until the list closes.
         key(VK_F4);
         hover(3);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed}},
       "90",
       3,
       kOpen},
      {"open: hover, release on the item",
       1,
       nullptr,
       [&] {
         // The hover was silent, so the release has to tell the change. It comes last, after
         // CBN_CLOSEUP, and the field still reads "90" in it.
         key(VK_F4);
         hover(3);
         release(3);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELENDOK, "90", 3, kOpen},
        {CBN_CLOSEUP, "90", 3, kClosed},
        {CBN_SELCHANGE, "90", 3, kClosed}},
       "180",
       3,
       kClosed},
      {"press on the drop button, drag to an item, release",
       1,
       nullptr,
       [&] {
         // Press and release are injected apart, so the button stays down while the pointer
         // travels to item 4. The notices come out as for a hover and a click.
         POINT b = dropButton();
         host().moveTo(b.x, b.y);
         host().press();
         pump();
         hover(4);
         host().release();
         pump();
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELENDOK, "90", 4, kOpen},
        {CBN_CLOSEUP, "90", 4, kClosed},
        {CBN_SELCHANGE, "90", 4, kClosed}},
       "225",
       4,
       kClosed},
      {"open: hover, Esc leaves the field",
       1,
       nullptr,
       [&] {
         // After a hover, Escape keeps the selection on 3 although the field was never rewritten,
         // so the box ends with "90" over item 3.
         key(VK_F4);
         hover(3);
         key(VK_ESCAPE);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed}, {CBN_SELENDCANCEL, "90", 3, kOpen}, {CBN_CLOSEUP, "90", 3, kClosed}},
       "90",
       3,
       kClosed},
      {"open: hover, Enter takes the item as a release does",
       1,
       nullptr,
       [&] {
         key(VK_F4);
         hover(3);
         key(VK_RETURN);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELENDOK, "90", 3, kOpen},
        {CBN_CLOSEUP, "90", 3, kClosed},
        {CBN_SELCHANGE, "90", 3, kClosed}},
       "180",
       3,
       kClosed},
      {"open: hover, F4 takes the item",
       1,
       nullptr,
       [&] {
         // The second F4 closes the list as an acceptance, with the same notices as Enter.
         key(VK_F4);
         hover(3);
         key(VK_F4);
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELENDOK, "90", 3, kOpen},
        {CBN_CLOSEUP, "90", 3, kClosed},
        {CBN_SELCHANGE, "90", 3, kClosed}},
       "180",
       3,
       kClosed},
      {"open: hover, a click outside takes the selection back",
       1,
       nullptr,
       [&] {
         // Unlike Escape, a click outside puts the selection back to 1, and does so before
         // CBN_SELENDCANCEL is sent.
         key(VK_F4);
         hover(3);
         clickOutside();
       },
       {{CBN_DROPDOWN, "90", 1, kClosed}, {CBN_SELENDCANCEL, "90", 1, kOpen}, {CBN_CLOSEUP, "90", 1, kClosed}},
       "90",
       1,
       kClosed},
      {"open: Down, a click on the drop button takes the selection back, not the text",
       1,
       nullptr,
       [&] {
         // The selection goes back to 1, but the "135" that Down wrote stays in the field.
         key(VK_F4);
         key(VK_DOWN);
         clickDropButton();
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELCHANGE, "90", 2, kOpen},
        {CBN_SELENDCANCEL, "135", 1, kOpen},
        {CBN_CLOSEUP, "135", 1, kClosed}},
       "135",
       1,
       kClosed},

      // ---- Text: a text that names an item selects none.
      {"closed: typing over the selected item",
       1,
       nullptr,
       [&] { type("90"); },
       {{CBN_EDITUPDATE, "9", 1, kClosed},
        {CBN_EDITCHANGE, "9", CB_ERR, kClosed},
        {CBN_EDITUPDATE, "90", CB_ERR, kClosed},
        {CBN_EDITCHANGE, "90", CB_ERR, kClosed}},
       "90",
       CB_ERR,
       kClosed},
      {"SetWindowText naming an item keeps the selection",
       2,
       nullptr,
       [&] { SetWindowTextA(combo_, "90"); },
       {},
       "90",
       2,
       kClosed},
      {"SetWindowText naming an item selects none",
       -1,
       nullptr,
       [&] { SetWindowTextA(combo_, "90"); },
       {},
       "90",
       CB_ERR,
       kClosed},
      {"open: typing selects the first item the text begins",
       1,
       nullptr,
       [&] {
         // The match runs between the two edit notices: CBN_EDITUPDATE sees the old selection,
         // CBN_EDITCHANGE the new one. "2" finds 225 at index 4, "27" finds 270 at 5, and "27x"
         // begins no item and leaves none selected.
         key(VK_F4);
         type("27x");
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_EDITUPDATE, "2", 1, kOpen},
        {CBN_EDITCHANGE, "2", 4, kOpen},
        {CBN_EDITUPDATE, "27", 4, kOpen},
        {CBN_EDITCHANGE, "27", 5, kOpen},
        {CBN_EDITUPDATE, "27x", 5, kOpen},
        {CBN_EDITCHANGE, "27x", CB_ERR, kOpen}},
       "27x",
       CB_ERR,
       kOpen},

      // ---- The focus leaving: the selection's end is cancelled first.
      {"closed: the focus leaves",
       1,
       nullptr,
       [&] {
         SetFocus(other_);
         pump();
       },
       {{CBN_SELENDCANCEL, "90", 1, kClosed}, {CBN_KILLFOCUS, "90", 1, kClosed}},
       "90",
       1,
       kClosed},
      {"open: Down, the focus leaves",
       1,
       nullptr,
       [&] {
         // Losing the focus closes the list but keeps item 2; CBN_KILLFOCUS comes after the list
         // has shut.
         key(VK_F4);
         key(VK_DOWN);
         SetFocus(other_);
         pump();
       },
       {{CBN_DROPDOWN, "90", 1, kClosed},
        {CBN_SELCHANGE, "90", 2, kOpen},
        {CBN_SELENDCANCEL, "135", 2, kOpen},
        {CBN_CLOSEUP, "135", 2, kClosed},
        {CBN_KILLFOCUS, "135", 2, kClosed}},
       "135",
       2,
       kClosed},
  };
  for (const Case& c : cases) {
    makeCombo(c.sel, c.text);
    // An assertion inside makeCombo() returns from that helper alone, so the loop has to check for
    // itself before it acts on the box.
    ASSERT_NE(combo_, nullptr) << c.what;
    c.act();
    EXPECT_THAT(seen, ElementsAreArray(c.notices)) << c.what;
    EXPECT_EQ(textOf(combo_), c.finalText) << c.what;
    EXPECT_EQ(cursel(), c.finalSel) << c.what;
    EXPECT_EQ(dropped(), c.finalDropped) << c.what;
    // An open list may hold the capture, so its release is checked just for rows that end closed.
    if (!c.finalDropped) {
      EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
    // Esc and Enter went to the box, the list is shut whatever happened.
    SendMessageA(combo_, CB_SHOWDROPDOWN, FALSE, 0);
    // Notices from this forced closing land in seen and are cleared by the next makeCombo().
    pump();
  }
}

TEST_F(ComboBoxNotices, AHandlerReadsTheNewItemWhileTheFieldShowsTheOld) {
  // What a linked control does: at CBN_SELCHANGE read the item, not the field.
  makeCombo(1, nullptr);
  std::vector<std::string> read;
  // Takes the recorder's place, so seen stays as makeCombo() left it.
  rec.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_COMMAND && reinterpret_cast<HWND>(lParam) == combo_ && HIWORD(wParam) == CBN_SELCHANGE) {
      char item[64] = {};
      auto sel = static_cast<WPARAM>(SendMessageA(combo_, CB_GETCURSEL, 0, 0));
      SendMessageA(combo_, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(item));
      // Puts the item's text and the field's text into one string, so that a single comparison
      // shows both as they stood in the same notice.
      read.push_back(std::string(item) + " over " + textOf(combo_));
    }
    return std::nullopt;
  };
  // Covers the three ways a change is told: Down on the closed box goes from 90 to 135, Down in
  // the open list from 135 to 180, and the click after a silent hover from 180 to 225.
  key(VK_DOWN);
  key(VK_F4);
  key(VK_DOWN);
  hover(4);
  release(4);
  EXPECT_THAT(read, ElementsAreArray({"135 over 90", "180 over 135", "225 over 180"}));
  EXPECT_EQ(textOf(combo_), "225");
}

TEST_F(ComboBoxNotices, AHandlerThatDestroysTheBoxEndsTheNotices) {
  // Each notice may be the last: the box stops touching itself after it.
  for (int code : {CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}) {
    makeCombo(1, nullptr);
    // The handler keeps this copy of the handle and so compares with the box of its own round.
    HWND box = combo_;
    rec.handler = [&, code, box](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      // Destroys the box from inside its own notice, while the box's code that sent it is still
      // running.
      if (msg == WM_COMMAND && reinterpret_cast<HWND>(lParam) == box && HIWORD(wParam) == code) DestroyWindow(box);
      return std::nullopt;
    };
    key(VK_DOWN);  // closed: SELENDOK, SELCHANGE
    // The acts go on until one of them brings the chosen notice. CBN_SELENDOK and CBN_SELCHANGE
    // end the box at the first key, CBN_CLOSEUP at the release, and CBN_SELENDCANCEL not before
    // the Escape.
    if (IsWindow(box)) {
      key(VK_F4);
      hover(3);
      release(3);  // SELENDOK, CLOSEUP, SELCHANGE
    }
    if (IsWindow(box)) {
      key(VK_F4);
      key(VK_ESCAPE);  // SELENDCANCEL, CLOSEUP
    }
    EXPECT_FALSE(IsWindow(box)) << code;
    // The capture must be free even when the box died in the middle of closing its list.
    EXPECT_EQ(GetCapture(), nullptr) << code;
    // The handle is dead by now; cleared so that the next makeCombo() does not destroy it again.
    combo_ = nullptr;
    rec.handler = nullptr;
  }
}

}  // namespace
}  // namespace dlr::test

// The drop-down combo box on the headless host: the notices of typing,
// of keys and of the list, the list as a popup of its own, and the list
// messages.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "core/WindowInfo.h"

namespace dlr::test {
namespace {

using ::testing::ElementsAreArray;

const char* const kAngles[] = {"45", "90", "135", "180", "225", "270", "315", "360"};

class ComboBox : public ControlsTest {
 protected:
  // The main dialog's combo box: 53 x 75 dialog units, the height unit
  // being an eighth of the font's height.
  HWND makeCombo(DWORD style = WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, bool fill = true) {
    HWND c = createControl("ComboBox", style, 40, 60, 93, comboHeight());
    if (c && fill) {
      for (const char* s : kAngles) SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    SetFocus(c);
    pump();
    rec.clear();
    return c;
  }
  int comboHeight() {
    HDC dc = GetDC(parent);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    return (75 * tm.tmHeight + 4) / 8;
  }
  HWND field(HWND combo) { return GetDlgItem(combo, 1001); }
  HWND list() {
    // The list popup is the only visible top-level window besides the parent.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassNameA(h, cls, sizeof cls);
      if (std::string(cls) == "ComboLBox") return h;
    }
    return nullptr;
  }
  bool dropped(HWND combo) { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  void clickButton(HWND combo) {
    RECT r;
    GetClientRect(combo, &r);
    click(combo, r.right - 8, r.bottom / 2);
  }
  // The middle of item `index` of the open list, on the screen.
  POINT itemOnScreen(int index) {
    // Right of the text, where an item shows only its background.
    int h = static_cast<int>(SendMessageA(combo_, CB_GETITEMHEIGHT, 0, 0));
    return onScreen(list(), 60, 1 + h * index + h / 2);
  }
  HWND combo_ = nullptr;
};

TEST_F(ComboBox, NoticesOfTypingKeysAndTheList) {
  HWND combo = combo_ = makeCombo();
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(field(combo), nullptr);
  EXPECT_EQ(GetFocus(), field(combo));
  const std::vector<int> edit{CBN_EDITUPDATE, CBN_EDITCHANGE};
  const std::vector<int> closedMove{CBN_SELENDOK, CBN_SELCHANGE};
  struct Row {
    const char* action;
    std::function<void()> act;
    std::vector<int> notices;
    std::string text;
    int cursel;
  } rows[] = {
      {"type 1", [&] { host().typeText("1"); }, edit, "1", CB_ERR},
      {"type 3", [&] { host().typeText("3"); }, edit, "13", CB_ERR},
      // Typed or set, a text that names an item selects none.
      {"type 5: names an item", [&] { host().typeText("5"); }, edit, "135", CB_ERR},
      {"Backspace", [&] { host().key(VK_BACK); }, edit, "13", CB_ERR},
      {"WM_SETTEXT", [&] { SetWindowTextA(combo, "45"); }, {}, "45", CB_ERR},
      {"Down with no selection takes the first", [&] { host().key(VK_DOWN); }, closedMove, "45", 0},
      {"Down", [&] { host().key(VK_DOWN); }, closedMove, "90", 1},
      {"Up", [&] { host().key(VK_UP); }, closedMove, "45", 0},
      {"Up on the first", [&] { host().key(VK_UP); }, {}, "45", 0},
      {"CB_SETCURSEL to the last", [&] { SendMessageA(combo, CB_SETCURSEL, 7, 0); }, {}, "360", 7},
      {"Down on the last", [&] { host().key(VK_DOWN); }, {}, "360", 7},
      {"CB_SETCURSEL -1 clears",
       [&] { SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); },
       {},
       "",
       CB_ERR},
      {"Down with no selection again", [&] { host().key(VK_DOWN); }, closedMove, "45", 0},
      {"F4 opens", [&] { host().key(VK_F4); }, {CBN_DROPDOWN}, "45", 0},
      {"Down in the open list", [&] { host().key(VK_DOWN); }, {CBN_SELCHANGE}, "90", 1},
      {"Enter accepts", [&] { host().key(VK_RETURN); }, {CBN_SELENDOK, CBN_CLOSEUP}, "90", 1},
      {"Alt+Down opens", [&] { host().key(VK_DOWN, host::kModAlt); }, {CBN_DROPDOWN}, "90", 1},
      // Esc keeps what the keys picked: nothing is taken back.
      {"Down, Down, then Esc keeps the item",
       [&] {
         host().key(VK_DOWN);
         host().key(VK_DOWN);
         host().key(VK_ESCAPE);
       },
       {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP},
       "180",
       3},
  };
  for (const Row& row : rows) {
    rec.clear();
    row.act();
    pump();
    EXPECT_THAT(notices(combo), ElementsAreArray(row.notices)) << row.action;
    EXPECT_EQ(textOf(combo), row.text) << row.action;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), row.cursel) << row.action;
  }
  EXPECT_FALSE(dropped(combo));
}

TEST_F(ComboBox, TheListOpensAsAPopupAndAClickPicksAnItem) {
  HWND combo = combo_ = makeCombo();
  SetWindowTextA(combo, "90");
  rec.clear();
  clickButton(combo);
  ASSERT_TRUE(dropped(combo));
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_DROPDOWN}));
  HWND l = list();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(IsWindowVisible(l));
  // A surface of its own, right below the box, as wide as it.
  EXPECT_NE(dlr::user::windowSurface(l), dlr::user::windowSurface(parent));
  RECT box, lr;
  GetWindowRect(combo, &box);
  GetWindowRect(l, &lr);
  EXPECT_EQ(lr.top, box.bottom);
  EXPECT_EQ(lr.left, box.left);
  EXPECT_EQ(lr.right - lr.left, box.right - box.left);
  // Not all eight fit in 75 units: a scroll bar on the right.
  int itemH = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_LT((lr.bottom - lr.top) / itemH, 8);
  EXPECT_EQ(GetCapture(), l);
  // The field's item is highlighted; hovering moves the selection with
  // it, without a notice and without changing the field.
  POINT third = itemOnScreen(2);
  host().moveTo(third.x, third.y);
  pump();
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_DROPDOWN}));
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(screenPixel(third.x, third.y - 3), GetSysColor(COLOR_HIGHLIGHT));
  // The screenshot of the open list, hover on "135".
  RECT both;
  UnionRect(&both, &box, &lr);
  ASSERT_TRUE(host().savePng("combo_open_list.png", host::Rect{both.left - 6, both.top - 6, both.right - both.left + 12,
                                                               both.bottom - both.top + 12}));
  EXPECT_EQ(textOf(combo), "90");
  rec.clear();
  host().click(third.x, third.y);
  pump();
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_FALSE(dropped(combo));
  EXPECT_FALSE(IsWindowVisible(l));
  EXPECT_EQ(textOf(combo), "135");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), field(combo));
}

TEST_F(ComboBox, AClickOutsideOrOnTheButtonClosesWithoutPicking) {
  HWND combo = combo_ = makeCombo();
  SendMessageA(combo, CB_SETCURSEL, 3, 0);
  // The drop button looks pushed while the press lasts.
  RECT r;
  GetClientRect(combo, &r);
  POINT button = onScreen(combo, r.right - 8, r.bottom / 2);
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  auto buttonPixels = [&] {
    std::vector<COLORREF> px;
    for (int y = 2; y < r.bottom - 2; ++y) {
      for (int x = r.right - 2 - bw; x < r.right - 2; ++x) px.push_back(windowPixel(combo, x, y));
    }
    return px;
  };
  std::vector<COLORREF> raised = buttonPixels();
  host().moveTo(button.x, button.y);
  host().press();
  pump();
  EXPECT_NE(buttonPixels(), raised);
  host().release();
  pump();
  EXPECT_EQ(buttonPixels(), raised);
  ASSERT_TRUE(dropped(combo));
  click(parent, 350, 250);
  clickButton(combo);
  ASSERT_TRUE(dropped(combo));
  rec.clear();
  click(parent, 350, 250);
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_FALSE(dropped(combo));
  EXPECT_EQ(textOf(combo), "180");
  clickButton(combo);
  ASSERT_TRUE(dropped(combo));
  rec.clear();
  clickButton(combo);
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_FALSE(dropped(combo));
  // Off the screen of the dialog: the list reaches past its parent's
  // bottom edge (the parent is 300 high, the box sits at 60).
  SetWindowPos(combo, nullptr, 40, 270, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  clickButton(combo);
  ASSERT_TRUE(dropped(combo));
  RECT pr, lr;
  GetWindowRect(parent, &pr);
  GetWindowRect(list(), &lr);
  EXPECT_GT(lr.bottom, pr.bottom);
  POINT inList = onScreen(list(), 20, (lr.bottom - lr.top) - 10);
  EXPECT_NE(screenPixel(inList.x, inList.y), dlr::host::HeadlessHost::kDesktopPixel);
}

TEST_F(ComboBox, TheListScrollsWithItsBarAndTheWheel) {
  HWND combo = combo_ = makeCombo();
  for (int i = 0; i < 30; ++i) {
    std::string s = "item " + std::to_string(i);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  host().key(VK_F4);
  pump();
  ASSERT_TRUE(dropped(combo));
  HWND l = list();
  RECT c;
  GetClientRect(l, &c);
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  // Picks the item at the top of the open list (hover, Enter) and opens
  // the list again; returns what was picked.
  auto pickTop = [&] {
    POINT p = itemOnScreen(0);
    host().moveTo(p.x, p.y);
    pump();
    host().key(VK_RETURN);
    pump();
    std::string t = textOf(combo);
    host().key(VK_F4);
    pump();
    return t;
  };
  POINT down = onScreen(l, c.right - 1 - sb / 2, c.bottom - 1 - sb / 2);
  for (int i = 0; i < 3; ++i) host().click(down.x, down.y);  // the down arrow: a line each
  pump();
  EXPECT_EQ(pickTop(), "180");
  host().wheel(-2);  // two notches towards the user: six lines down
  pump();
  EXPECT_EQ(pickTop(), "315");
  // The thumb dragged to the bottom shows the last page.
  POINT thumb = onScreen(l, c.right - 1 - sb / 2, 1 + sb + 3);
  POINT bottom = onScreen(l, c.right - 1 - sb / 2, c.bottom + 200);
  host().drag(thumb.x, thumb.y, bottom.x, bottom.y);
  pump();
  EXPECT_TRUE(dropped(combo));
  int visible = (c.bottom - 2) / static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(pickTop(), "item " + std::to_string(38 - visible - 8));
}

TEST_F(ComboBox, ListMessages) {
  HWND combo = combo_ = makeCombo(WS_VSCROLL | CBS_DROPDOWN, false);
  // Filled right after creation, as the framework does from a template.
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("beta")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Alpha")), 1);  // unsorted
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("gamma")), 0);
  EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  char buf[16] = {};
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buf)), 5);
  EXPECT_STREQ(buf, "Alpha");
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buf)), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 0, 0), 5);
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, -1, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AL")), 2);
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, 2, reinterpret_cast<LPARAM>("alpha")), 2);  // wraps
  EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("alp")), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")), 1);
  EXPECT_EQ(textOf(combo), "beta");
  EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), CB_ERR);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(combo, CB_SETITEMDATA, 1, 1234), TRUE);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 1234);
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 7, 0), CB_ERR);
  // Deleting before the selection keeps it on its item.
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 5, 0), CB_ERR);
  // The field's selection through the box.
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  DWORD a = 0, b = 0;
  SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), MAKELRESULT(0, 4));
  // The field's limit through the box.
  EXPECT_TRUE(SendMessageA(combo, CB_LIMITTEXT, 2, 0));
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  host().typeText("123");
  pump();
  EXPECT_EQ(textOf(combo), "12");
  SetWindowTextA(combo, "beta");
  // Heights and the dropped rectangle: the box is its field's height, the
  // rectangle reaches as far as the height it was made with.
  RECT box, dropRect, client;
  GetWindowRect(combo, &box);
  GetClientRect(combo, &client);
  EXPECT_LT(box.bottom - box.top, 40);
  // WS_VSCROLL is the list's: the box has no scroll bar of its own.
  EXPECT_EQ(client.right, box.right - box.left);
  EXPECT_FALSE(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropRect)), CB_OKAY);
  EXPECT_EQ(dropRect.top, box.top);
  EXPECT_EQ(dropRect.bottom - dropRect.top, comboHeight());
  EXPECT_GT(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 0);
  EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0));
  EXPECT_TRUE(dropped(combo));
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(dropped(combo));
  EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(textOf(combo), "");
  EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 0, 0), CB_ERR);
  // Sorted boxes insert in order.
  HWND sorted = makeCombo(CBS_DROPDOWN | CBS_SORT, false);
  for (const char* s : {"pear", "apple", "fig"}) SendMessageA(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(sorted, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "apple");
}

TEST_F(ComboBox, TheFieldTakesOnlyWhatFitsWithoutAutoScroll) {
  HWND combo = combo_ = makeCombo();
  host().typeText("1234567890123456789012345");
  pump();
  std::string typed = textOf(combo);
  EXPECT_GT(typed.size(), 3u);
  EXPECT_LT(typed.size(), 25u);
  EXPECT_GT(host().beepCount(), 0);
  // Set by the program, the whole text goes in.
  SetWindowTextA(combo, "1234567890123456789012345");
  EXPECT_EQ(textOf(combo), "1234567890123456789012345");
  HWND wide = makeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  host().typeText("1234567890123456789012345");
  pump();
  EXPECT_EQ(textOf(wide), "1234567890123456789012345");
}

TEST_F(ComboBox, TypingHighlightsTheMatchingItemWhenOpened) {
  HWND combo = combo_ = makeCombo();
  host().typeText("22");
  pump();
  host().key(VK_F4);
  pump();
  ASSERT_TRUE(dropped(combo));
  POINT fifth = itemOnScreen(4);  // "225"
  EXPECT_EQ(screenPixel(fifth.x, fifth.y - 3), GetSysColor(COLOR_HIGHLIGHT));
  rec.clear();
  host().key(VK_RETURN);
  pump();
  // Taken like a release on the item: reported once the list is closed.
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(textOf(combo), "225");
}

TEST_F(ComboBox, FocusNoticesAndDestruction) {
  HWND combo = combo_ = makeCombo();
  HWND other = createControl("Edit", WS_BORDER, 200, 60, 80, 24);
  SetFocus(other);
  pump();
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SELENDCANCEL, CBN_KILLFOCUS}));
  rec.clear();
  SetFocus(combo);
  pump();
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SETFOCUS}));
  EXPECT_EQ(GetFocus(), field(combo));
  // Focus leaving closes an open list.
  host().key(VK_F4);
  pump();
  ASSERT_TRUE(dropped(combo));
  rec.clear();
  SetFocus(other);
  pump();
  EXPECT_THAT(notices(combo), ElementsAreArray({CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
  // Destroyed while open: the list goes with it; the handle fails after.
  SetFocus(combo);
  host().key(VK_F4);
  pump();
  HWND l = list();
  DestroyWindow(combo);
  pump();
  EXPECT_FALSE(IsWindow(l));
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace dlr::test

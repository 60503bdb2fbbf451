// The edit and combo boxes inside a dialog made from a template: keyboard
// focus by Tab, Enter and Esc with the list open, the look they take in a
// dialog, and the read-only multi-line box that wraps and scrolls.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include <win32/user.h>
#include "controls_test.h"
#include "support/HeadlessTest.h"

namespace dlr::test {
namespace {

using ::testing::ElementsAreArray;

struct Commands {
  std::vector<std::pair<int, int>> list;  // id, code
};

INT_PTR CALLBACK recordingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWL_USER, lParam);
    return TRUE;
  }
  auto* log = reinterpret_cast<Commands*>(GetWindowLongPtrA(hwnd, DWL_USER));
  if (log && msg == WM_COMMAND) {
    log->list.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class ControlsDialog : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONTROLS), nullptr, recordingDialogProc,
                                reinterpret_cast<LPARAM>(&log));
    ASSERT_NE(dialog, nullptr);
    edit = GetDlgItem(dialog, IDC_EDIT_VALUE);
    combo = GetDlgItem(dialog, IDC_COMBO_VALUE);
    notes = GetDlgItem(dialog, IDC_NOTES);
    ASSERT_TRUE(edit && combo && notes);
    // What the framework does from the template's initial data.
    for (const char* s : {"45", "90", "135", "180", "225", "270", "315", "360"}) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    pumpDialog();
  }
  using HeadlessTest::pumpDialog;
  void pumpDialog() { pumpDialog(dialog); }
  void key(int vk, std::uint32_t mods = 0) {
    host().key(vk, mods);
    pumpDialog();
  }
  std::pair<DWORD, DWORD> selection(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  int count(int id, int code) {
    int n = 0;
    for (auto [i, c] : log.list) n += i == id && c == code;
    return n;
  }
  POINT onScreen(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }
  void clickAt(POINT p) {
    host().click(p.x, p.y);
    pumpDialog();
  }

  Commands log;
  HWND dialog = nullptr;
  HWND edit = nullptr;
  HWND combo = nullptr;
  HWND notes = nullptr;
};

TEST_F(ControlsDialog, TabSelectsAllAndEnterGoesToTheListWhenOpen) {
  SetWindowTextA(edit, "90");
  SetWindowTextA(combo, "45");
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>{0, 2}));
  // Typing replaces the selected text.
  host().typeText("7");
  pumpDialog();
  char buf[16] = {};
  GetWindowTextA(edit, buf, sizeof buf);
  EXPECT_STREQ(buf, "7");
  key(VK_TAB);
  HWND field = GetDlgItem(combo, 1001);
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(selection(field), (std::pair<DWORD, DWORD>{0, 2}));
  // Arrows stay with the box, not the dialog's group navigation. The text
  // set above selects no item, so Down takes the first.
  key(VK_DOWN);
  GetWindowTextA(combo, buf, sizeof buf);
  EXPECT_STREQ(buf, "45");
  EXPECT_EQ(GetFocus(), field);
  // Enter with the list open closes the list; the dialog sees no IDOK.
  key(VK_F4);
  ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(count(IDOK, BN_CLICKED), 0);
  GetWindowTextA(combo, buf, sizeof buf);
  EXPECT_STREQ(buf, "90");
  // Esc with the list open closes only the list.
  key(VK_F4);
  key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(count(IDCANCEL, BN_CLICKED), 0);
  // With the list closed Enter is the dialog's: OK.
  key(VK_RETURN);
  EXPECT_EQ(count(IDOK, BN_CLICKED), 1);
  EXPECT_EQ(count(IDC_COMBO_VALUE, CBN_SELCHANGE), 2);
  EXPECT_EQ(count(IDC_EDIT_VALUE, EN_CHANGE), 2);  // WM_SETTEXT and the typed 7
}

TEST_F(ControlsDialog, SizesAndLookInTheDialog) {
  RECT e, c;
  GetWindowRect(edit, &e);
  GetWindowRect(combo, &c);
  // The box shows its field only; the list height is kept for the drop.
  EXPECT_LT(c.bottom - c.top, 2 * (e.bottom - e.top));
  RECT dropped;
  SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  EXPECT_GT(dropped.bottom - dropped.top, 4 * (c.bottom - c.top));
  EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(GetWindowLongA(notes, GWL_STYLE) & 0xFFFF, 0x1C04);
  // The read-only notes box: button face inside, its scroll bar on the
  // right with nothing to scroll (no thumb: the track is dithered through).
  RECT nc;
  GetClientRect(notes, &nc);
  POINT inside = onScreen(notes, 5, 5);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto pixel = [&](POINT p) { return screenPixel(p.x, p.y); };
  EXPECT_EQ(pixel(inside), face);
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  // Mid-track of the bar: highlight and face pixels side by side.
  POINT track = onScreen(notes, nc.right + sb / 2, nc.bottom / 2);
  COLORREF a = pixel(track);
  COLORREF b = pixel(POINT{track.x + 1, track.y});
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == face && b == RGB(255, 255, 255)) || (b == face && a == RGB(255, 255, 255)));
  EXPECT_EQ(SendMessageA(notes, EM_GETLINECOUNT, 0, 0), 1);
  RECT d;
  GetWindowRect(dialog, &d);
  ASSERT_TRUE(host().savePng("controls_dialog.png", host::Rect{d.left, d.top, d.right - d.left, d.bottom - d.top}));
}

}  // namespace
}  // namespace dlr::test

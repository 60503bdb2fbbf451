// The dialog manager: sizes from dialog units, placement, WM_INITDIALOG and
// its focus rule, the default dialog procedure, the calls on items.
#include <cstring>
#include <vector>

#include "DialogFixture.h"
#include "dialogs/DialogTemplate.h"

namespace dlr::test {
namespace {

class DialogManagerTest : public DialogTest {
 protected:
  // The base units the template font gives, measured here independently:
  // the average width of the 52 letters (rounded as the system does) and
  // the font's height, for the font's pixels at 96 dpi times dpi / 96.
  static SIZE expectedBaseUnits(int points, int dpi) {
    LOGFONTA lf{};
    lf.lfHeight = -((points * 96 + 36) / 72 * dpi / 96);
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE letters{};
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return SIZE{(letters.cx / 26 + 1) / 2, tm.tmHeight};
  }

  static RECT mapped(HWND dialog, RECT units) {
    MapDialogRect(dialog, &units);
    return units;
  }
};

TEST_F(DialogManagerTest, DialogUnitsFollowTheTemplateFont) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  ASSERT_TRUE(dialog);
  SIZE base = expectedBaseUnits(10, 96);
  ASSERT_GT(base.cx, 3);
  ASSERT_GT(base.cy, 8);
  RECT r = mapped(dialog, RECT{0, 0, 4, 8});
  EXPECT_EQ(r.right, base.cx);
  EXPECT_EQ(r.bottom, base.cy);
  // Rounded as MulDiv rounds: 7 units are 7 * base / 4 to the nearest pixel.
  r = mapped(dialog, RECT{7, 7, 260, 180});
  EXPECT_EQ(r.left, (7 * base.cx * 2 + 4) / 8);
  EXPECT_EQ(r.right, (260 * base.cx * 2 + 4) / 8);
  EXPECT_EQ(r.bottom, (180 * base.cy * 2 + 8) / 16);

  // The client area is the template's size; the controls sit at theirs.
  RECT client = clientRect(dialog);
  EXPECT_EQ(client.right, r.right);
  EXPECT_EQ(client.bottom, r.bottom);
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  RECT c = windowRect(cancel);
  POINT origin = onScreen(dialog, 0, 0);
  RECT expected = mapped(dialog, RECT{146, 160, 146 + 50, 160 + 14});
  EXPECT_EQ(c.left - origin.x, expected.left);
  EXPECT_EQ(c.top - origin.y, expected.top);
  EXPECT_EQ(c.right - c.left, expected.right - expected.left);
  EXPECT_EQ(c.bottom - c.top, expected.bottom - expected.top);
}

TEST_F(DialogManagerTest, DialogUnitsScaleWithTheScreen) {
  HWND small = open(IDD_OWNED);
  RECT at96 = mapped(small, RECT{0, 0, 40, 80});
  DestroyWindow(small);
  host().setDpi(192);
  HWND large = open(IDD_OWNED);
  RECT at192 = mapped(large, RECT{0, 0, 40, 80});
  // The 96-dpi measure of the font, scaled by the screen's factor: exactly
  // twice, though the font hinted at 192 dpi is not exactly twice as big.
  SIZE base = expectedBaseUnits(10, 96);
  EXPECT_EQ(at96.right, base.cx * 10);
  EXPECT_EQ(at96.bottom, base.cy * 10);
  EXPECT_EQ(at192.right, 2 * base.cx * 10);
  EXPECT_EQ(at192.bottom, 2 * base.cy * 10);
  // Its text is drawn by the template font made for 192 dpi.
  HDC dc = GetDC(large);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(large, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(large, dc);
  EXPECT_EQ(tm.tmHeight, expectedBaseUnits(10, 192).cy);
}

TEST_F(DialogManagerTest, PlacementCentresOrUsesTheTemplatePosition) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  auto centre = [](RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };

  // Position 0, 0 without an owner: centred on the screen.
  HWND main = open(IDD_ALL_CONTROLS);
  POINT c = centre(windowRect(main));
  EXPECT_NEAR(c.x, screenW / 2, 1);
  EXPECT_NEAR(c.y, screenH / 2, 1);

  // Position 0, 0 with an owner: centred over the owner.
  HWND owned = open(IDD_OWNED, main);
  POINT o = centre(windowRect(owned));
  EXPECT_NEAR(o.x, c.x, 1);
  EXPECT_NEAR(o.y, c.y, 1);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), main);

  // DS_CENTER wins over a given position.
  HWND centred = open(IDD_CENTERED);
  POINT d = centre(windowRect(centred));
  EXPECT_NEAR(d.x, screenW / 2, 1);
  EXPECT_NEAR(d.y, screenH / 2, 1);

  // A given position, in dialog units, without an owner: on the screen.
  HWND old = open(IDD_OLD_FORM);
  RECT pos = mapped(old, RECT{10, 20, 0, 0});
  RECT w = windowRect(old);
  EXPECT_EQ(w.left, pos.left);
  EXPECT_EQ(w.top, pos.top);
}

TEST_F(DialogManagerTest, OlderTemplateFormWorks) {
  HWND dialog = open(IDD_OLD_FORM);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(IsWindowVisible(dialog));  // no WS_VISIBLE in its template
  SIZE base = expectedBaseUnits(8, 96);
  RECT client = clientRect(dialog);
  EXPECT_EQ(client.right, (150 * base.cx + 2) / 4);
  EXPECT_EQ(client.bottom, (50 * base.cy + 4) / 8);
  char text[16] = {};
  EXPECT_EQ(GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text), 6u);
  EXPECT_STREQ(text, "Cancel");
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogManagerTest, InitDialogFocusRule) {
  // TRUE: the focus goes to wParam's control, the first tab stop.
  HWND dialog = open(IDD_ALL_CONTROLS);
  EXPECT_EQ(log.initFocus, GetDlgItem(dialog, IDOK));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
  DestroyWindow(dialog);

  // FALSE: the focus the procedure chose stays.
  log = DialogLog{};
  log.initResult = FALSE;
  log.onInit = [](HWND hwnd) { SetFocus(GetDlgItem(hwnd, IDC_CHECK)); };
  dialog = open(IDD_ALL_CONTROLS);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CHECK));
  // Focus on a check box leaves the default look with the default button.
  EXPECT_TRUE(looksDefault(GetDlgItem(dialog, IDOK)));
}

TEST_F(DialogManagerTest, DefaultDialogProcedure) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_TRUE(SendMessageA(dialog, DM_SETDEFID, IDC_APPLY, 0));
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDC_APPLY, DC_HASDEFID));
  // The focus is on OK, a push button: it keeps the default look until the
  // focus leaves the push buttons.
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_CHECK)), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CHECK));
  EXPECT_TRUE(looksDefault(GetDlgItem(dialog, IDC_APPLY)));
  EXPECT_FALSE(looksDefault(GetDlgItem(dialog, IDOK)));
  // WM_NEXTDLGCTL without a handle: the next or previous tab stop.
  SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
  SendMessageA(dialog, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CHECK));

  // Colours: the face brush for statics and the dialog.
  HDC dc = GetDC(dialog);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(dialog, dc);

  // A handled message answers through DWL_MSGRESULT.
  log.handler = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    if (msg != WM_USER + 100) return std::nullopt;
    SetWindowLongPtrA(hwnd, DWL_MSGRESULT, 42);
    return TRUE;
  };
  EXPECT_EQ(SendMessageA(dialog, WM_USER + 100, 0, 0), 42);

  // WM_CLOSE is Cancel.
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDCANCEL, BN_CLICKED), 1);
}

TEST_F(DialogManagerTest, ItemCalls) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  EXPECT_TRUE(SetDlgItemTextA(dialog, IDC_SUNKEN, "90"));
  char text[8] = {};
  GetDlgItemTextA(dialog, IDC_SUNKEN, text, sizeof text);
  EXPECT_STREQ(text, "90");
  EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
  EXPECT_EQ(SendDlgItemMessageA(dialog, 4242, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SUNKEN, WM_GETTEXTLENGTH, 0, 0), 2);

  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  } cases[] = {
      {"123", FALSE, TRUE, 123},
      {"  -45", TRUE, TRUE, static_cast<UINT>(-45)},
      {"-45", FALSE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},
      {"", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog, IDC_SUNKEN, c.text);
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_SUNKEN, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.translated) << c.text;
  }
  EXPECT_TRUE(SetDlgItemInt(dialog, IDC_SUNKEN, static_cast<UINT>(-7), TRUE));
  GetDlgItemTextA(dialog, IDC_SUNKEN, text, sizeof text);
  EXPECT_STREQ(text, "-7");

  EXPECT_TRUE(CheckDlgButton(dialog, IDC_CHECK, BST_CHECKED));
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_CHECK, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(CheckDlgButton(dialog, 4242, BST_CHECKED));

  // Stale and foreign handles fail plainly.
  DestroyWindow(dialog);
  EXPECT_EQ(GetDlgItem(dialog, IDOK), nullptr);
  RECT r{0, 0, 4, 8};
  EXPECT_FALSE(MapDialogRect(dialog, &r));
  EXPECT_FALSE(EndDialog(dialog, IDOK));
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), nullptr);
  MSG msg{};
  EXPECT_FALSE(IsDialogMessageA(dialog, &msg));
  EXPECT_NE(GetDialogBaseUnits(), 0);
}

TEST_F(DialogManagerTest, BrokenTemplatesFail) {
  EXPECT_EQ(CreateDialogParamA(module(), MAKEINTRESOURCEA(9999), nullptr, loggingDialogProc, 0), nullptr);
  EXPECT_EQ(DialogBoxParamA(module(), MAKEINTRESOURCEA(9999), nullptr, loggingDialogProc, 0), -1);
  // A template naming a class nobody registered: no dialog, nothing left over.
  user::DialogTemplate t;
  t.extended = true;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 100;
  t.cy = 50;
  user::DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE;
  item.cx = 10;
  item.cy = 10;
  item.id = 5;
  item.windowClass = {user::NameOrOrdinal::Kind::String, 0, u"NoSuchClass"};
  t.items.push_back(item);
  std::vector<std::uint8_t> bytes = user::buildDialogTemplate(t);
  DWORD objects = DlrGdiLiveObjectCount();
  EXPECT_EQ(CreateDialogIndirectParamA(module(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr,
                                       loggingDialogProc, reinterpret_cast<LPARAM>(&log)),
            nullptr);
  EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
  EXPECT_EQ(log.initCount, 0);
  // A stale owner fails with 0.
  HWND gone = open(IDD_OWNED);
  DestroyWindow(gone);
  EXPECT_EQ(DialogBoxParamA(module(), MAKEINTRESOURCEA(IDD_OWNED), gone, loggingDialogProc, 0), 0);
}

TEST_F(DialogManagerTest, DestroyingTheDialogReleasesItsFont) {
  DWORD before = DlrGdiLiveObjectCount();
  HWND dialog = open(IDD_ALL_CONTROLS);
  EXPECT_GT(DlrGdiLiveObjectCount(), before);  // the template font, the picture
  DestroyWindow(dialog);
  pump();
  EXPECT_EQ(DlrGdiLiveObjectCount(), before);
}

}  // namespace
}  // namespace dlr::test

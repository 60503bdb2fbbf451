// Keys in dialogs: Tab over the template's tab stops, arrows in a group,
// Enter and Esc, mnemonics; and the modal loop that they end.
#include <utility>
#include <vector>

#include "DialogFixture.h"
#include "core/WindowInfo.h"
#include "dialogs/DialogTemplate.h"
#include "support/MessageRecorder.h"

namespace dlr::test {
namespace {

using host::kModAlt;
using host::kModShift;

class DialogKeyboardTest : public DialogTest {
 protected:
  void press(HWND dialog, int vk, std::uint32_t mods = 0) {
    host().key(vk, mods);
    pumpDialog(dialog);
  }
  void type(HWND dialog, const char* text, std::uint32_t mods = 0) {
    host().typeText(text, mods);
    pumpDialog(dialog);
  }

  // Runs a modal dialog; `script` runs once the loop waits for input, with
  // the dialog's handle, and injects what ends it.
  INT_PTR runModal(int id, HWND owner, std::function<void(HWND)> script) {
    bool done = false;
    host().setIdleHandler([&] {
      if (done) return false;
      done = true;
      script(GetActiveWindow());
      return host().pendingEvents() > 0;
    });
    INT_PTR r =
        DialogBoxParamA(module(), MAKEINTRESOURCEA(id), owner, loggingDialogProc, reinterpret_cast<LPARAM>(&log));
    host().setIdleHandler(nullptr);
    return r;
  }
};

TEST_F(DialogKeyboardTest, TabFollowsTheTemplatesTabStops) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  const int order[] = {IDOK, IDCANCEL, IDC_APPLY, IDC_RADIO1, IDC_CHECK, IDOK};
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, order[0]));
  for (std::size_t i = 1; i < std::size(order); ++i) {
    press(dialog, VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), order[i]) << "after " << i << " tabs";
  }
  // Shift+Tab walks back, wrapping at the start.
  for (int i = static_cast<int>(std::size(order)) - 2; i >= 0; --i) {
    host().keyDown(VK_SHIFT);
    press(dialog, VK_TAB, kModShift);
    host().keyUp(VK_SHIFT);
    pumpDialog(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), order[i]);
  }
  // The same order as GetNextDlgTabItem gives; a disabled control is skipped.
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDOK), FALSE), GetDlgItem(dialog, IDC_APPLY));
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), GetDlgItem(dialog, IDC_CHECK));
}

TEST_F(DialogKeyboardTest, DefaultLookFollowsTheFocusedPushButton) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND ok = GetDlgItem(dialog, IDOK);
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  press(dialog, VK_TAB);
  EXPECT_TRUE(looksDefault(cancel));
  EXPECT_FALSE(looksDefault(ok));
  // Its frame moved along with it.
  EXPECT_EQ(windowPixel(cancel, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(ok, 0, 0), RGB(255, 255, 255));
  press(dialog, VK_TAB);
  press(dialog, VK_TAB);  // onto the first radio button: no push button has the focus
  EXPECT_TRUE(looksDefault(ok));
  EXPECT_FALSE(looksDefault(cancel));
}

TEST_F(DialogKeyboardTest, ArrowsMoveWithinAGroupAndSelectRadioButtons) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND first = GetDlgItem(dialog, IDC_RADIO1);
  HWND second = GetDlgItem(dialog, IDC_RADIO2);
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  press(dialog, VK_DOWN);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The group ends before the next WS_GROUP control: Down wraps to the first.
  press(dialog, VK_DOWN);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, first, TRUE), second);
  // The first group runs from OK to the group box, before "Left &text"
  // (WS_GROUP); the arrow keys pass over the group box.
  HWND ok = GetDlgItem(dialog, IDOK);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, ok, FALSE), GetDlgItem(dialog, IDCANCEL));
  EXPECT_EQ(GetNextDlgGroupItem(dialog, ok, TRUE), GetDlgItem(dialog, IDC_GROUP));
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
  press(dialog, VK_LEFT);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_APPLY));
  press(dialog, VK_RIGHT);
  EXPECT_EQ(GetFocus(), ok);
}

TEST_F(DialogKeyboardTest, EnterPressesTheFocusedOrTheDefaultButton) {
  log.endOnOkCancel = false;
  HWND dialog = open(IDD_ALL_CONTROLS);
  press(dialog, VK_RETURN);
  EXPECT_EQ(log.count(IDOK, BN_CLICKED), 1);
  press(dialog, VK_TAB);
  press(dialog, VK_TAB);  // Apply
  press(dialog, VK_RETURN);
  EXPECT_EQ(log.count(IDC_APPLY, BN_CLICKED), 1);
  EXPECT_EQ(log.count(IDOK), 1);
  // From a check box: the default button again.
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_CHECK)), TRUE);
  press(dialog, VK_RETURN);
  EXPECT_EQ(log.count(IDOK, BN_CLICKED), 2);
  ASSERT_FALSE(log.commands.empty());
  EXPECT_EQ(log.commands.back().control, GetDlgItem(dialog, IDOK));
  press(dialog, VK_ESCAPE);
  EXPECT_EQ(log.count(IDCANCEL, BN_CLICKED), 1);
}

TEST_F(DialogKeyboardTest, EnterWithoutADefaultButtonIsIdOk) {
  // A dialog in memory with a check box and no push button at all.
  user::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
  t.cx = 100;
  t.cy = 40;
  t.hasFont = true;
  t.pointSize = 8;
  t.typeface = u"MS Sans Serif";
  user::DialogItemTemplate box;
  box.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  box.x = 5;
  box.y = 5;
  box.cx = 60;
  box.cy = 10;
  box.id = 7;
  box.windowClass = {user::NameOrOrdinal::Kind::Ordinal, user::kClassButton, {}};
  box.title = {user::NameOrOrdinal::Kind::String, 0, u"&Box"};
  t.items.push_back(box);
  std::vector<std::uint8_t> bytes = user::buildDialogTemplate(t);
  log.endOnOkCancel = false;
  HWND dialog = CreateDialogIndirectParamA(module(), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr,
                                           loggingDialogProc, reinterpret_cast<LPARAM>(&log));
  ASSERT_TRUE(dialog);
  pumpDialog(dialog);
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), 0);
  press(dialog, VK_RETURN);
  ASSERT_EQ(log.count(IDOK, BN_CLICKED), 1);
  EXPECT_EQ(log.commands.back().control, nullptr);
  // Space toggles the focused check box on key up.
  press(dialog, VK_SPACE);
  EXPECT_EQ(SendDlgItemMessageA(dialog, 7, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(log.count(7, BN_CLICKED), 1);
}

TEST_F(DialogKeyboardTest, MnemonicsActivateTheirControls) {
  log.endOnOkCancel = false;
  HWND dialog = open(IDD_ALL_CONTROLS);
  // Alt+A: the push button "&Apply" takes the focus, with the default
  // look, and is clicked.
  host().keyDown(VK_MENU);
  press(dialog, 'A', kModAlt);
  host().keyUp(VK_MENU);
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDC_APPLY, BN_CLICKED), 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_APPLY));
  EXPECT_TRUE(looksDefault(GetDlgItem(dialog, IDC_APPLY)));
  EXPECT_FALSE(looksDefault(GetDlgItem(dialog, IDOK)));
  // A label ("Left &text") gives the focus to the next tab stop after it.
  host().keyDown(VK_MENU);
  press(dialog, 'T', kModAlt);
  host().keyUp(VK_MENU);
  pumpDialog(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_RADIO1));
  // Without Alt, while no control takes characters: "&Check" toggles.
  type(dialog, "c");
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CHECK));
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_CHECK, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The disabled label "Disabled" has no mnemonic; a letter nobody has does nothing.
  std::size_t before = log.commands.size();
  type(dialog, "z");
  EXPECT_EQ(log.commands.size(), before);
}

TEST_F(DialogKeyboardTest, ControlsThatWantKeysGetThem) {
  log.endOnOkCancel = false;
  HWND dialog = open(IDD_ALL_CONTROLS);
  MessageRecorder recorder;
  UINT wants = 0;
  recorder.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_GETDLGCODE) return wants;
    return std::nullopt;
  };
  HWND control = recorder.create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 20, 20, dialog, 99);
  ASSERT_TRUE(control);
  struct Case {
    const char* what;
    UINT wants;
    int vk;          // a key, or 0 for the letter 'c'
    bool reachesIt;  // the control gets the key (the dialog does not act)
  } cases[] = {
      {"Tab moves on", 0, VK_TAB, false},
      {"Tab wanted", DLGC_WANTTAB, VK_TAB, true},
      {"arrow moves on", 0, VK_DOWN, false},
      {"arrow wanted", DLGC_WANTARROWS, VK_DOWN, true},
      {"letter is a mnemonic", 0, 0, false},
      {"letter wanted", DLGC_WANTCHARS, 0, true},
      {"Enter presses OK", 0, VK_RETURN, false},
      {"Enter wanted", DLGC_WANTALLKEYS, VK_RETURN, true},
      {"Esc wanted", DLGC_WANTALLKEYS, VK_ESCAPE, true},
  };
  for (const Case& c : cases) {
    wants = c.wants;
    SetFocus(control);
    CheckDlgButton(dialog, IDC_CHECK, BST_UNCHECKED);
    recorder.clear();
    log.commands.clear();
    if (c.vk) {
      press(dialog, c.vk);
    } else {
      type(dialog, "c");
    }
    UINT got = c.vk ? WM_KEYDOWN : WM_CHAR;
    EXPECT_EQ(recorder.count(got, control) > 0, c.reachesIt) << c.what;
    EXPECT_EQ(GetFocus() == control, c.reachesIt || c.vk == VK_RETURN) << c.what;
    if (c.vk == VK_RETURN || c.vk == VK_ESCAPE) {
      EXPECT_EQ(log.commands.empty(), c.reachesIt) << c.what;
    }
  }
}

TEST_F(DialogKeyboardTest, ModalLoopEndsWithTheDefaultButtonsIdOnEnter) {
  HWND owner = CreateDialogParamA(module(), MAKEINTRESOURCEA(IDD_OLD_FORM), nullptr, nullptr, 0);
  ShowWindow(owner, SW_SHOW);
  pump();
  BOOL ownerEnabledDuring = TRUE;
  HWND seen = nullptr;
  INT_PTR r = runModal(IDD_OWNED, owner, [&](HWND dialog) {
    seen = dialog;
    ownerEnabledDuring = IsWindowEnabled(owner);
    host().key(VK_RETURN);
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_NE(seen, owner);
  EXPECT_FALSE(IsWindow(seen));  // destroyed before the call returned
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogKeyboardTest, ModalLoopEndsWithCancelOnEsc) {
  EXPECT_EQ(runModal(IDD_ALL_CONTROLS, nullptr, [&](HWND) { host().key(VK_ESCAPE); }), IDCANCEL);
  EXPECT_EQ(log.count(IDCANCEL, BN_CLICKED), 1);
}

TEST_F(DialogKeyboardTest, ModalLoopEndsWithCancelOnAltF4) {
  EXPECT_EQ(runModal(IDD_ALL_CONTROLS, nullptr,
                     [&](HWND) {
                       host().keyDown(VK_MENU);
                       host().key(VK_F4, kModAlt);
                       host().keyUp(VK_MENU);
                     }),
            IDCANCEL);
}

TEST_F(DialogKeyboardTest, EndDialogDuringInitEndsAtOnce) {
  log.onInit = [](HWND hwnd) { EndDialog(hwnd, 77); };
  bool waited = false;
  host().setIdleHandler([&] {
    waited = true;
    return false;
  });
  EXPECT_EQ(DialogBoxParamA(module(), MAKEINTRESOURCEA(IDD_OWNED), nullptr, loggingDialogProc,
                            reinterpret_cast<LPARAM>(&log)),
            77);
  EXPECT_FALSE(waited);
}

// The desktop takes the keyboard away (another program, a minimise) and
// gives it back: the caption turns active again and the keys go on where
// they were, with no click needed.
TEST_F(DialogKeyboardTest, FocusComesBackToTheControlThatHadItWhenTheDesktopReturnsIt) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  press(dialog, VK_TAB);
  press(dialog, VK_TAB);
  ASSERT_EQ(GetDlgCtrlID(GetFocus()), IDC_APPLY);
  const host::SurfaceId surface = host().focusSurface();
  ASSERT_NE(surface, host::kNoSurface);
  const RECT r = windowRect(dialog);
  const POINT caption{(r.left + r.right) / 2, r.top + 6};

  host().focusLost();
  pumpDialog(dialog);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(user::captionActive(dialog));
  EXPECT_EQ(screenPixel(caption.x, caption.y), GetSysColor(COLOR_INACTIVECAPTION));

  host().focusGained(surface);
  pumpDialog(dialog);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_TRUE(user::captionActive(dialog));
  EXPECT_EQ(screenPixel(caption.x, caption.y), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_APPLY);
  press(dialog, VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_RADIO1);
  press(dialog, VK_ESCAPE);
  EXPECT_EQ(log.count(IDCANCEL), 1);

  // Given back while it is active already, nothing moves.
  press(dialog, VK_TAB);
  HWND before = GetFocus();
  host().focusGained(surface);
  pumpDialog(dialog);
  EXPECT_EQ(GetFocus(), before);
}

// While a window it owns holds it disabled (a modal box), the focus given
// back to the owner goes on to that window, as a click on the owner does.
TEST_F(DialogKeyboardTest, FocusGivenToADisabledOwnerGoesToTheWindowItOwns) {
  HWND owner = open(IDD_ALL_CONTROLS);
  const host::SurfaceId ownerSurface = host().focusSurface();
  HWND owned = open(IDD_OWNED, owner);
  ShowWindow(owned, SW_SHOW);
  EnableWindow(owner, FALSE);
  pumpDialog(owned);
  ASSERT_EQ(GetActiveWindow(), owned);
  host().focusLost();
  pumpDialog(owned);
  ASSERT_EQ(GetActiveWindow(), nullptr);
  host().focusGained(ownerSurface);
  pumpDialog(owned);
  EXPECT_EQ(GetActiveWindow(), owned);
  EXPECT_FALSE(user::captionActive(owner));
  // A surface the system does not know changes nothing.
  host().focusLost();
  host().focusGained(ownerSurface + 100);
  pumpDialog(owned);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// The Menu key and Shift+F10 ask the focused control for its context menu;
// a control without one passes the request up, and the dialog, which has
// none either, opens its window menu as Alt+Space does.
TEST_F(DialogKeyboardTest, MenuKeyAndShiftF10OpenTheWindowMenu) {
  HWND dialog = nullptr;
  std::vector<std::pair<UINT, LPARAM>> seen;
  HWND contextFrom = nullptr;
  log.handler = [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
    if (msg == WM_CONTEXTMENU) {
      seen.emplace_back(msg, lp);
      contextFrom = reinterpret_cast<HWND>(wp);
    }
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_KEYMENU) {
      seen.emplace_back(msg, lp);
      return TRUE;  // taken here: no menu loop in this test
    }
    return std::nullopt;
  };
  dialog = open(IDD_ALL_CONTROLS);
  const std::vector<std::pair<UINT, LPARAM>> windowMenu{{WM_CONTEXTMENU, -1}, {WM_SYSCOMMAND, ' '}};
  press(dialog, VK_APPS);
  EXPECT_EQ(seen, windowMenu);
  EXPECT_EQ(contextFrom, GetDlgItem(dialog, IDOK));
  seen.clear();
  host().keyDown(VK_SHIFT);
  press(dialog, VK_F10, kModShift);
  host().keyUp(VK_SHIFT);
  pumpDialog(dialog);
  EXPECT_EQ(seen, windowMenu);
  // F10 alone, and Shift with another key, ask for nothing.
  seen.clear();
  press(dialog, VK_F10);
  host().keyDown(VK_SHIFT);
  press(dialog, VK_F9, kModShift);
  host().keyUp(VK_SHIFT);
  pumpDialog(dialog);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace dlr::test

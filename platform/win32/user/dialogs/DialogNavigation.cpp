// Keyboard navigation in dialogs: Tab over tab stops, arrows within a
// group, Enter and Esc, mnemonics; the default-button look that follows the
// focus.
#include <string>
#include <vector>

#include "dialogs/Dialog.h"
#include "dialogs/DialogControls.h"
#include "dialogs/DialogRules.h"

namespace dlr::user {

namespace {

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

std::vector<HWND> controlsOf(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// The dialog's own child that holds `hwnd` (a combo box for its edit field).
HWND directChild(HWND dialog, HWND hwnd) {
  while (hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent == dialog) return hwnd;
    if (!parent || !(styleOf(hwnd) & WS_CHILD)) return nullptr;
    hwnd = parent;
  }
  return nullptr;
}

// The control's own styles: a dialog still hidden has usable controls.
bool usable(HWND hwnd) {
  DWORD style = styleOf(hwnd);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

int indexOf(const std::vector<HWND>& list, HWND hwnd) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == hwnd) return static_cast<int>(i);
  }
  return -1;
}

UINT dialogCode(HWND hwnd, MSG* msg = nullptr) {
  return static_cast<UINT>(SendMessageA(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool isStaticClass(HWND hwnd) {
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  return std::string(cls) == "Static";
}

bool isPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

void dispatch(MSG* msg) {
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

void sendCommand(HWND dialog, int id, HWND control) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Enter: the focused push button, else the default button, else IDOK.
void pressDefault(HWND dialog, HWND focus) {
  HWND focusControl = directChild(dialog, focus);
  int id = IDOK;
  HWND button = nullptr;
  if (focusControl && isPushButton(dialogCode(focusControl))) {
    button = focusControl;
    id = GetDlgCtrlID(button);
  } else {
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = static_cast<short>(LOWORD(def));
    button = GetDlgItem(dialog, id);
  }
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  sendCommand(dialog, id, button);
}

void pressCancel(HWND dialog) {
  HWND button = GetDlgItem(dialog, IDCANCEL);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  sendCommand(dialog, IDCANCEL, button);
}

// The control whose text (or the label before it) has `letter` as its
// mnemonic, searching from the one after the focus and wrapping around;
// activates it. False when none has it.
bool activateMnemonic(HWND dialog, HWND focus, char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  std::vector<HWND> controls = controlsOf(dialog);
  if (controls.empty()) return false;
  int start = indexOf(controls, directChild(dialog, focus));
  int n = static_cast<int>(controls.size());
  for (int step = 1; step <= n; ++step) {
    HWND c = controls[static_cast<std::size_t>((start + step + n) % n)];
    if (!usable(c)) continue;
    UINT code = dialogCode(c);
    if (!(code & (DLGC_STATIC | DLGC_BUTTON)) && !isPushButton(code)) continue;
    if ((code & DLGC_STATIC) && (styleOf(c) & SS_NOPREFIX) && isStaticClass(c)) continue;  // shows its '&'
    if (mnemonicOf(windowText(c)) != letter) continue;
    if (code & DLGC_STATIC) {
      // A label gives the focus to the next control that takes it.
      HWND next = GetNextDlgTabItem(dialog, c, FALSE);
      if (next) dialogSetFocus(dialog, next, true);
      return true;
    }
    // A button takes the focus as the keyboard gives it (the default look
    // follows a push button), then is clicked.
    dialogSetFocus(dialog, c, false);
    if (IsWindow(c)) SendMessageA(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

// Tab and Shift+Tab move to the next or previous tab stop.
bool tabKey(HWND dialog, HWND focus, UINT code) {
  if (code & DLGC_WANTTAB) return false;
  bool back = GetKeyState(VK_SHIFT) < 0;
  HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, back);
  if (next) dialogSetFocus(dialog, next, true);
  return true;
}

// The arrows move within the group, passing over labels and group boxes;
// moving onto a radio button that is not checked yet selects it.
bool arrowKey(HWND dialog, HWND focus, WPARAM vk, UINT code) {
  if (code & DLGC_WANTARROWS) return false;
  if (focus == dialog) return true;
  bool back = vk == VK_LEFT || vk == VK_UP;
  HWND here = directChild(dialog, focus);
  HWND next = GetNextDlgGroupItem(dialog, focus, back);
  while (next && next != here && (dialogCode(next) & DLGC_STATIC)) next = GetNextDlgGroupItem(dialog, next, back);
  if (next && next != here) {
    dialogSetFocus(dialog, next, true);
    if (IsWindow(next) && (dialogCode(next) & DLGC_RADIOBUTTON) &&
        SendMessageA(next, BM_GETCHECK, 0, 0) != BST_CHECKED) {
      SendMessageA(next, BM_CLICK, 0, 0);
    }
  }
  return true;
}

// The dialog's own keys; false for a key the focus gets as it is.
bool dialogKey(HWND dialog, HWND focus, WPARAM vk, UINT code) {
  switch (vk) {
    case VK_TAB:
      return tabKey(dialog, focus, code);
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return arrowKey(dialog, focus, vk, code);
    case VK_RETURN:
      pressDefault(dialog, focus);
      return true;
    case VK_ESCAPE:
      pressCancel(dialog);
      return true;
    default:
      return false;
  }
}

}  // namespace

void dialogSetFocus(HWND dialog, HWND control, bool selectAll) {
  if (!IsWindow(control)) return;
  UINT code = dialogCode(control);
  // The text is selected before the focus arrives, so the control's
  // focus notice already sees the whole text selected.
  if (selectAll && (code & DLGC_HASSETSEL)) {
    SendMessageA(control, EM_SETSEL, 0, -1);
    if (!IsWindow(control)) return;
  }
  SetFocus(control);
  updateDefaultButtonLook(dialog, GetFocus());
}

void updateDefaultButtonLook(HWND dialog, HWND focus) {
  if (!isDialogWindow(dialog)) return;
  HWND focusControl = directChild(dialog, focus);
  HWND wanted = nullptr;
  if (focusControl && isPushButton(dialogCode(focusControl))) {
    wanted = focusControl;
  } else {
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) wanted = GetDlgItem(dialog, static_cast<short>(LOWORD(def)));
  }
  for (HWND c : controlsOf(dialog)) {
    UINT code = dialogCode(c);
    if (!isPushButton(code)) continue;
    bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    if ((c == wanted) != isDefault) {
      // Only the type changes: BS_NOTIFY and the rest of the low word stay.
      const DWORD keep = styleOf(c) & 0xFFFFu & ~static_cast<DWORD>(BS_TYPEMASK);
      SendMessageA(c, BM_SETSTYLE, keep | (c == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
    }
  }
}

}  // namespace dlr::user

using namespace dlr::user;

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) return nullptr;
  std::vector<HWND> controls = controlsOf(hDlg);
  int n = static_cast<int>(controls.size());
  if (n == 0) return nullptr;
  int from = hCtl ? indexOf(controls, directChild(hDlg, hCtl)) : -1;
  // Without a control the search starts at the end it wraps from.
  if (from < 0) from = bPrevious ? 0 : n - 1;
  int step = bPrevious ? -1 : 1;
  for (int k = 1; k <= n; ++k) {
    HWND c = controls[static_cast<std::size_t>(((from + step * k) % n + n) % n)];
    if ((styleOf(c) & WS_TABSTOP) && usable(c)) return c;
  }
  return nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!IsWindow(hDlg)) return nullptr;
  std::vector<HWND> controls = controlsOf(hDlg);
  int n = static_cast<int>(controls.size());
  if (n == 0) return nullptr;
  int at = hCtl ? indexOf(controls, directChild(hDlg, hCtl)) : 0;
  if (at < 0) return nullptr;
  // The group runs from the last WS_GROUP control at or before `at` to the
  // control before the next WS_GROUP one.
  int first = at;
  while (first > 0 && !(styleOf(controls[static_cast<std::size_t>(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < n && !(styleOf(controls[static_cast<std::size_t>(end)]) & WS_GROUP)) ++end;
  int size = end - first;
  int step = bPrevious ? -1 : 1;
  for (int k = 1; k < size; ++k) {
    int i = first + (((at - first) + step * k) % size + size) % size;
    HWND c = controls[static_cast<std::size_t>(i)];
    if (usable(c)) return c;
  }
  return controls[static_cast<std::size_t>(at)];
}

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;

  UINT msg = lpMsg->message;
  if (msg != WM_KEYDOWN && msg != WM_CHAR && msg != WM_SYSCHAR) {
    dispatch(lpMsg);
    return TRUE;
  }
  HWND focus = lpMsg->hwnd;
  UINT code = focus != hDlg ? dialogCode(focus, lpMsg) : 0;
  if (code & DLGC_WANTALLKEYS) {
    dispatch(lpMsg);
    return TRUE;
  }
  if (msg == WM_KEYDOWN) {
    if (!dialogKey(hDlg, focus, lpMsg->wParam, code)) dispatch(lpMsg);
    return TRUE;
  }

  // WM_CHAR and WM_SYSCHAR: a mnemonic, unless the focus takes characters.
  char letter = static_cast<char>(lpMsg->wParam & 0xFF);
  bool wantsChars = (code & DLGC_WANTCHARS) != 0 && msg == WM_CHAR;
  if (!wantsChars && letter > ' ' && activateMnemonic(hDlg, focus, letter)) return TRUE;
  dispatch(lpMsg);
  return TRUE;
}

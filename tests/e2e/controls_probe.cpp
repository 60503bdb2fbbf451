// Shows the edit and combo box test dialog (tests/fixtures/res/controls_test.rc)
// in a real window through the desktop host, for the e2e tests. It prints
// one line per event a test waits for:
//
//   ready edit L T R B combo L T R B   screen rectangles, once shown
//   edit TEXT                          the edit box's text changed
//   combo TEXT                         the user edited the combo box's field
//   combo-select TEXT                  the combo box's selection moved
//   combo-open, combo-close            its list opened, closed
//   end ID                             OK (1) or Cancel (2); then it exits 0
#include <cstdio>
#include <string>

#include <win32/kernel.h>
#include <win32/user.h>
#include "controls_test.h"
#include "dlr/System.h"
#include "dlr/host/X11Host.h"

namespace {

void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string textOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

std::string rectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

struct ProbeState {
  bool done = false;
};

INT_PTR CALLBACK probeDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWL_USER, lParam);
    return TRUE;
  }
  auto* state = reinterpret_cast<ProbeState*>(GetWindowLongPtrA(dialog, DWL_USER));
  if (!state) return FALSE;
  if (msg == WM_CLOSE) {
    say("end 2");
    state->done = true;
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (id == IDC_EDIT_VALUE && code == EN_CHANGE) {
    say("edit " + textOf(control));
  } else if (id == IDC_COMBO_VALUE && code == CBN_EDITCHANGE) {
    say("combo " + textOf(control));
  } else if (id == IDC_COMBO_VALUE && code == CBN_SELCHANGE) {
    char item[64] = {};
    LRESULT sel = SendMessageA(control, CB_GETCURSEL, 0, 0);
    if (sel >= 0) SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
    say(std::string("combo-select ") + item);
  } else if (id == IDC_COMBO_VALUE && (code == CBN_DROPDOWN || code == CBN_CLOSEUP)) {
    say(code == CBN_DROPDOWN ? "combo-open" : "combo-close");
  } else if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
    say("end " + std::to_string(id));
    state->done = true;
  }
  return TRUE;
}

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<dlr::host::Host> host = dlr::host::createX11Host(error);
  if (!host) {
    std::fprintf(stderr, "controls_probe: %s\n", error.c_str());
    return 1;
  }
  dlr::System::start(std::move(host));
  ProbeState state;
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONTROLS), nullptr, probeDialogProc,
                                   reinterpret_cast<LPARAM>(&state));
  if (!dialog) {
    std::fputs("controls_probe: the test dialog could not be made\n", stderr);
    dlr::System::stop();
    return 1;
  }
  HWND combo = GetDlgItem(dialog, IDC_COMBO_VALUE);
  for (const char* s : {"45", "90", "135", "180", "225", "270", "315", "360"}) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // Shown and drawn before the test acts on it.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  say("ready edit " + rectOf(GetDlgItem(dialog, IDC_EDIT_VALUE)) + " combo " + rectOf(combo));
  while (!state.done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DestroyWindow(dialog);
  dlr::System::stop();
  return 0;
}

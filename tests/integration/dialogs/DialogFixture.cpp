/*
 * Records what a dialog receives and answers the tests' questions about windows. open() passes the
 * fixture's log as the creation parameter; the procedure stores that pointer in the window on
 * WM_INITDIALOG and reads it back for later messages. Dialogs opened by one test therefore share
 * one log, which must outlive them.
 */
#include "DialogFixture.h"

namespace dlr::test {

INT_PTR CALLBACK loggingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWL_USER, lParam);
  auto* log = reinterpret_cast<DialogLog*>(GetWindowLongPtrA(hwnd, DWL_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the slot is still zero.
  if (!log) return FALSE;
  if (log->handler) {
    // A value from the handler, even 0, ends here and nothing is recorded; nullopt lets the normal
    // logging go on.
    if (std::optional<INT_PTR> r = log->handler(hwnd, msg, wParam, lParam)) return *r;
  }
  switch (msg) {
    case WM_INITDIALOG:
      log->initFocus = reinterpret_cast<HWND>(wParam);
      ++log->initCount;
      if (log->onInit) log->onInit(hwnd);
      return log->initResult;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      log->commands.push_back({id, HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
      if (log->endOnOkCancel && (id == IDOK || id == IDCANCEL)) EndDialog(hwnd, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

HWND DialogTest::open(int id, HWND parent) {
  HWND dialog =
      CreateDialogParamA(module(), MAKEINTRESOURCEA(id), parent, loggingDialogProc, reinterpret_cast<LPARAM>(&log));
  pumpDialog(dialog);
  return dialog;
}

RECT DialogTest::windowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT DialogTest::clientRect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

POINT DialogTest::onScreen(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

POINT DialogTest::centreOf(HWND hwnd) {
  RECT r = windowRect(hwnd);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool DialogTest::looksDefault(HWND button) {
  return (SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
}

}  // namespace dlr::test

// Shared set-up of the dialog tests: the embedded test templates, a dialog
// procedure that records what reaches it, and a pump that gives keys to the
// dialog manager as a modeless dialog's loop does.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include <win32/user.h>
#include "dialogs_test.h"
#include "support/HeadlessTest.h"

namespace dlr::test {

struct DialogLog {
  struct Command {
    int id;
    int code;
    HWND control;
  };
  std::vector<Command> commands;
  HWND initFocus = nullptr;  // WM_INITDIALOG's wParam
  int initCount = 0;
  // WM_INITDIALOG's answer; a hook may set the focus itself first.
  BOOL initResult = TRUE;
  std::function<void(HWND)> onInit;
  // IDOK and IDCANCEL end the dialog (EndDialog), as a plain dialog does.
  bool endOnOkCancel = true;
  std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)> handler;

  int count(int id, int code = -1) const {
    int n = 0;
    for (const Command& c : commands) n += c.id == id && (code < 0 || c.code == code);
    return n;
  }
};

INT_PTR CALLBACK loggingDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class DialogTest : public HeadlessTest {
 protected:
  static HINSTANCE module() { return GetModuleHandleA(nullptr); }

  // A modeless dialog from the embedded templates, logging into `log`.
  HWND open(int id, HWND parent = nullptr);
  RECT windowRect(HWND hwnd);
  RECT clientRect(HWND hwnd);
  // The screen position of a client point.
  POINT onScreen(HWND hwnd, int x, int y);
  // The screen point in the middle of a control.
  POINT centreOf(HWND hwnd);
  // Whether a control reports itself as the default push button.
  static bool looksDefault(HWND button);

  DialogLog log;
};

}  // namespace dlr::test

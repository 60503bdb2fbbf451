// Runs the dialog test template (tests/fixtures/res/dialogs_test.rc) as a
// modal dialog in a real window through the desktop host, for the e2e
// tests. It prints one line per event a test waits for:
//
//   ready L T R B close X Y caption X Y   window rectangle, close button and
//                                         a caption point, once shown
//   command ID                            a button other than OK or Cancel
//   moved L T                             a caption drag ended there
//   end ID                                the modal loop's result; then it exits 0
#include <cstdio>
#include <string>

#include <win32/kernel.h>
#include <win32/user.h>
#include "dialogs_test.h"
#include "dlr/System.h"
#include "dlr/host/X11Host.h"
#include "nonclient/Caption.h"

namespace {

constexpr UINT kShown = WM_USER + 1;

void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string pointText(const RECT& window, const RECT& part) {
  return std::to_string(window.left + (part.left + part.right) / 2) + " " +
         std::to_string(window.top + (part.top + part.bottom) / 2);
}

INT_PTR CALLBACK probeDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Reported once the modal loop runs, when the dialog is on the screen.
      PostMessageA(dialog, kShown, 0, 0);
      return TRUE;
    case kShown: {
      RECT w{};
      GetWindowRect(dialog, &w);
      dlr::user::CaptionLayout l = dlr::user::windowCaptionLayout(dialog);
      say("ready " + std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.right) + " " +
          std::to_string(w.bottom) + " close " + pointText(w, l.close) + " caption " + pointText(w, l.title));
      return TRUE;
    }
    case WM_EXITSIZEMOVE: {
      RECT w{};
      GetWindowRect(dialog, &w);
      say("moved " + std::to_string(w.left) + " " + std::to_string(w.top));
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
      } else if (HIWORD(wParam) == BN_CLICKED) {
        say("command " + std::to_string(id));
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<dlr::host::Host> host = dlr::host::createX11Host(error);
  if (!host) {
    std::fprintf(stderr, "dialogs_probe: %s\n", error.c_str());
    return 1;
  }
  dlr::System::start(std::move(host));
  INT_PTR result =
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ALL_CONTROLS), nullptr, probeDialogProc, 0);
  say("end " + std::to_string(result));
  dlr::System::stop();
  return result > 0 ? 0 : 1;
}

// The compass dialog on the in-memory screen: the dial shows its face,
// a drag turns it and writes the angle into the edit box, Esc ends the
// dialog with IDCANCEL. Prints what failed and returns 1, else 0.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <headless/HeadlessScreen.h>

#include "CompassDlg.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "compass_test: %s\n", what);
    ++failures;
  }
}

RECT screenRect(HWND dlg, int id) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(dlg, id), &r);
  return r;
}

std::string textOf(HWND dlg, int id) {
  char text[64] = "";
  ::GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

}  // namespace

int main() {
  dialora::HeadlessScreen screen;
  CCompassDlg dlg;
  // Each step runs when the dialog's loop waits for input.
  std::vector<std::function<void(HWND)>> steps = {
      [&](HWND w) {
        const RECT dial = screenRect(w, IDC_COMPASS_DIAL);
        const int cx = (dial.left + dial.right) / 2;
        const int cy = (dial.top + dial.bottom) / 2;
        // Left of the centre, off the needle at 30 degrees: the disc's colour.
        check(screen.pixel(cx - (dial.right - dial.left) / 4, cy) == ::GetSysColor(COLOR_ACTIVECAPTION),
              "the dial's disc is not drawn in its colour");
        check(textOf(w, IDC_COMPASS_EDIT) == "30", "the edit box does not show 30");
        // Straight up from the centre: 90 degrees.
        screen.drag(cx + 10, cy, cx, cy - 20);
      },
      [&](HWND w) {
        check(dlg.m_dHeading == 90.0, "the drag did not turn the dial to 90");
        check(textOf(w, IDC_COMPASS_EDIT) == "90", "the edit box does not follow the dial");
        screen.key(VK_ESCAPE);
      },
  };
  std::size_t next = 0;
  screen.onIdle([&] {
    if (next >= steps.size()) return false;
    steps[next++](::GetActiveWindow());
    return true;
  });
  const INT_PTR result = dlg.DoModal();
  check(next == steps.size(), "the dialog ended before its steps ran");
  check(result == IDCANCEL, "Esc did not end the dialog with IDCANCEL");
  check(dlg.m_nNotices > 0, "the dialog got no notice");
  return failures == 0 ? 0 : 1;
}

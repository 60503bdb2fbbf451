// Prints the centre of one dial of the main dialog relative to the dialog
// window's top-left corner, as "dx,dy": the template embedded here is the
// program's own, laid out by the system layer on an in-memory screen of the
// given size with the desktop's fonts, as the real program lays it out on
// the X screen. The layout depends on the dpi the program reads from its
// screen; given the size of the real program's window, the dpi that gives
// a window of that size is used.
//   dialora_dial_layout [--dial 1|2|3] [--screen WxH] [--dpi N | --window WxH]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <win32/kernel.h>
#include <win32/user.h>
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"
#include "resource.h"

namespace {

constexpr int kDials[] = {IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_BOX_COMBO};
// The dpis tried to match a window's size.
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 480;

struct Layout {
  int windowWidth = 0;
  int windowHeight = 0;
  int dx = 0;  // the dial's centre from the window's top-left
  int dy = 0;
};

INT_PTR CALLBACK plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

std::optional<Layout> layOut(int dial, int screenWidth, int screenHeight, int dpi) {
  dlr::System::start(std::make_unique<dlr::host::HeadlessHost>(screenWidth, screenHeight, dpi));
  std::optional<Layout> result;
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr, plainDialogProc, 0);
  HWND box = dialog ? GetDlgItem(dialog, kDials[dial - 1]) : nullptr;
  if (box) {
    RECT window{}, client{};
    GetWindowRect(dialog, &window);
    GetClientRect(box, &client);
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(box, &centre);
    result = Layout{static_cast<int>(window.right - window.left), static_cast<int>(window.bottom - window.top),
                    static_cast<int>(centre.x - window.left), static_cast<int>(centre.y - window.top)};
  }
  if (dialog) DestroyWindow(dialog);
  dlr::System::stop();
  return result;
}

int usage() {
  std::fprintf(stderr, "usage: dialora_dial_layout [--dial 1|2|3] [--screen WxH] [--dpi N | --window WxH]\n");
  return 2;
}

// A whole decimal number in [lo, hi], or false.
bool parseInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseSize(const char* text, int& w, int& h) {
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  std::string left(text, x);
  return parseInt(left.c_str(), 1, 32767, w) && parseInt(x + 1, 1, 32767, h);
}

}  // namespace

int main(int argc, char** argv) {
  int dial = 1, width = 1280, height = 1024, dpi = 96, windowWidth = 0, windowHeight = 0;
  bool byDpi = false;
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = false;
    if (std::strcmp(argv[i], "--dial") == 0 && value) {
      ok = parseInt(value, 1, 3, dial);
    } else if (std::strcmp(argv[i], "--screen") == 0 && value) {
      ok = parseSize(value, width, height);
    } else if (std::strcmp(argv[i], "--dpi") == 0 && value) {
      ok = parseInt(value, 1, 960, dpi);
      byDpi = true;
    } else if (std::strcmp(argv[i], "--window") == 0 && value) {
      ok = parseSize(value, windowWidth, windowHeight);
    }
    if (!ok) return usage();
    ++i;
  }
  if (byDpi && windowWidth > 0) return usage();

  std::optional<Layout> found;
  if (windowWidth > 0) {
    for (int d = kMinDpi; d <= kMaxDpi && !found; ++d) {
      std::optional<Layout> l = layOut(dial, width, height, d);
      if (l && l->windowWidth == windowWidth && l->windowHeight == windowHeight) found = l;
      // The window only grows with the dpi.
      if (l && l->windowWidth > windowWidth && l->windowHeight > windowHeight) break;
    }
    if (!found) {
      std::fprintf(stderr, "dialora_dial_layout: no dpi from %d to %d lays the main dialog out as a %dx%d window\n",
                   kMinDpi, kMaxDpi, windowWidth, windowHeight);
      return 1;
    }
  } else {
    found = layOut(dial, width, height, dpi);
    if (!found) {
      std::fprintf(stderr, "dialora_dial_layout: the main dialog's template gave no dial %d\n", dial);
      return 1;
    }
  }
  std::printf("%d,%d\n", found->dx, found->dy);
  return 0;
}

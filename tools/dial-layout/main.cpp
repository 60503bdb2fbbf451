// Prints the centre of one dial of the main dialog relative to the dialog
// window's top-left corner, as "dx,dy": the template embedded here is the
// program's own, laid out by the system layer on an in-memory screen of the
// given size and dpi with the desktop's fonts, as the real program lays it
// out on the X screen.
//   dialora_dial_layout [--dial 1|2|3] [--screen WxH] [--dpi N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/headless/HeadlessHost.h"
#include "resource.h"
#include "win32/System.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

constexpr int kDials[] = {IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_BOX_COMBO};

INT_PTR CALLBACK plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

int usage() {
  std::fprintf(stderr, "usage: dialora_dial_layout [--dial 1|2|3] [--screen WxH] [--dpi N]\n");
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
  int dial = 1, width = 1280, height = 1024, dpi = 96;
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = false;
    if (std::strcmp(argv[i], "--dial") == 0 && value) {
      ok = parseInt(value, 1, 3, dial);
    } else if (std::strcmp(argv[i], "--screen") == 0 && value) {
      ok = parseSize(value, width, height);
    } else if (std::strcmp(argv[i], "--dpi") == 0 && value) {
      ok = parseInt(value, 1, 960, dpi);
    }
    if (!ok) return usage();
    ++i;
  }

  dlr::System::start(std::make_unique<dlr::host::HeadlessHost>(width, height, dpi));
  int status = 1;
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr, plainDialogProc, 0);
  HWND box = dialog ? GetDlgItem(dialog, kDials[dial - 1]) : nullptr;
  if (!box) {
    std::fprintf(stderr, "dialora_dial_layout: the main dialog's template gave no dial %d\n", dial);
  } else {
    RECT window{}, client{};
    GetWindowRect(dialog, &window);
    GetClientRect(box, &client);
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(box, &centre);
    std::printf("%ld,%ld\n", static_cast<long>(centre.x - window.left), static_cast<long>(centre.y - window.top));
    status = 0;
  }
  if (dialog) DestroyWindow(dialog);
  dlr::System::stop();
  return status;
}

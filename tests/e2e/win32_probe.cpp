// A plain program of the system interface in a real window, for the e2e
// tests: one 300 x 200 popup window at (200, 150) of four coloured quadrants,
// painted in WM_PAINT. It prints one line per event a test waits for:
//
//   paint                a WM_PAINT was handled
//   line Y               a left click XOR-drew a white line across client row Y,
//                        through GetDC outside WM_PAINT
//   bye N                the message loop ended with WM_QUIT code N
//
// Escape, or closing the window, quits with code 0.
#include <cstdint>
#include <cstdio>
#include <string>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include <win32/user.h>
#include "ProbePicture.h"
#include "dlr/System.h"
#include "dlr/host/X11Host.h"

namespace {

using namespace dlr::e2e::probe;
constexpr int kLeft = kWin32Left;
constexpr int kTop = kWin32Top;

constexpr COLORREF colourRef(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void paintQuadrants(HWND window) {
  const struct {
    RECT rect;
    COLORREF colour;
  } quadrants[] = {
      {{0, 0, kWidth / 2, kHeight / 2}, colourRef(kTopLeft)},
      {{kWidth / 2, 0, kWidth, kHeight / 2}, colourRef(kTopRight)},
      {{0, kHeight / 2, kWidth / 2, kHeight}, colourRef(kBottomLeft)},
      {{kWidth / 2, kHeight / 2, kWidth, kHeight}, colourRef(kBottomRight)},
  };
  HBRUSH brushes[4] = {};
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  for (int i = 0; i < 4; ++i) {
    brushes[i] = CreateSolidBrush(quadrants[i].colour);
    FillRect(dc, &quadrants[i].rect, brushes[i]);
  }
  EndPaint(window, &ps);
  // Not selected into any DC any more: free to go.
  for (HBRUSH b : brushes) DeleteObject(b);
  say("paint");
}

void xorLine(HWND window, int y) {
  HDC dc = GetDC(window);
  if (!dc) return;
  SetROP2(dc, R2_XORPEN);
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, 0, y, nullptr);
  LineTo(dc, kWidth, y);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  say("line " + std::to_string(y));
}

LRESULT CALLBACK probeWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      paintQuadrants(window);
      return 0;
    case WM_LBUTTONDOWN:
      xorLine(window, GET_Y_LPARAM(lParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<dlr::host::Host> host = dlr::host::createX11Host(error);
  if (!host) {
    std::fprintf(stderr, "win32_probe: %s\n", error.c_str());
    return 1;
  }
  dlr::System::start(std::move(host));

  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA cls{};
  cls.lpfnWndProc = probeWindowProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  cls.lpszClassName = "Win32Probe";
  HWND window = nullptr;
  if (RegisterClassA(&cls)) {
    window = CreateWindowExA(0, "Win32Probe", "win32_probe", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight,
                             nullptr, nullptr, instance, nullptr);
  }
  if (!window) {
    std::fputs("win32_probe: the window could not be made\n", stderr);
    dlr::System::stop();
    return 1;
  }

  MSG msg{};
  BOOL got = 0;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  const int code = got == 0 ? static_cast<int>(msg.wParam) : 1;
  say("bye " + std::to_string(code));
  dlr::System::stop();
  return code;
}

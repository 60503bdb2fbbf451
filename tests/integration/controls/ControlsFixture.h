// A parent window that records the notices its controls send, for the edit
// and combo box tests on the headless host.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include <win32/user.h>
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

namespace dlr::test {

class ControlsTest : public HeadlessTest {
 protected:
  static constexpr int kControlId = 77;

  void SetUp() override {
    HeadlessTest::SetUp();
    parent = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    ASSERT_NE(parent, nullptr);
    // The font of a dialog, so sizes are those of the real dialog.
    LOGFONTA lf{};
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    font = CreateFontIndirectA(&lf);
  }
  void TearDown() override {
    if (font) DeleteObject(font);
    HeadlessTest::TearDown();
  }

  HWND createControl(const char* cls, DWORD style, int x, int y, int w, int h, const char* text = "") {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)), nullptr, nullptr);
    if (c) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    pump();
    rec.clear();
    return c;
  }

  // The notification codes the parent received from `from` since the last
  // clear, in order.
  std::vector<int> notices(HWND from) const {
    std::vector<int> out;
    for (const RecordedMessage& m : rec.messages) {
      if (m.message != WM_COMMAND || reinterpret_cast<HWND>(m.lParam) != from) continue;
      if (LOWORD(m.wParam) != kControlId) continue;
      out.push_back(HIWORD(m.wParam));
    }
    return out;
  }

  static std::string textOf(HWND h) {
    int n = GetWindowTextLengthA(h);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    int got = GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return s;
  }

  // Screen point of a client point of a window.
  static POINT onScreen(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }

  void click(HWND h, int x, int y) {
    POINT p = onScreen(h, x, y);
    host().click(p.x, p.y);
    pump();
  }

  // Writes a window and a few pixels round it to <name>.png in the working
  // directory (the test's build directory).
  bool saveWindow(const std::string& name, HWND h, int margin = 6) {
    RECT r;
    if (!GetWindowRect(h, &r)) return false;
    return host().savePng(name + ".png", host::Rect{r.left - margin, r.top - margin, r.right - r.left + 2 * margin,
                                                    r.bottom - r.top + 2 * margin});
  }

  std::pair<DWORD, DWORD> selection(HWND edit) const {
    DWORD a = 0;
    DWORD b = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }

  MessageRecorder rec;
  HWND parent = nullptr;
  HFONT font = nullptr;
};

}  // namespace dlr::test

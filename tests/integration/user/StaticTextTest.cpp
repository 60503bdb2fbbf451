// A text static repaints within SetWindowText while it is shown: the
// parent's WM_CTLCOLORSTATIC comes inside the call, through the control's
// own DC (no WM_PAINT), and no repaint is left waiting for it.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <vector>

#include <win32/gdi.h>
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;

namespace {

int gPaints = 0;
WNDPROC gStaticProc = nullptr;

// Counts the WM_PAINT messages that reach the static, then lets it paint.
LRESULT CALLBACK countingStaticProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) ++gPaints;
  return CallWindowProcA(gStaticProc, h, m, w, l);
}

class StaticText : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    parent = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    rec.handler = [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(l) == label) ++colorAsks;
      return std::nullopt;
    };
    pump();
  }
  void TearDown() override {
    rec.handler = nullptr;
    HeadlessTest::TearDown();
  }
  void makeLabel(DWORD style) {
    if (label) DestroyWindow(label);
    label =
        CreateWindowExA(0, "Static", "before", WS_CHILD | style, 20, 20, 120, 20, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    gStaticProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingStaticProc)));
    pump();
  }
  // The label's pixels as presented.
  std::vector<COLORREF> labelPixels() {
    std::vector<COLORREF> px;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 120; ++x) px.push_back(windowPixel(label, x, y));
    }
    return px;
  }

  MessageRecorder rec;
  HWND parent = nullptr;
  HWND label = nullptr;
  int colorAsks = 0;
};

TEST_F(StaticText, SetWindowTextRepaintsAShownTextWithinTheCall) {
  struct Case {
    const char* what;
    DWORD style;
    std::function<void(HWND)> before;
    const char* text;
    int asksInCall;     // WM_CTLCOLORSTATIC inside SetWindowText
    bool pendingAfter;  // a repaint still waits after the call
    bool pixelsChange;  // the presented label differs once the queue ran
  } cases[] = {
      {"shown", WS_VISIBLE, [](HWND) {}, "after", 1, false, true},
      {"centred", WS_VISIBLE | SS_CENTER, [](HWND) {}, "after", 1, false, true},
      {"the same text again", WS_VISIBLE, [](HWND) {}, "before", 1, false, false},
      {"already waiting for a repaint: that stays", WS_VISIBLE, [](HWND h) { InvalidateRect(h, nullptr, TRUE); },
       "after", 1, true, true},
      {"hidden", 0, [](HWND) {}, "after", 0, false, false},
      {"in a hidden parent", WS_VISIBLE, [this](HWND) { ShowWindow(parent, SW_HIDE); }, "after", 0, false, false},
  };
  for (const Case& c : cases) {
    ShowWindow(parent, SW_SHOWNA);
    makeLabel(c.style);
    std::vector<COLORREF> shown = labelPixels();
    c.before(label);
    colorAsks = 0;
    gPaints = 0;
    EXPECT_TRUE(SetWindowTextA(label, c.text)) << c.what;
    EXPECT_EQ(colorAsks, c.asksInCall) << c.what;
    EXPECT_EQ(gPaints, 0) << c.what;
    RECT update{};
    EXPECT_EQ(GetUpdateRect(label, &update, FALSE) != FALSE, c.pendingAfter) << c.what;
    pump();
    EXPECT_EQ(gPaints, c.pendingAfter ? 1 : 0) << c.what;
    char text[16] = {};
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.what;
    if (IsWindowVisible(label)) {
      EXPECT_EQ(labelPixels() != shown, c.pixelsChange) << c.what;
    }
  }
  // Shown again, the hidden label paints its new text the ordinary way.
  ShowWindow(parent, SW_SHOWNA);
  gPaints = 0;
  pump();
  EXPECT_EQ(gPaints, 1);
}

// Answers WM_GETTEXT with "ab" but claims far more characters than the
// buffer it was given holds.
LRESULT CALLBACK overstatingStaticProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETTEXT && w >= 3) {
    std::memcpy(reinterpret_cast<char*>(l), "ab", 3);
    return 5000;
  }
  return CallWindowProcA(gStaticProc, h, m, w, l);
}

TEST_F(StaticText, AWindowProcedureThatOverstatesItsTextPaintsOnlyWhatFitsItsBuffer) {
  makeLabel(WS_VISIBLE);
  SetWindowTextA(label, "ab");
  pump();
  const std::vector<COLORREF> honest = labelPixels();
  SetWindowTextA(label, "abcd");
  pump();
  const std::vector<COLORREF> fourLetters = labelPixels();
  // The stored text is "abcd" (four characters asked for), the answer "ab"
  // and a count of 5000: the paint reads no further than the four.
  SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&overstatingStaticProc));
  InvalidateRect(label, nullptr, TRUE);
  pump();
  const std::vector<COLORREF> overstated = labelPixels();
  EXPECT_EQ(overstated, honest) << "\"ab\" and the terminator it wrote draw as \"ab\"";
  EXPECT_NE(overstated, fourLetters);
}

}  // namespace

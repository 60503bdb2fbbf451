// The non-client area from window styles, and the metrics behind it.
#include <gtest/gtest.h>

#include "core/tree/Metrics.h"
#include "nonclient/NonClient.h"

using namespace dlr::user;

namespace {

// Exact pixel values check the way from metrics to a window's frame: styles and metrics give the
// insets, insets cut the client rectangle out of the window, and a point is matched to the band it
// falls in. The frame tests use metrics at 96 dpi, so their numbers rest on the values that the
// last test checks.
TEST(NonClient, InsetsFollowTheStyles) {
  struct Case {
    const char* name;
    FrameStyle f;
    Insets expected;
  } cases[] = {
      {"none", {WS_POPUP, 0}, {0, 0, 0, 0}},
      {"border", {WS_CHILD | WS_BORDER, 0}, {1, 1, 1, 1}},
      {"dialog frame", {WS_POPUP | WS_DLGFRAME, 0}, {3, 3, 3, 3}},
      {"caption", {WS_POPUP | WS_CAPTION, 0}, {3, 21, 3, 3}},
      {"tool window caption", {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW}, {3, 18, 3, 3}},
      {"modal frame", {WS_POPUP, 0, true}, {3, 3, 3, 3}},
      {"modal frame by extended style", {WS_POPUP, WS_EX_DLGMODALFRAME}, {3, 3, 3, 3}},
      {"thick frame wins", {WS_POPUP | WS_THICKFRAME | WS_BORDER, WS_EX_DLGMODALFRAME}, {4, 4, 4, 4}},
      {"client edge", {WS_CHILD, WS_EX_CLIENTEDGE}, {2, 2, 2, 2}},
      {"static edge", {WS_CHILD, WS_EX_STATICEDGE}, {1, 1, 1, 1}},
      {"border and client edge", {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE}, {3, 3, 3, 3}},
      {"menu", {WS_POPUP | WS_CAPTION, 0, false, true}, {3, 40, 3, 3}},
      {"scroll bars", {WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0}, {0, 0, 16, 16}},
      {"scroll bars left out", {WS_CHILD | WS_VSCROLL, 0, false, false, false}, {0, 0, 0, 0}},
  };
  const FrameMetrics m = frameMetrics(96);
  for (const Case& c : cases) {
    // A caption adds 18 to the dialog frame's 3, giving 21, and a menu 19 more, giving 40. Outer
    // frames replace one another, while a client edge adds to them: border 1 + edge 2 = 3.
    const Insets in = nonClientInsets(c.f, m);
    EXPECT_EQ(in.left, c.expected.left) << c.name;
    EXPECT_EQ(in.top, c.expected.top) << c.name;
    EXPECT_EQ(in.right, c.expected.right) << c.name;
    EXPECT_EQ(in.bottom, c.expected.bottom) << c.name;
  }
}

TEST(NonClient, AWindowTooSmallForItsFrameHasAnEmptyClientInside) {
  // The right edge would be 14 - 3 = 11, left of 13, so it stops at 13. The top would be 10 + 21 =
  // 31, so it is held at the window's bottom, 30.
  const RECT c = clientFromWindow(RECT{10, 10, 14, 30}, Insets{3, 21, 3, 3});
  EXPECT_EQ(c.left, 13);
  EXPECT_EQ(c.right, 13);
  EXPECT_EQ(c.top, 30);
  EXPECT_EQ(c.bottom, 30);
}

TEST(NonClient, HitTestBands) {
  const FrameMetrics m = frameMetrics(96);
  const FrameStyle f{WS_POPUP | WS_CAPTION | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE};
  const RECT w{0, 0, 100, 100};
  struct Case {
    POINT pt;
    int expected;
  } cases[] = {
      {{-1, 50}, HTNOWHERE},  {{100, 50}, HTNOWHERE}, {{0, 0}, HTBORDER},   {{2, 50}, HTBORDER}, {{50, 3}, HTCAPTION},
      {{50, 20}, HTCAPTION},  {{50, 21}, HTBORDER},   {{4, 50}, HTBORDER},  {{5, 50}, HTCLIENT}, {{78, 50}, HTCLIENT},
      {{79, 50}, kHtVScroll}, {{50, 79}, kHtHScroll}, {{80, 80}, HTBORDER},
  };
  // The client starts at x = 3 + 2 = 5 and ends before 100 - 3 - 2 - 16 = 79, where the vertical
  // bar begins. The corner between both bars counts as border.
  for (const Case& c : cases) EXPECT_EQ(frameHitTest(w, f, m, c.pt), c.expected) << c.pt.x << "," << c.pt.y;
}

TEST(Metrics, ClassicValuesScaleWithTheDpi) {
  struct Case {
    int index;
    int at96;
    int at144;
  } cases[] = {
      {SM_CYCAPTION, 18, 27},  {SM_CXDLGFRAME, 3, 5}, {SM_CXBORDER, 1, 1},    {SM_CXEDGE, 2, 3},
      {SM_CXICON, 32, 48},     {SM_CXSMICON, 16, 24}, {SM_CXVSCROLL, 16, 24}, {SM_CXDOUBLECLK, 4, 6},
      {SM_CXSCREEN, 640, 640}, {9999, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(systemMetric(c.index, 96, 640, 480), c.at96) << c.index;
    // 3 * 1.5 = 4.5 rounds up to 5, yet the border stays 1 at 144 dpi. Screen size ignores the
    // dpi, and an unknown index gives 0.
    EXPECT_EQ(systemMetric(c.index, 144, 640, 480), c.at144) << c.index;
  }
  EXPECT_EQ(systemMetric(SM_CXBORDER, 192, 0, 0), 2);
  EXPECT_EQ(frameMetrics(144).caption, 27);
}

}  // namespace

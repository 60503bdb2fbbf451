// The non-client area worked out from window styles: how far the client
// area lies inside the window rectangle, and what a point on the frame hits.
#pragma once

#include <win32/user.h>

namespace dlr::user {

struct FrameMetrics {
  int border = 1;
  int dialogFrame = 3;
  int thickFrame = 4;
  int edge = 2;
  int caption = 18;
  int smallCaption = 15;
  int menu = 19;
  int scrollBar = 16;
};

// The metrics at a dpi (96 is scale 1).
FrameMetrics frameMetrics(int dpi);

struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct FrameStyle {
  DWORD style = 0;
  DWORD exStyle = 0;
  // A dialog window whose template asked for DS_MODALFRAME.
  bool modalFrame = false;
  bool hasMenu = false;
  // Scroll bars belong to the non-client area of a window, but window-rect
  // adjustment leaves them out.
  bool scrollBars = true;
};

// From the outside in: frame (thick, dialog or a one-pixel border), caption,
// menu bar, client edge, scroll bars.
Insets nonClientInsets(const FrameStyle& f, const FrameMetrics& m);

// The client rectangle of a window rectangle; never inside out.
RECT clientFromWindow(const RECT& window, const Insets& in);

// What DefWindowProcA answers to WM_NCHITTEST for a point, both on the
// screen: HTNOWHERE outside, HTBORDER on frames and edges, HTCAPTION on the
// caption strip, HTMENU, HTHSCROLL, HTVSCROLL, HTCLIENT inside.
int frameHitTest(const RECT& window, const FrameStyle& f, const FrameMetrics& m, POINT pt);

// Hit-test codes that the public header leaves out.
constexpr int kHtMenu = 5;
constexpr int kHtHScroll = 6;
constexpr int kHtVScroll = 7;

}  // namespace dlr::user

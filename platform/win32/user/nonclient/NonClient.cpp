/*
 * Works out how much of a window its frame, caption, menu bar, edges and scroll bars take up, and
 * which of them a point falls on. Metrics for a dpi and the window's styles go in; nonClientInsets
 * adds up the layers, and clientFromWindow takes them off the window rectangle. frameHitTest peels
 * off the same layers in the same order, so a change to one calculation has to be made in the
 * other. No state is kept between calls.
 */
#include "nonclient/NonClient.h"

#include <algorithm>

#include "core/tree/Metrics.h"

namespace dlr::user {

FrameMetrics frameMetrics(int dpi) {
  FrameMetrics m;
  m.border = systemMetric(SM_CXBORDER, dpi, 0, 0);
  m.dialogFrame = systemMetric(SM_CXDLGFRAME, dpi, 0, 0);
  m.thickFrame = systemMetric(SM_CXFRAME, dpi, 0, 0);
  m.edge = systemMetric(SM_CXEDGE, dpi, 0, 0);
  m.caption = systemMetric(SM_CYCAPTION, dpi, 0, 0);
  m.smallCaption = systemMetric(SM_CYSMCAPTION, dpi, 0, 0);
  m.menu = systemMetric(SM_CYMENU, dpi, 0, 0);
  m.scrollBar = systemMetric(SM_CXVSCROLL, dpi, 0, 0);
  return m;
}

namespace {

int frameWidth(const FrameStyle& f, const FrameMetrics& m) {
  if (f.style & WS_THICKFRAME) return m.thickFrame;
  if ((f.style & WS_DLGFRAME) || (f.exStyle & WS_EX_DLGMODALFRAME) || f.modalFrame) return m.dialogFrame;
  if (f.style & WS_BORDER) return m.border;
  return 0;
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and both must be set; a plain non-zero test
// would give every bordered window a caption.
bool hasCaption(const FrameStyle& f) { return (f.style & WS_CAPTION) == WS_CAPTION; }

// The two edges add up when a window has both styles.
int edgeWidth(const FrameStyle& f, const FrameMetrics& m) {
  int e = 0;
  if (f.exStyle & WS_EX_CLIENTEDGE) e += m.edge;
  if (f.exStyle & WS_EX_STATICEDGE) e += m.border;
  return e;
}

}  // namespace

Insets nonClientInsets(const FrameStyle& f, const FrameMetrics& m) {
  Insets in;
  const int frame = frameWidth(f, m);
  in.left = in.top = in.right = in.bottom = frame;
  if (hasCaption(f)) in.top += (f.exStyle & WS_EX_TOOLWINDOW) ? m.smallCaption : m.caption;
  if (f.hasMenu) in.top += m.menu;
  const int edge = edgeWidth(f, m);
  in.left += edge;
  in.top += edge;
  in.right += edge;
  in.bottom += edge;
  if (f.scrollBars) {
    if (f.style & WS_VSCROLL) in.right += m.scrollBar;
    if (f.style & WS_HSCROLL) in.bottom += m.scrollBar;
  }
  return in;
}

RECT clientFromWindow(const RECT& window, const Insets& in) {
  RECT c{window.left + in.left, window.top + in.top, window.right - in.right, window.bottom - in.bottom};
  // A window too small for its frame keeps an empty client area inside it.
  c.left = std::min(c.left, window.right);
  c.top = std::min(c.top, window.bottom);
  // Insets of 3 on a window from 0 to 4 give left 3 and right 1; right is raised to 3, so the
  // width is 0 and not negative.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

int frameHitTest(const RECT& window, const FrameStyle& f, const FrameMetrics& m, POINT pt) {
  auto inside = [](const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  if (!inside(window, pt)) return HTNOWHERE;
  const int frame = frameWidth(f, m);
  RECT r{window.left + frame, window.top + frame, window.right - frame, window.bottom - frame};
  if (!inside(r, pt)) return HTBORDER;
  if (hasCaption(f)) {
    const int h = (f.exStyle & WS_EX_TOOLWINDOW) ? m.smallCaption : m.caption;
    // Comparing y is enough, because the point is already known to lie inside the frame.
    if (pt.y < r.top + h) return HTCAPTION;
    r.top += h;
  }
  if (f.hasMenu) {
    if (pt.y < r.top + m.menu) return kHtMenu;
    r.top += m.menu;
  }
  const int edge = edgeWidth(f, m);
  r = RECT{r.left + edge, r.top + edge, r.right - edge, r.bottom - edge};
  // A point on the sunken or static edge counts as border.
  if (!inside(r, pt)) return HTBORDER;
  if (f.scrollBars) {
    const bool v = f.style & WS_VSCROLL;
    const bool h = f.style & WS_HSCROLL;
    const bool inV = v && pt.x >= r.right - m.scrollBar;
    const bool inH = h && pt.y >= r.bottom - m.scrollBar;
    if (inV && inH) return HTBORDER;  // the corner between the bars
    if (inV) return kHtVScroll;
    if (inH) return kHtHScroll;
  }
  return HTCLIENT;
}

}  // namespace dlr::user

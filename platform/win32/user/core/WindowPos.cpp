// Positions: moving and sizing through SetWindowPos, z order, and what the
// desktop did to a window.
#include <algorithm>

#include "core/Internal.h"
#include "dlr/System.h"
#include "dlr/common/Assert.h"

namespace dlr::user {

namespace {

// Not in the public header; WM_WINDOWPOSCHANGING is then left out.
constexpr UINT kSwpNoSendChanging = 0x0400;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

void recalcClient(HWND h) {
  UserState* us = currentUser();
  Window* w = us ? us->window(h) : nullptr;
  if (!w) return;
  RECT r = w->rect;
  SendMessageA(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  w = us->window(h);
  if (!w) return;
  // Whatever the handler said, the client area lies inside the window.
  const RECT& o = w->rect;
  r.left = std::clamp(r.left, o.left, o.right);
  r.top = std::clamp(r.top, o.top, o.bottom);
  r.right = std::clamp(r.right, r.left, o.right);
  r.bottom = std::clamp(r.bottom, r.top, o.bottom);
  w->client = r;
  treeChanged(*us);
}

namespace {

// Moves a window in its parent's child list; true when the order changed.
bool reorder(UserState& us, Window& w, HWND after) {
  Window* p = us.window(w.parent);
  if (!p) return false;
  std::vector<HWND>& list = p->children;
  const std::vector<HWND> before = list;
  std::erase(list, w.handle);
  const auto value = reinterpret_cast<std::intptr_t>(after);
  if (after == HWND_BOTTOM) {
    list.push_back(w.handle);
  } else if (value == 0 || value == -1 || value == -2) {  // HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST
    list.insert(list.begin(), w.handle);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    list.insert(it == list.end() ? list.begin() : it + 1, w.handle);
  }
  if (isTopLevel(us, w) && list.front() == w.handle && w.surface != host::kNoSurface) {
    if (host::Host* host = currentHost()) host->raiseSurface(w.surface);
  }
  if (before == list) return false;
  treeChanged(us);
  return true;
}

// What SWP_NOMOVE and SWP_NOSIZE leave out stays as the window has it.
void keepUnchanged(const Window& w, UINT flags, WINDOWPOS& wp) {
  if (flags & SWP_NOMOVE) {
    wp.x = w.rect.left;
    wp.y = w.rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = width(w.rect);
    wp.cy = height(w.rect);
  }
}

// What one setWindowPos changed, for the redraw and the notices after it.
struct PosChange {
  RECT oldRect{};
  bool wasVisible = false;
  bool topLevel = false;
  bool moved = false;
  bool sized = false;
  bool restacked = false;
  bool showing = false;
  bool hiding = false;
};

// The new rectangles, the client area asked again and the host's surface
// moved; false when the window went away meanwhile.
bool applyGeometry(UserState& us, host::Host& host, HWND h, const WINDOWPOS& wp, UINT flags, const PosChange& c) {
  // setWindowPos found the window just before, with no message since.
  Window* w = us.window(h);
  DLR_ASSERT(w != nullptr);
  if (c.moved || c.sized) {
    // The caret's inversion stays behind when its window moves; take it off
    // first, it shows again at the next blink.
    if (us.caret && us.caret->drawn && isInSubtree(us, h, us.caret->owner)) caretUndraw(us);
    const int dx = wp.x - c.oldRect.left;
    const int dy = wp.y - c.oldRect.top;
    w->rect = RECT{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    w->client = RECT{w->client.left + dx, w->client.top + dy, w->client.right + dx, w->client.bottom + dy};
    treeChanged(us);
  }
  if (c.sized || (flags & SWP_FRAMECHANGED)) {
    recalcClient(h);
    w = us.window(h);
    if (!w) return false;
  }
  if (c.topLevel && (c.moved || c.sized) && w->surface != host::kNoSurface) {
    host.setSurfaceRect(w->surface, host::Rect{w->rect.left, w->rect.top, width(w->rect), height(w->rect)});
    if (c.sized) resizeBacking(*w, width(w->rect), height(w->rect), 0xFFFFFF);
  }
  return true;
}

// SWP_SHOWWINDOW and SWP_HIDEWINDOW, on the window and on its surface.
void applyVisibility(UserState& us, host::Host& host, Window& w, UINT flags, PosChange& c) {
  if ((flags & SWP_SHOWWINDOW) && !(w.style & WS_VISIBLE)) {
    w.style |= WS_VISIBLE;
    c.showing = true;
  } else if ((flags & SWP_HIDEWINDOW) && (w.style & WS_VISIBLE)) {
    w.style &= ~WS_VISIBLE;
    c.hiding = true;
  }
  if (c.showing || c.hiding) treeChanged(us);
  if (!c.topLevel || w.surface == host::kNoSurface || (w.style & WS_MINIMIZE)) return;
  if (c.showing) {
    host.showSurface(w.surface, true);
    // A top-level window that appears comes to the top.
    reorder(us, w, HWND_TOP);
    host.raiseSurface(w.surface);
  } else if (c.hiding) {
    host.showSurface(w.surface, false);
  }
}

// A child uncovers what it left and is drawn where it went; a top-level
// window only draws itself again when its size or frame changed.
void redrawAfterChange(UserState& us, HWND h, const Window& w, UINT flags, const PosChange& c, bool nowVisible) {
  if (flags & SWP_NOREDRAW) return;
  constexpr UINT kWhole = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
  if (!c.topLevel) {
    if (c.wasVisible && (c.moved || c.sized || c.hiding)) invalidateUncovered(us, w.parent, c.oldRect);
    if (nowVisible && (c.moved || c.sized || c.showing || c.restacked || (flags & SWP_FRAMECHANGED))) {
      markRedraw(us, h, nullptr, kWhole);
    }
  } else if (nowVisible && (c.sized || c.showing || (flags & SWP_FRAMECHANGED))) {
    markRedraw(us, h, nullptr, kWhole);
  }
}

// Activation of a top-level window that shows, then WM_WINDOWPOSCHANGED with
// what changed.
void finishWindowPos(UserState& us, HWND h, WINDOWPOS& wp, UINT flags, const PosChange& c, bool nowVisible) {
  Window* w = us.window(h);
  if (!w) return;
  if (c.topLevel && nowVisible && !(flags & SWP_NOACTIVATE) && w->kind == host::SurfaceKind::TopLevel &&
      !(w->style & WS_DISABLED)) {
    activateWindow(us, h, WA_ACTIVE);
    w = us.window(h);
    if (!w) return;
  }
  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = width(w->rect);
  wp.cy = height(w->rect);
  wp.flags = flags | (c.moved ? 0 : SWP_NOMOVE) | (c.sized ? 0 : SWP_NOSIZE);
  SendMessageA(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

}  // namespace

bool setWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  UserState* us = currentUser();
  host::Host* host = currentHost();
  if (!us || !host) return false;
  Window* w = us->window(h);
  if (!w || isDesktop(*w)) return false;

  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  keepUnchanged(*w, flags, wp);
  if (!(flags & kSwpNoSendChanging)) {
    SendMessageA(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    w = us->window(h);
    if (!w) return false;
  }
  flags = wp.flags;
  // What the handler left out stays as it is.
  keepUnchanged(*w, flags, wp);
  wp.cx = std::clamp(wp.cx, 0, kMaxExtent);
  wp.cy = std::clamp(wp.cy, 0, kMaxExtent);
  wp.x = std::clamp(wp.x, -kMaxCoord, kMaxCoord);
  wp.y = std::clamp(wp.y, -kMaxCoord, kMaxCoord);

  PosChange change;
  change.oldRect = w->rect;
  change.wasVisible = isVisible(*us, *w);
  change.topLevel = isTopLevel(*us, *w);
  change.moved = !(flags & SWP_NOMOVE) && (wp.x != change.oldRect.left || wp.y != change.oldRect.top);
  change.sized = !(flags & SWP_NOSIZE) && (wp.cx != width(change.oldRect) || wp.cy != height(change.oldRect));
  if (!applyGeometry(*us, *host, h, wp, flags, change)) return false;
  w = us->window(h);
  DLR_ASSERT(w != nullptr);
  if (!(flags & SWP_NOZORDER)) change.restacked = reorder(*us, *w, wp.hwndInsertAfter);
  applyVisibility(*us, *host, *w, flags, change);

  const bool nowVisible = isVisible(*us, *w);
  redrawAfterChange(*us, h, *w, flags, change, nowVisible);
  if (change.hiding) leaveScreen(*us, h);
  finishWindowPos(*us, h, wp, flags, change, nowVisible);
  if (change.showing || change.hiding) raiseEvent(*us, change.showing ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, h);
  return true;
}

void movedByDesktop(UserState& /*us*/, HWND h, int x, int y) {
  SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void resizedByDesktop(UserState& us, HWND h, int cx, int cy) {
  Window* w = us.window(h);
  if (!w || !isTopLevel(us, *w) || cx <= 0 || cy <= 0) return;
  if (w->style & WS_THICKFRAME) {
    SetWindowPos(h, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // The window keeps its size and its pixels; what the surface has beyond
  // them is face, never a stale frame. Drawing stays inside the window, and
  // no more than the screen shows is kept.
  if (!w->backing) return;
  const RECT screen = screenRect();
  const int extentX = std::max(width(w->rect), std::min(cx, width(screen)));
  const int extentY = std::max(height(w->rect), std::min(cy, height(screen)));
  if (extentX == w->backing->width() && extentY == w->backing->height()) return;
  resizeBacking(*w, extentX, extentY, gdi::pixelFromColor(GetSysColor(COLOR_3DFACE)));
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  return setWindowPos(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags) ? TRUE : FALSE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return setWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW))
             ? TRUE
             : FALSE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  host::Host* host = currentHost();
  if (!lpRect || !host) return FALSE;
  FrameStyle f;
  f.style = dwStyle;
  f.exStyle = dwExStyle;
  f.hasMenu = bMenu != FALSE;
  f.scrollBars = false;
  const Insets in = nonClientInsets(f, frameMetrics(host->dpi()));
  lpRect->left -= in.left;
  lpRect->top -= in.top;
  lpRect->right += in.right;
  lpRect->bottom += in.bottom;
  return TRUE;
}

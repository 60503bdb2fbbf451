// Window geometry: rectangles and coordinate mapping between the screen,
// a window's surface and its client area.
#include "core/tree/Tree.h"

#include "dlr/common/Assert.h"

namespace dlr::user {

namespace {

// Works out where windows lie by adding up offsets along the parent chain. A window's rect and
// client are both relative to its parent's client area. The screen functions add client origins up
// to the desktop, while the surface functions stop at the top-level window, whose corner is (0,
// 0). The client origin on screen is kept in the window under treeGeneration, so a move must go
// through treeChanged before these results are used again.
int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

RECT screenRect() {
  host::Host* host = currentHost();
  if (!host) return RECT{};
  const host::Size size = host->screenSize();
  return RECT{0, 0, size.w, size.h};
}

namespace {

// A top-level client.left of 104 and a child's client.left of 10 put the child's client area at x
// 114. A parent that is not found counts as (0, 0).
POINT freshClientOriginOnScreen(const UserState& us, const Window& w) {
  if (isDesktop(w)) return POINT{0, 0};
  const Window* p = us.window(w.parent);
  const POINT o = p ? freshClientOriginOnScreen(us, *p) : POINT{0, 0};
  return POINT{o.x + w.client.left, o.y + w.client.top};
}

}  // namespace

POINT clientOriginOnScreen(const UserState& us, const Window& w) {
  // Every pointer message asks for its window's: kept until the tree changes.
  if (w.screenOriginGeneration == us.treeGeneration) {
    DLR_ASSERT(w.screenOrigin.x == freshClientOriginOnScreen(us, w).x &&
               w.screenOrigin.y == freshClientOriginOnScreen(us, w).y);
    return w.screenOrigin;
  }
  w.screenOrigin = freshClientOriginOnScreen(us, w);
  w.screenOriginGeneration = us.treeGeneration;
  return w.screenOrigin;
}

RECT windowRectOnScreen(const UserState& us, const Window& w) {
  if (isDesktop(w)) return screenRect();
  const Window* p = us.window(w.parent);
  // The parent's client origin is the base here, since w.rect is measured from it; w's own client
  // origin would add the frame twice.
  const POINT o = p ? clientOriginOnScreen(us, *p) : POINT{0, 0};
  return RECT{o.x + w.rect.left, o.y + w.rect.top, o.x + w.rect.right, o.y + w.rect.bottom};
}

RECT clientRectOnScreen(const UserState& us, const Window& w) {
  if (isDesktop(w)) return screenRect();
  const POINT o = clientOriginOnScreen(us, w);
  return RECT{o.x, o.y, o.x + width(w.client), o.y + height(w.client)};
}

// Calls clientOriginInSurface for the parent, which calls back here, so each round climbs one
// level until a top-level window ends it.
POINT windowOriginInSurface(const UserState& us, const Window& w) {
  if (isDesktop(w) || isTopLevel(us, w)) return POINT{0, 0};
  const Window* p = us.window(w.parent);
  const POINT c = p ? clientOriginInSurface(us, *p) : POINT{0, 0};
  return POINT{c.x + w.rect.left, c.y + w.rect.top};
}

POINT clientOriginInSurface(const UserState& us, const Window& w) {
  const POINT o = windowOriginInSurface(us, w);
  // Both rectangles share one base, so their difference is the frame's thickness: rect.left 100
  // and client.left 104 give 4 in a top-level window, and a child at rect.left 10 then starts at
  // 14.
  return POINT{o.x + w.client.left - w.rect.left, o.y + w.client.top - w.rect.top};
}

RECT windowRectInSurface(const UserState& us, const Window& w) {
  const POINT o = windowOriginInSurface(us, w);
  return RECT{o.x, o.y, o.x + width(w.rect), o.y + height(w.rect)};
}

RECT clientRectInSurface(const UserState& us, const Window& w) {
  const POINT o = clientOriginInSurface(us, w);
  return RECT{o.x, o.y, o.x + width(w.client), o.y + height(w.client)};
}

RECT localClientRect(const Window& w) {
  if (isDesktop(w)) return screenRect();
  return RECT{0, 0, width(w.client), height(w.client)};
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || !lpRect) return FALSE;
  *lpRect = localClientRect(*w);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || !lpRect) return FALSE;
  *lpRect = windowRectOnScreen(*us, *w);
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || !lpPoint) return FALSE;
  const POINT o = clientOriginOnScreen(*us, *w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || !lpPoint) return FALSE;
  const POINT o = clientOriginOnScreen(*us, *w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  UserState* us = currentUser();
  if (!us) return 0;
  // A null handle stands for the desktop, whose client origin is (0, 0), so its points are screen
  // coordinates.
  Window* from = us->window(hWndFrom ? hWndFrom : us->desktop());
  Window* to = us->window(hWndTo ? hWndTo : us->desktop());
  // A null array is accepted with a count of 0, which asks for the offset alone.
  if (!from || !to || (!lpPoints && cPoints > 0)) return 0;
  const POINT a = clientOriginOnScreen(*us, *from);
  const POINT b = clientOriginOnScreen(*us, *to);
  // With client origins at x 150 and 100, dx is 50 and a point at 5 becomes 55.
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // Each offset is cut to 16 bits: -5 is returned as 0xFFFB, to be read as a signed word.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

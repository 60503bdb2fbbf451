// Painting: update regions, WM_PAINT, window device contexts, and the
// presentation of dirty rectangles to the host.
#include <algorithm>
#include <cstring>
#include <span>

#include "core/paint/Paint.h"
#include "dlr/common/Assert.h"
#include "dlr/gdi/Gdi.h"
#include "dlr/gdi/RectList.h"

namespace rects = dlr::gdi::rects;

namespace dlr::user {

namespace {

// More pieces than this and the update region becomes their bounding box.
constexpr std::size_t kMaxUpdateRects = 32;

RECT offsetRect(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Edges may coincide, so a rectangle lies within itself. markRedraw relies on that: an area that
// just fills a child's client rectangle leaves the frame alone.
bool within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A window whose paint is owed now: findPaintWindow looks at it.
void notePaint(UserState& us, Window& w) {
  // The flag keeps a handle in paintCandidates at most once, and paintOwed clears it on dropping
  // the handle. Code that makes a window owe a paint must come through here, or findPaintWindow
  // will not look for it.
  if (w.paintListed) return;
  w.paintListed = true;
  us.paintCandidates.push_back(w.handle);
}

// The list is in client coordinates. Falling back to the bounding box can add area nobody
// invalidated, so a window may repaint too much but never too little: a 33rd piece turns the list
// into one rectangle.
void addToUpdate(Window& w, const RECT& r) {
  std::vector<RECT> list = w.update;
  list.push_back(r);
  list = rects::disjoint(list);
  if (list.size() > kMaxUpdateRects) list = {rects::bounds(list)};
  w.update = std::move(list);
}

// RDW_ALLCHILDREN wins when both flags are given. With neither, the style decides: a parent with
// WS_CLIPCHILDREN does not draw over its children, so its redraw stops at itself.
bool includesChildren(const Window& w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w.style & WS_CLIPCHILDREN);
}

int paintDcCount(const UserState& us) {
  return static_cast<int>(
      std::count_if(us.windowDcs.begin(), us.windowDcs.end(), [](const WindowDc& d) { return d.paint; }));
}

POINT originInSurface(const UserState& us, const Window& w, bool clientOnly) {
  return clientOnly ? clientOriginInSurface(us, w) : windowOriginInSurface(us, w);
}

// The kept answer still holds (for checked builds).
bool keptIsCurrent(const UserState& us, const Window& w, bool clientOnly, const Window::KeptRegion& k) {
  const POINT o = originInSurface(us, w, clientOnly);
  return k.top == topLevelOf(const_cast<UserState&>(us), const_cast<Window*>(&w)) && o.x == k.origin.x &&
         o.y == k.origin.y && gdi::rects::same(k.rects, freshVisibleRegion(us, w, clientOnly));
}

// What a DC of the window (or its client area) starts from: worked out
// once and kept until the tree or the top-level window's surface changes.
// A GetDC at every step of a drag then walks no tree.
const Window::KeptRegion& keptRegion(const UserState& us, const Window& w, bool clientOnly) {
  // The result refers into the window itself. A handler that runs during a SendMessageA can change
  // or destroy it, so callers take what they need before sending.
  Window::KeptRegion& k = clientOnly ? w.keptClient : w.keptWindow;
  // k.top is a plain pointer and is followed only after the generation matches, so removing a
  // window has to change treeGeneration.
  if (k.generation == us.treeGeneration) {
    const gdi::Surface* s = k.top ? k.top->backing.get() : nullptr;
    // The surface can be replaced or resized without a new generation, so its address and size are
    // compared too; the region was cut to that size.
    if (s == k.surface && (!s || (s->width() == k.width && s->height() == k.height))) {
      DLR_ASSERT(keptIsCurrent(us, w, clientOnly, k));
      return k;
    }
  }
  k.top = topLevelOf(const_cast<UserState&>(us), const_cast<Window*>(&w));
  const gdi::Surface* s = k.top ? k.top->backing.get() : nullptr;
  k.surface = s;
  k.width = s ? s->width() : 0;
  k.height = s ? s->height() : 0;
  k.origin = originInSurface(us, w, clientOnly);
  k.rects = freshVisibleRegion(us, w, clientOnly);
  k.generation = us.treeGeneration;
  return k;
}

// A DC for the window `h` whose tree answers are `k`, drawing inside `clip`.
HDC makeWindowDc(UserState& us, const Window::KeptRegion& k, HWND h, std::span<const RECT> clip, bool paint) {
  const std::shared_ptr<gdi::Surface>* surface = k.top && k.top->backing ? &k.top->backing : nullptr;
  if (!surface) {
    // A window without a surface of its own (the desktop) draws nowhere.
    if (!us.screenSurface) us.screenSurface = std::make_shared<gdi::Surface>(1, 1, 0);
    surface = &us.screenSurface;
    // With no clip rectangles nothing reaches the shared 1 by 1 surface, yet the caller still gets
    // a DC it can use and release.
    clip = {};
  }
  HDC dc = gdi::createDC(*surface, k.origin, clip, h);
  // The paint flag decides who may give the DC back: EndPaint takes only paint DCs, ReleaseDC only
  // the others.
  if (dc) us.windowDcs.push_back(WindowDc{dc, h, paint});
  return dc;
}

// Sends WM_NCPAINT and WM_ERASEBKGND now, without the WM_PAINT.
void eraseNow(UserState& us, HWND h, bool children) {
  Window* w = us.window(h);
  if (!w || !isVisible(us, *w)) return;
  if (w->frameDirty) {
    // Cleared before sending, so a frame marked dirty again by the handler stays marked.
    w->frameDirty = false;
    SendMessageA(h, WM_NCPAINT, 1, 0);
    // The handler may have destroyed the window, so the pointer is looked up again after a send.
    if (!(w = us.window(h))) return;
  }
  if (w->erase && !w->update.empty()) {
    // Only the erase is settled here. The update region stays, so WM_PAINT is still owed, and
    // BeginPaint will then not erase a second time.
    w->erase = false;
    const Window::KeptRegion& k = keptRegion(us, *w, true);
    std::vector<RECT> region;
    // Updates are in client coordinates and the visible region in surface ones. With the client
    // origin at (10,30), an update of (0,0,50,20) becomes (10,30,60,50).
    for (const RECT& r : w->update) region.push_back(offsetRect(r, k.origin.x, k.origin.y));
    HDC dc = makeWindowDc(us, k, h, rects::intersect(k.rects, region), false);
    if (dc) {
      SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(h, dc);
    }
  }
  if (!children || !(w = us.window(h))) return;
  // Walks a copy, because handlers may create, destroy or reorder children. A handle that has died
  // meanwhile is skipped by the lookup at the top.
  for (HWND c : std::vector<HWND>(w->children)) eraseNow(us, c, true);
}

}  // namespace

const std::vector<RECT>& visibleRegion(const UserState& us, const Window& w, bool clientOnly) {
  return keptRegion(us, w, clientOnly).rects;
}

std::vector<RECT> freshVisibleRegion(const UserState& us, const Window& w, bool clientOnly) {
  if (!isVisible(us, w)) return {};
  const Window* top = topLevelOf(const_cast<UserState&>(us), const_cast<Window*>(&w));
  if (!top || !top->backing || (top->style & WS_MINIMIZE)) return {};
  // While a window is locked, its subtree has an empty region, so new DCs there draw nothing.
  if (us.lockedWindow && isInSubtree(us, us.lockedWindow, w.handle)) return {};
  RECT r = clientOnly ? clientRectInSurface(us, w) : windowRectInSurface(us, w);
  // Ancestors and the surface only cut the rectangle down to a smaller rectangle, so this is done
  // before the subtractions that can split it into a list.
  for (const Window* a = us.window(w.parent); a && !isDesktop(*a); a = us.window(a->parent)) {
    r = rects::intersect(r, clientRectInSurface(us, *a));
  }
  r = rects::intersect(r, RECT{0, 0, top->backing->width(), top->backing->height()});
  if (rects::empty(r)) return {};
  std::vector<RECT> list{r};
  // Siblings above, for the window and each ancestor that clips them.
  for (const Window* x = &w; x && !isTopLevel(us, *x) && !isDesktop(*x); x = us.window(x->parent)) {
    // Only this level is skipped. The walk still goes up, because siblings above an ancestor can
    // cover the window as well.
    if (!(x->style & WS_CLIPSIBLINGS)) continue;
    const Window* p = us.window(x->parent);
    if (!p) break;
    for (HWND s : p->children) {
      // Children are listed from the top of the z-order down, so those before x lie above it and
      // the rest cannot hide it.
      if (s == x->handle) break;
      const Window* sw = us.window(s);
      // The sibling's own WS_VISIBLE is enough: it shares its ancestors with a window already
      // found visible.
      if (sw && (sw->style & WS_VISIBLE)) list = rects::subtract(list, windowRectInSurface(us, *sw));
    }
  }
  if (w.style & WS_CLIPCHILDREN) {
    for (HWND c : w.children) {
      const Window* cw = us.window(c);
      if (cw && (cw->style & WS_VISIBLE)) list = rects::subtract(list, windowRectInSurface(us, *cw));
    }
  }
  return list;
}

void markRedraw(UserState& us, HWND h, const RECT* rect, UINT flags) {
  Window* w = us.window(h);
  if (!w) return;
  // The desktop collects no update itself; its redraw goes to the top-level windows. A screen
  // rectangle (100,100,200,150) becomes (20,10,120,60) for a client area that starts at (80,90).
  if (isDesktop(*w)) {
    for (HWND c : std::vector<HWND>(w->children)) {
      Window* cw = us.window(c);
      if (!cw) continue;
      if (rect) {
        const POINT o = clientOriginOnScreen(us, *cw);
        const RECT local = offsetRect(*rect, -o.x, -o.y);
        markRedraw(us, c, &local, flags | RDW_ALLCHILDREN);
      } else {
        markRedraw(us, c, nullptr, flags | RDW_ALLCHILDREN);
      }
    }
    return;
  }
  const RECT local = localClientRect(*w);
  // The rectangle is in client coordinates, and null means the whole client area. Parts outside
  // the client area are dropped, though the frame can still be marked below when nothing is left.
  const RECT area = rect ? rects::intersect(*rect, local) : local;
  if (flags & RDW_INVALIDATE) {
    // Hidden windows and those with redrawing off collect nothing.
    if (!isVisible(us, *w) || w->redrawOff) return;
    if (!rects::empty(area)) {
      addToUpdate(*w, area);
      notePaint(us, *w);
      if (flags & RDW_ERASE) w->erase = true;
    }
    if ((flags & RDW_FRAME) && hasNonClientArea(*w)) {
      w->frameDirty = true;
      notePaint(us, *w);
    }
  }
  if ((flags & RDW_INTERNALPAINT) && isVisible(us, *w)) {
    w->internalPaint = true;
    notePaint(us, *w);
  }
  // Validation comes after invalidation, so it wins when both flags are given. Validating
  // (0,0,100,40) of an update (0,0,100,100) leaves (0,40,100,100).
  if (flags & RDW_VALIDATE) {
    if (rect) {
      w->update = rects::subtract(w->update, area);
    } else {
      w->update.clear();
    }
    // An erase is pending only for the update region, so it goes when the region is empty.
    if (w->update.empty()) w->erase = false;
    if (flags & RDW_NOFRAME) w->frameDirty = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  if (flags & RDW_NOERASE) w->erase = false;
  if (!includesChildren(*w, flags)) return;
  const UINT childFlags = flags & ~static_cast<UINT>(RDW_UPDATENOW | RDW_ERASENOW);
  for (HWND c : std::vector<HWND>(w->children)) {
    Window* cw = us.window(c);
    if (!cw) continue;
    // A child's rect and client are both in the parent's client coordinates. Take rect
    // (10,10,110,60), client (12,30,108,58) and area (0,0,50,50): the shared part (10,10,50,50)
    // reaches outside the client, so the frame is marked. In the child it is (-2,-20,38,20), which
    // the recursive call cuts to (0,0,38,20).
    const RECT inParent = rects::intersect(area, cw->rect);
    if (rects::empty(inParent)) continue;
    UINT f = childFlags;
    // The parent's paint covers the child's frame as well.
    if ((flags & RDW_INVALIDATE) && !within(inParent, cw->client)) f |= RDW_FRAME;
    const RECT inChild = offsetRect(inParent, -cw->client.left, -cw->client.top);
    markRedraw(us, c, &inChild, f);
  }
}

// Visibility plays no part: a hidden window can owe a paint and keeps owing it until shown. A
// pending erase alone does not count.
bool needsPaint(const Window& w) { return !w.update.empty() || w.internalPaint || w.frameDirty; }

namespace {

HWND findPaintIn(UserState& us, HWND h) {
  Window* w = us.window(h);
  // A hidden or minimized window ends the search for everything below it too.
  if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return nullptr;
  // A parent before its children.
  if (needsPaint(*w)) return h;
  for (HWND c : w->children) {
    if (HWND found = findPaintIn(us, c)) return found;
  }
  return nullptr;
}

// Drops the candidates that owe no paint any more (gone, painted,
// validated); true when one is left, hidden or not.
bool paintOwed(UserState& us) {
  std::erase_if(us.paintCandidates, [&](HWND h) {
    Window* w = us.window(h);
    if (w && needsPaint(*w)) return false;
    // Without this reset notePaint would take the window as still listed, and its next
    // invalidation would never be found.
    if (w) w->paintListed = false;
    return true;
  });
  return !us.paintCandidates.empty();
}

// With one window owing a paint the search needs no walk of the tree: the
// walk would find it if it and every window above it shows, up to the
// filter (or the desktop, whose children the walk starts with).
HWND soleCandidate(UserState& us, HWND filter) {
  // The list must not be empty; findPaintWindow makes sure through paintOwed.
  const HWND c = us.paintCandidates.front();
  for (Window* x = us.window(c); x; x = us.window(x->parent)) {
    // Reaching the desktop with no filter means every window on the way shows. The desktop itself
    // is never offered for painting.
    if (!filter && isDesktop(*x)) return x->handle == c ? nullptr : c;
    if (!(x->style & WS_VISIBLE) || (x->style & WS_MINIMIZE)) return nullptr;
    // The loop has checked the path up to the filter, and isVisible covers the windows above it.
    if (x->handle == filter) return isVisible(us, *x) ? c : nullptr;
    const Window* p = us.window(x->parent);
    // Arriving at the desktop here means the filter is not above the candidate. A window its
    // parent does not list is refused as well, since the walk down the tree would not meet it.
    if (isDesktop(*x) || !p || std::find(p->children.begin(), p->children.end(), x->handle) == p->children.end()) {
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

HWND findPaintWindow(UserState& us, HWND filter) {
  // A filter of -1 asks for messages that belong to no window, so no paint can match.
  if (filter == reinterpret_cast<HWND>(-1) || !paintOwed(us)) return nullptr;
  if (us.paintCandidates.size() == 1) return soleCandidate(us, filter);
  if (filter) {
    Window* w = us.window(filter);
    return w && isVisible(us, *w) ? findPaintIn(us, filter) : nullptr;
  }
  for (HWND c : desktopOf(us).children) {
    if (HWND found = findPaintIn(us, c)) return found;
  }
  return nullptr;
}

void paintNow(UserState& us, HWND h, bool children) {
  Window* w = us.window(h);
  if (!w) return;
  // An internal paint alone is not sent from here; it waits for findPaintWindow. The update is
  // emptied by BeginPaint, not by this function, so a handler that skips BeginPaint leaves the
  // window still owing.
  if (isVisible(us, *w) && (!w->update.empty() || w->frameDirty)) {
    SendMessageA(h, WM_PAINT, 0, 0);
    if (!(w = us.window(h))) return;
  }
  if (!children) return;
  for (HWND c : std::vector<HWND>(w->children)) paintNow(us, c, true);
}

void presentDirty(UserState& us) {
  host::Host* host = currentHost();
  if (!host) return;
  for (HWND h : desktopOf(us).children) {
    Window* w = us.window(h);
    // A window with no host surface yet keeps its dirty list for a later call.
    if (!w || !w->backing || w->surface == host::kNoSurface || w->backing->dirty().empty()) continue;
    if (!w->pixelsAsked) {
      // Pixels in memory the host lends (shared with the display) are
      // presented with no copy.
      w->pixelsAsked = true;
      w->backing->adopt(host->surfacePixels(w->surface, w->backing->width(), w->backing->height()));
    }
    // The vector lives in the user state so its storage is reused from one call to the next.
    std::vector<host::Rect>& dirty = us.presentRects;
    dirty.clear();
    // The host takes a position and a size: (10,20,50,60) is handed over as 10, 20, 40, 40.
    for (const RECT& r : w->backing->dirty())
      dirty.push_back(host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
    host->present(w->surface, w->backing->data(), w->backing->width(), w->backing->height(), dirty);
    w->backing->clearDirty();
  }
}

// Takes paint DCs and ordinary ones alike, whichever call created them.
void releaseWindowDcs(UserState& us, HWND h) {
  for (auto it = us.windowDcs.begin(); it != us.windowDcs.end();) {
    if (it->window == h) {
      gdi::releaseDC(it->dc);
      it = us.windowDcs.erase(it);
    } else {
      ++it;
    }
  }
}

void invalidateUncovered(UserState& us, HWND parent, const RECT& rectInParentClient) {
  Window* p = us.window(parent);
  if (!p || isDesktop(*p) || p->destroying) return;
  // RDW_ALLCHILDREN reaches the siblings that lay under the window even when the parent has
  // WS_CLIPCHILDREN, which would otherwise stop the marking at the parent.
  markRedraw(us, parent, &rectInParentClient, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

// A null window means the desktop in RedrawWindow, so every top-level window is invalidated.
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  UserState* us = currentUser();
  if (!us || !hWnd || !us->window(hWnd)) return FALSE;
  // Children keep their own updates, and a dirty frame or internal paint of this window stays
  // owed.
  markRedraw(*us, hWnd, lpRect, RDW_VALIDATE | RDW_NOCHILDREN);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w) return FALSE;
  // Read before eraseNow, whose handlers may change the update or destroy the window. The caller's
  // rectangle is filled in even when the update is empty, and the update is not validated.
  const RECT b = rects::bounds(w->update);
  if (lpRect) *lpRect = b;
  if (w->update.empty()) return FALSE;
  if (bErase && w->erase) eraseNow(*us, hWnd, false);
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  UserState* us = currentUser();
  if (!us || !us->window(hWnd)) return FALSE;
  paintNow(*us, hWnd, true);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  if (!hWnd) hWnd = us->desktop();
  Window* w = us->window(hWnd);
  if (!w) return FALSE;
  // Regions are not kept as such here: a region stands for the whole area.
  (void)hrgnUpdate;
  markRedraw(*us, hWnd, lprcUpdate, flags);
  // Worked out before anything is sent, because w may no longer be valid afterwards.
  const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  // Painting now takes the place of erasing now, since BeginPaint does the pending erase itself.
  if (flags & RDW_UPDATENOW) {
    if (hWnd == us->desktop()) {
      for (HWND c : std::vector<HWND>(w->children)) paintNow(*us, c, true);
    } else {
      paintNow(*us, hWnd, children);
    }
  } else if (flags & RDW_ERASENOW) {
    if (hWnd == us->desktop()) {
      for (HWND c : std::vector<HWND>(w->children)) eraseNow(*us, c, true);
    } else {
      eraseNow(*us, hWnd, children);
    }
  }
  return TRUE;
}

BOOL WINAPI LockWindowUpdate(HWND hWndLock) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  if (!hWndLock) {
    const HWND was = us->lockedWindow;
    us->lockedWindow = nullptr;
    // The lock changes visible regions without moving any window, so the kept ones have to be
    // dropped explicitly, both here and when locking.
    treeChanged(*us);
    if (was && us->window(was)) {
      // Whatever the subtree drew while locked was clipped away, so all of it is painted anew. The
      // lock must be off first.
      RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return TRUE;
  }
  // One lock at a time, but a lock whose window no longer exists does not stop a new one.
  if (!us->window(hWndLock) || (us->lockedWindow && us->window(us->lockedWindow))) return FALSE;
  us->lockedWindow = hWndLock;
  treeChanged(*us);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || !lpPaint) return nullptr;
  std::memset(lpPaint, 0, sizeof *lpPaint);
  // The caret is off while anything paints: a paint would leave its
  // inversion behind.
  if (us->layerCalls.hideCaret) us->layerCalls.hideCaret(*us);
  if (w->frameDirty) {
    w->frameDirty = false;
    SendMessageA(hWnd, WM_NCPAINT, 1, 0);
    if (!(w = us->window(hWnd))) return nullptr;
  }
  // Copied and cleared before the background is erased, so anything invalidated from then on
  // counts towards the next paint instead of being lost.
  const std::vector<RECT> region = w->update;
  const bool erase = w->erase;
  w->update.clear();
  w->erase = false;
  w->internalPaint = false;

  // Fetched after WM_NCPAINT, whose handler may have changed the tree.
  const Window::KeptRegion& k = keptRegion(*us, *w, true);
  const POINT o = k.origin;
  std::vector<RECT> inSurface;
  for (const RECT& r : region) inSurface.push_back(RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y});
  HDC dc = makeWindowDc(*us, k, hWnd, rects::intersect(k.rects, inSurface), true);
  if (!dc) return nullptr;
  lpPaint->hdc = dc;
  // In client coordinates, and possibly larger than the clip: pieces (0,0,10,10) and
  // (90,90,100,100) report (0,0,100,100), while drawing still lands only in the two pieces.
  lpPaint->rcPaint = rects::bounds(region);
  lpPaint->fErase = FALSE;
  // A zero answer to WM_ERASEBKGND means the background was not erased, and fErase then leaves
  // that to the caller.
  if (erase) lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  UserState* us = currentUser();
  if (!us || !lpPaint) return TRUE;
  auto it = std::find_if(us->windowDcs.begin(), us->windowDcs.end(),
                         [&](const WindowDc& d) { return d.dc == lpPaint->hdc && d.paint; });
  // The DC has to belong to hWnd, unless hWnd no longer names a window.
  if (it != us->windowDcs.end() && (it->window == hWnd || !us->window(hWnd))) {
    gdi::releaseDC(it->dc);
    us->windowDcs.erase(it);
    // Paints can nest, so the caret returns with the last paint DC. The DC must be off the list by
    // now, as the caret refuses to draw while one remains.
    if (paintDcCount(*us) == 0 && us->layerCalls.showCaret) us->layerCalls.showCaret(*us);
  }
  return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  Window* w = us->window(hWnd ? hWnd : us->desktop());
  if (!w) return nullptr;
  const Window::KeptRegion& k = keptRegion(*us, *w, true);
  // Clipped to the whole visible client area, whatever the update region holds.
  return makeWindowDc(*us, k, w->handle, k.rects, false);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  Window* w = us->window(hWnd ? hWnd : us->desktop());
  if (!w) return nullptr;
  const Window::KeptRegion& k = keptRegion(*us, *w, false);
  return makeWindowDc(*us, k, w->handle, k.rects, false);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  UserState* us = currentUser();
  if (!us || !hDC) return 0;
  auto it = std::find_if(us->windowDcs.begin(), us->windowDcs.end(),
                         [&](const WindowDc& d) { return d.dc == hDC && !d.paint; });
  if (it == us->windowDcs.end()) return 0;
  const HWND owner = it->window;
  // GetDC(nullptr) records the desktop as owner, so a null window matches here.
  const bool desktopDc = owner == us->desktop() && !hWnd;
  // Naming another live window is refused and the DC stays in use; a handle that names no window
  // does not block the release.
  if (owner != hWnd && !desktopDc && us->window(hWnd)) return 0;
  gdi::releaseDC(hDC);
  us->windowDcs.erase(it);
  return 1;
}

HWND WINAPI WindowFromDC(HDC hDC) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  HWND window = gdi::windowOfDC(hDC);
  // The DC may still carry the handle of a window that has since been destroyed.
  if (!window || !us->window(window)) return nullptr;
  return window;
}

// The window tree: the host and clock of the running system, ancestry and
// visibility, and the queries on the tree that send nothing.
#include "core/tree/Tree.h"

#include "dlr/System.h"
#include "dlr/common/Assert.h"

namespace dlr::user {

// The state's type (its vtable, its type for the sanitizers' checks of
// casts) belongs to the bottom layer, which every other uses; its making,
// with the built-in classes and the layer calls, is above (UserState.cpp).
UserState::~UserState() = default;

// Answers questions about the window tree by climbing from a window through its parent handles.
// Windows are linked by handle, so each step looks the parent up in UserState and may find none.
// The desktop is the window with no parent, and its direct children are the top-level windows. The
// exported queries find the running state first and answer FALSE or null without it.
host::Host* currentHost() {
  System* system = System::current();
  return system ? &system->host() : nullptr;
}

std::int64_t now() {
  host::Host* host = currentHost();
  return host ? host->nowMs() : 0;
}

bool isDesktop(const Window& w) { return w.parent == nullptr; }

Window& desktopOf(UserState& us) {
  Window* desktop = us.window(us.desktop());
  DLR_ASSERT(desktop != nullptr);
  return *desktop;
}

bool isTopLevel(const UserState& us, const Window& w) { return w.parent && w.parent == us.desktop(); }

Window* topLevelOf(UserState& us, Window* w) {
  while (w && w->parent && w->parent != us.desktop()) w = us.window(w->parent);
  // Null covers both a walk that began at the desktop and a chain that broke on the way up.
  if (!w || isDesktop(*w)) return nullptr;
  return w;
}

// The desktop's own WS_VISIBLE counts as well, and a chain that breaks before the desktop makes
// the window invisible.
bool isVisible(const UserState& us, const Window& w) {
  const Window* x = &w;
  while (x) {
    if (!(x->style & WS_VISIBLE)) return false;
    if (!x->parent) return true;
    x = us.window(x->parent);
  }
  return false;
}

bool isInSubtree(const UserState& us, HWND root, HWND h) {
  if (!root || !h) return false;
  for (const Window* x = us.window(h); x; x = x->parent ? us.window(x->parent) : nullptr) {
    if (x->handle == root) return true;
  }
  return false;
}

FrameStyle frameStyleOf(const Window& w) {
  FrameStyle f;
  f.style = w.style;
  f.exStyle = w.exStyle;
  f.modalFrame = w.cls && w.cls->dialog && (w.style & DS_MODALFRAME);
  // A window without WS_CHILD has a menu when its id is not 0; the parent test leaves out the
  // desktop.
  f.hasMenu = !(w.style & WS_CHILD) && w.id != 0 && w.parent;
  return f;
}

bool hasNonClientArea(const Window& w) {
  return w.rect.left != w.client.left || w.rect.top != w.client.top || w.rect.right != w.client.right ||
         w.rect.bottom != w.client.bottom;
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

BOOL WINAPI IsWindow(HWND hWnd) {
  UserState* us = currentUser();
  return us && us->window(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  UserState* us = currentUser();
  if (!us || !us->window(hWndParent)) return FALSE;
  const Window* w = us->window(hWnd);
  // Unlike isInSubtree, a window is not its own child, and the climb ends at the first window
  // without WS_CHILD: a child inside a popup is a child of the popup, but not of anything above
  // it.
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == hWndParent) return TRUE;
    w = us->window(w->parent);
  }
  return FALSE;
}

HWND WINAPI GetParent(HWND hWnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || isDesktop(*w)) return nullptr;
  // A WS_CHILD window directly below the desktop does not report the desktop; it falls through to
  // the WS_POPUP test.
  if ((w->style & WS_CHILD) && !isTopLevel(*us, *w)) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  return w && isVisible(*us, *w) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  // Only the window's own style counts: a child of a disabled window still reports as enabled.
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Keyboard focus and window activation.
#include "core/queue/Queue.h"

namespace dlr::user {

namespace {

// The host deals in surfaces, so a focused control is mapped to the surface of its top-level
// window. For a drop-down list owned by a main window, the main window's surface gets the
// keyboard.
void setHostFocus(UserState& us, HWND h) {
  host::Host* host = currentHost();
  if (!host) return;
  Window* top = topLevelOf(us, us.window(h));
  // A popup never holds the desktop's focus: its owner keeps it.
  if (top && top->kind != host::SurfaceKind::TopLevel && top->owner) top = us.window(top->owner);
  // The owner lookup above may have given null, so top is tested again.
  if (top && top->surface != host::kNoSurface) host->setKeyboardFocus(top->surface);
}

void sendToTopLevels(UserState& us, UINT msg, WPARAM wp, LPARAM lp) {
  // The loop runs over a copy because a handler may create, destroy or reorder top-level windows.
  // Handles that died meanwhile are skipped.
  for (HWND h : std::vector<HWND>(desktopOf(us).children)) {
    if (us.window(h)) SendMessageA(h, msg, wp, lp);
  }
}

// The window comes to the top, and the windows it owns stay above it.
void bringToTop(UserState& us, HWND h) {
  // The front of the desktop's child list is the top of the stack. With A owning P1 and P2,
  // raising A turns D, A, P1, P2, B into P1, P2, A, D, B. Only visible windows owned directly by h
  // move along.
  host::Host* host = currentHost();
  std::vector<HWND>& list = desktopOf(us).children;
  std::vector<HWND> owned;
  for (HWND c : list) {
    const Window* cw = us.window(c);
    if (cw && cw->owner == h && (cw->style & WS_VISIBLE)) owned.push_back(c);
  }
  std::erase(list, h);
  list.insert(list.begin(), h);
  // Each insert goes to the front, so walking backwards keeps the owned windows in their former
  // order.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    std::erase(list, *it);
    list.insert(list.begin(), *it);
  }
  if (!host) return;
  if (Window* w = us.window(h); w && w->surface != host::kNoSurface) host->raiseSurface(w->surface);
  for (HWND o : owned) {
    if (Window* ow = us.window(o); ow && ow->surface != host::kNoSurface) host->raiseSurface(ow->surface);
  }
}

// Used where a window is picked on the program's behalf. activateWindow does not test this itself,
// so its callers decide what may become active.
bool canActivate(const UserState& us, const Window& w) {
  return isTopLevel(us, w) && !w.destroying && w.kind == host::SurfaceKind::TopLevel && (w.style & WS_VISIBLE) &&
         !(w.style & (WS_DISABLED | WS_MINIMIZE));
}

}  // namespace

void activateWindow(UserState& us, HWND h, int how) {
  const HWND old = us.window(us.input.active) ? us.input.active : nullptr;
  if (old == h) return;
  if (old) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    // The WM_NCACTIVATE handler may have destroyed the old window.
    if (us.window(old)) {
      SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(h));
    }
  }
  // The application as a whole becomes active or inactive.
  if (h && !us.input.appActive) {
    // The flag changes before the broadcast, so an activation nested in a handler does not
    // announce the application a second time.
    us.input.appActive = true;
    sendToTopLevels(us, WM_ACTIVATEAPP, TRUE, 0);
  } else if (!h && us.input.appActive) {
    us.input.appActive = false;
    sendToTopLevels(us, WM_ACTIVATEAPP, FALSE, 0);
  }
  // Looked up only now, since the handlers above may have destroyed h. In that case no window is
  // active.
  Window* w = us.window(h);
  us.input.active = w ? h : nullptr;
  // The observer hears of the new active window (or of none) once.
  if (old && !w) raiseEvent(us, EVENT_SYSTEM_FOREGROUND, old);
  if (w) {
    bringToTop(us, h);
    if (host::Host* host = currentHost(); host && w->surface != host::kNoSurface) {
      host->setKeyboardFocus(w->surface);
    }
    SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
    // The handler may have destroyed h or activated another window; the remaining notices are then
    // left out.
    if (us.window(h) && us.input.active == h) {
      SendMessageA(h, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(h) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    }
    if (us.window(h) && us.input.active == h) raiseEvent(us, EVENT_SYSTEM_FOREGROUND, h);
  }
  // The focus stays only inside the active window.
  const HWND focus = us.input.focus;
  // Read after the activation messages, so a focus that a WM_ACTIVATE handler set inside the new
  // window is kept. The field is cleared before WM_KILLFOCUS, and no new focus is chosen here.
  if (focus && (!us.input.active || !isInSubtree(us, us.input.active, focus))) {
    us.input.focus = nullptr;
    if (us.window(focus)) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
  }
}

// If main window M is disabled by dialog D, and D by message box B, the walk goes M, D, B and
// activates B. It stops after 16 steps, which bounds a cycle of owners. A disabled window without
// a visible owned one activates nothing.
void activateFromDesktop(UserState& us, HWND h) {
  Window* w = us.window(h);
  // A window that a modal one disabled passes the activation on to it.
  for (int depth = 0; w && (w->style & WS_DISABLED) && depth < 16; ++depth) {
    Window* owned = nullptr;
    for (HWND c : desktopOf(us).children) {
      Window* cw = us.window(c);
      if (cw && cw->owner == w->handle && cw->kind == host::SurfaceKind::TopLevel && (cw->style & WS_VISIBLE)) {
        owned = cw;
        break;
      }
    }
    w = owned;
  }
  if (w && canActivate(us, *w)) activateWindow(us, w->handle, WA_ACTIVE);
}

// The owner comes first, then the topmost window that can be activated. An owner that is still
// disabled is passed over, so a modal dialog's owner must be enabled before the dialog leaves to
// be preferred.
void activateAnother(UserState& us, HWND leaving) {
  Window* w = us.window(leaving);
  HWND next = nullptr;
  if (w && w->owner) {
    Window* o = us.window(w->owner);
    if (o && canActivate(us, *o)) next = w->owner;
  }
  if (!next) {
    for (HWND c : desktopOf(us).children) {
      Window* cw = us.window(c);
      if (c != leaving && cw && canActivate(us, *cw)) {
        next = c;
        break;
      }
    }
  }
  // Nothing changes while some other live window is active. A null next leaves the program with no
  // active window.
  if (us.input.active == leaving || !us.window(us.input.active)) activateWindow(us, next, WA_ACTIVE);
}

void dropFocusIn(UserState& us, HWND root) {
  const HWND focus = us.input.focus;
  if (!focus || !isInSubtree(us, root, focus)) return;
  us.input.focus = nullptr;
  if (us.window(focus)) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
}

// Capture and focus go first, while h's side still gets its messages; the activation moves on
// last.
void leaveScreen(UserState& us, HWND h, bool releaseCapture) {
  if (releaseCapture) releaseCaptureIn(us, h);
  dropFocusIn(us, h);
  if (us.input.active && isInSubtree(us, h, us.input.active)) activateAnother(us, us.input.active);
}

}  // namespace dlr::user

using namespace dlr::user;

// Null is returned both for a refusal and when no window had the focus before.
HWND WINAPI SetFocus(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  HWND old = us->window(us->input.focus) ? us->input.focus : nullptr;
  if (!hWnd) {
    us->input.focus = nullptr;
    if (old) SendMessageA(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = us->window(hWnd);
  // Only the window's own styles count: a dialog gives focus to a control
  // before the dialog itself is shown.
  if (!w || isDesktop(*w) || w->destroying || (w->style & WS_DISABLED) || !(w->style & WS_VISIBLE)) return nullptr;
  if (old == hWnd) return old;
  Window* top = topLevelOf(*us, w);
  // Focus in a popup (a drop-down list) leaves the activation where it is.
  if (top && top->handle != us->input.active && top->kind == dlr::host::SurfaceKind::TopLevel) {
    activateWindow(*us, top->handle, WA_ACTIVE);
    // Activation ran handlers that may have destroyed hWnd, or cleared or moved the focus. Reading
    // old again avoids a second WM_KILLFOCUS to a window that already lost it.
    if (!us->window(hWnd)) return nullptr;
    old = us->window(us->input.focus) ? us->input.focus : nullptr;
    if (old == hWnd) return old;
  }
  // Set before WM_KILLFOCUS, so GetFocus in that handler already names the new window.
  us->input.focus = hWnd;
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The handler may have moved the focus on already.
  if (us->input.focus != hWnd || !us->window(hWnd)) return old;
  SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  // If the WM_SETFOCUS handler moved the focus, this outer call must not report hWnd.
  if (us->input.focus == hWnd) {
    setHostFocus(*us, hWnd);
    raiseEvent(*us, EVENT_OBJECT_FOCUS, hWnd);
  }
  return old;
}

HWND WINAPI GetFocus(void) {
  UserState* us = currentUser();
  return us && us->window(us->input.focus) ? us->input.focus : nullptr;
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  const HWND old = us->window(us->input.active) ? us->input.active : nullptr;
  if (!hWnd) {
    activateWindow(*us, nullptr, WA_INACTIVE);
    return old;
  }
  Window* top = topLevelOf(*us, us->window(hWnd));
  if (!top || top->destroying || top->kind == dlr::host::SurfaceKind::Tooltip) return nullptr;
  activateWindow(*us, top->handle, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow(void) {
  UserState* us = currentUser();
  return us && us->window(us->input.active) ? us->input.active : nullptr;
}

// Only this program's own windows are known here, so null can also mean that another program is in
// front.
HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) return FALSE;
  SetActiveWindow(hWnd);
  return GetActiveWindow() != nullptr ? TRUE : FALSE;
}

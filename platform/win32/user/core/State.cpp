// Window state: shown or hidden, enabled or disabled, iconic.
#include "core/Internal.h"

using namespace dlr;
using namespace dlr::user;

namespace {

// Changes whether a window is shown, minimized or enabled by way of its style bits, and tells the
// window by message. Hiding and showing go through setWindowPos, while minimizing and restoring
// also work on the host surface directly. A message can run code that destroys the window, so the
// handle is looked up again before a Window pointer is used after one.
constexpr UINT kShowFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

void minimize(UserState& us, HWND h) {
  Window* w = us.window(h);
  if (!w || (w->style & WS_MINIMIZE)) return;
  // A minimized window still counts as visible: WS_VISIBLE is set even though its host surface is
  // hidden below.
  w->style = (w->style | WS_MINIMIZE | WS_VISIBLE) & ~static_cast<DWORD>(WS_MAXIMIZE);
  treeChanged(us);
  if (isTopLevel(us, *w) && w->surface != host::kNoSurface) {
    if (host::Host* host = currentHost()) host->showSurface(w->surface, false);
  }
  leaveScreen(us, h);
  SendMessageA(h, WM_SIZE, SIZE_MINIMIZED, 0);
}

void restore(UserState& us, HWND h) {
  Window* w = us.window(h);
  if (!w) return;
  // Both bits go at once, so a window minimized from maximized does not come back maximized.
  w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
  treeChanged(us);
  // A window without WS_VISIBLE keeps its surface hidden here; ShowWindow shows it afterwards.
  if (isTopLevel(us, *w) && w->surface != host::kNoSurface && (w->style & WS_VISIBLE)) {
    if (host::Host* host = currentHost()) {
      host->showSurface(w->surface, true);
      host->raiseSurface(w->surface);
    }
  }
  markRedraw(us, h, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  const RECT c = w->client;
  // The size is that of the client area: edges 10 and 210 give a width of 200.
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
}

}  // namespace

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || isDesktop(*w)) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  const bool topLevel = isTopLevel(*us, *w);
  switch (nCmdShow) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
      setWindowPos(hWnd, nullptr, 0, 0, 0, 0, kShowFlags | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!wasVisible) SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
      minimize(*us, hWnd);
      return wasVisible;
    case SW_SHOW:
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_RESTORE:
    case SW_SHOWMAXIMIZED: {
      const bool activate =
          topLevel && w->kind == host::SurfaceKind::TopLevel &&
          (nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWMAXIMIZED);
      // SW_SHOW and SW_SHOWNA leave a minimized window minimized; the other commands of this group
      // restore it first.
      if ((w->style & WS_MINIMIZE) && nCmdShow != SW_SHOW && nCmdShow != SW_SHOWNA) restore(*us, hWnd);
      // restore sends WM_SIZE, whose handler may have destroyed the window.
      w = us->window(hWnd);
      if (!w) return wasVisible;
      if (nCmdShow == SW_SHOWMAXIMIZED) w->style |= WS_MAXIMIZE;
      if (!(w->style & WS_VISIBLE)) {
        SendMessageA(hWnd, WM_SHOWWINDOW, TRUE, 0);
        setWindowPos(hWnd, nullptr, 0, 0, 0, 0, kShowFlags | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
      } else if (activate && !(w->style & WS_DISABLED)) {
        activateWindow(*us, hWnd, WA_ACTIVE);
      }
      return wasVisible;
    }
    default:
      return FALSE;
  }
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w || isDesktop(*w)) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (bEnable) {
    if (wasDisabled) {
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
      SendMessageA(hWnd, WM_ENABLE, TRUE, 0);
    }
  } else if (!wasDisabled) {
    // Sent while the window is still enabled, so that it can end a menu or drag before input is
    // cut off.
    SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
    if ((w = us->window(hWnd)) == nullptr) return FALSE;
    w->style |= WS_DISABLED;
    // A disabled window takes no input: the focus and the capture leave it.
    dropFocusIn(*us, hWnd);
    releaseCaptureIn(*us, hWnd);
    if (us->window(hWnd)) SendMessageA(hWnd, WM_ENABLE, FALSE, 0);
  }
  // True only when the state was to change: enabling a disabled window compares true with true,
  // while enabling an enabled one compares true with false and raises nothing.
  if ((bEnable != FALSE) == (wasDisabled != FALSE) && us->window(hWnd)) raiseEvent(*us, EVENT_OBJECT_STATECHANGE, hWnd);
  return wasDisabled;
}

// Points where later parts of the window system (caption and frame drawing,
// menus, cursors from modules, the framework) plug into the core. Each hook
// is optional: without it the core does the plain thing said here.
#pragma once

#include <functional>

#include <win32/user.h>
#include "dlr/host/Host.h"

namespace dlr::user {

struct Hooks {
  // Draws the non-client area (frame, borders, caption) of a window, through
  // GetWindowDC. DefWindowProcA calls it for WM_NCPAINT, which BeginPaint
  // sends when the frame needs drawing, and which DefWindowProcA itself
  // sends when the frame changes state (WM_NCACTIVATE, WM_SETTEXT and
  // WM_SETICON of a captioned window); captionActive() tells the state.
  // Without it nothing is drawn.
  std::function<void(HWND)> ncPaint;

  // Refines DefWindowProcA's answer to WM_NCHITTEST (caption buttons, system
  // menu icon). Gets the point on the screen and the answer worked out from
  // the frame metrics (HTCAPTION on the caption strip, HTBORDER on frames).
  std::function<LRESULT(HWND, POINT, LRESULT)> ncHitTest;

  // Non-client mouse messages (WM_NCMOUSEMOVE to WM_NCMBUTTONDBLCLK) before
  // DefWindowProcA's own handling; return true when handled, with `result`.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)> ncMouse;

  // WM_SYSCOMMAND before DefWindowProcA's own handling: the move loop
  // (SC_MOVE), the keyboard menu (SC_KEYMENU, SC_MOUSEMENU), context help
  // (SC_CONTEXTHELP). Return true when handled. Without it SC_CLOSE becomes
  // WM_CLOSE, SC_MINIMIZE / SC_MAXIMIZE / SC_RESTORE show the window so, and
  // every other command does nothing.
  std::function<bool(HWND, WPARAM, LPARAM)> sysCommand;

  // Shows a cursor handle on the host (the module area knows what a cursor
  // handle holds). Without it, and for NULL, the host shows the arrow.
  std::function<void(host::Host&, HCURSOR)> applyCursor;

  // The picture of an icon handle at a size, for the host surface's icon;
  // false when the handle is not an icon.
  std::function<bool(HICON, int size, host::Image&)> iconImage;

  // Called once for every window, after its handle exists and before
  // WM_NCCREATE: the framework attaches its window object here.
  std::function<void(HWND, CREATESTRUCTA&)> windowCreating;
};

}  // namespace dlr::user

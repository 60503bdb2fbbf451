// The window procedure shape of the standard controls that keep a
// ControlState object for their window (edit, combo box, its drop-down list).
#pragma once

#include <memory>

#include <win32/user.h>
#include "core/UserState.h"
#include "core/Window.h"

namespace dlr::user {

// WM_NCCREATE makes the control's object with `make(hwnd, window, cs)`, which
// may also adjust the styles of the window and of `cs` first; every later
// message goes to the object's handle(). A window without one (its creation
// failed, or it is gone) falls back to DefWindowProcA.
template <class Control, class Make>
LRESULT controlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Make make) {
  // The local reference keeps the control alive while it runs, even when
  // the window is destroyed meanwhile.
  std::shared_ptr<Control> control = Control::of(hwnd);
  if (msg == WM_NCCREATE && !control) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    UserState* us = currentUser();
    Window* w = us ? us->window(hwnd) : nullptr;
    if (!cs || !w) return FALSE;
    w->control = make(hwnd, *w, *cs);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!control) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return control->handle(msg, wParam, lParam);
}

}  // namespace dlr::user

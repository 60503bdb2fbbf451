/*
 * Runs nested message loops on the same queue as the outer loop and switches the owner's top-level
 * window off and on around them.
 */
#include "core/Modal.h"

#include "core/Internal.h"

namespace dlr::user {

bool runModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& preTranslate) {
  while (!ended()) {
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) return false;
    if (got == 0) {
      // The loop outside ends too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    // An empty function tests false, so the default argument sends the message straight to
    // translation.
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

bool disableModalOwner(HWND owner) {
  UserState* us = currentUser();
  Window* top = us ? topLevelOf(*us, us->window(owner)) : nullptr;
  if (!top || (top->style & WS_DISABLED)) return false;
  EnableWindow(top->handle, FALSE);
  return true;
}

void restoreModalOwner(HWND owner, bool disabled) {
  if (!disabled) return;
  UserState* us = currentUser();
  // The owner is looked up again because the modal loop may have destroyed it.
  Window* top = us ? topLevelOf(*us, us->window(owner)) : nullptr;
  if (top) EnableWindow(top->handle, TRUE);
}

}  // namespace dlr::user

// Support for modal windows (dialog boxes, message boxes, menus).
//
// The rule, as on the real system: a modal window disables its owner's
// top-level window before it shows (so the owner gets no input; a click on
// it activates the modal window instead), runs its own message loop until it
// ends, enables the owner again *before* it is destroyed (so activation
// returns to the owner), then is destroyed.
#pragma once

#include <functional>

#include <win32/user.h>

namespace dlr::user {

// Runs a message loop until `ended()` is true; it is asked before every
// message. Each message goes to `preTranslate` first (IsDialogMessageA for a
// dialog); when that returns false it is translated and dispatched.
// Returns true when `ended()` ended the loop. WM_QUIT, or a host on which
// nothing can arrive any more, ends it early: the quit is posted again for
// the loop outside and the result is false.
bool runModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& preTranslate = {});

// Disables `owner` (its top-level window) for a modal window; returns true
// when it was enabled and is now disabled, false otherwise (no owner, a
// stale handle, already disabled).
bool disableModalOwner(HWND owner);

// Enables the owner again if disableModalOwner disabled it.
void restoreModalOwner(HWND owner, bool disabled);

}  // namespace dlr::user

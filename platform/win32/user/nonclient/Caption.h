// The frame and caption that the window system draws for its windows, and
// what the caption does with the pointer: its buttons, moving the window,
// the context-help cursor. Installed as hooks of the window core.
#pragma once

#include <win32/user.h>
#include "nonclient/CaptionLayout.h"

namespace dlr::user {

class UserState;

// Installs the non-client paint, hit-test, mouse and system-command hooks,
// keeping any installed before (commands this part does not handle go on
// to them).
void installCaptionHooks(UserState& state);

// Draws the frame, edges and caption of a window; `pressed` is the caption
// button held down now (HTCLOSE, HTHELP, ... or 0).
void paintNonClient(HWND hwnd, int pressed);

// The caption layout of a window as it is now (window coordinates).
CaptionLayout windowCaptionLayout(HWND hwnd);

}  // namespace dlr::user

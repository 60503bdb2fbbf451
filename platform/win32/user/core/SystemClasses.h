// Window classes that the window system registers for itself (buttons,
// edits, statics, list and combo boxes, dialogs, tooltips). Their owners
// register them from installBuiltIns, which runs whenever the window state
// is made; an application class of the same name takes precedence, as on the
// real system.
#pragma once

#include <optional>

#include <win32/user.h>
#include "dlr/host/Host.h"

namespace dlr::user {

class UserState;

struct SystemClassOptions {
  // Top-level windows of the class get this kind of host surface: Popup for
  // drop-down lists, Tooltip for tips. Without it, the styles decide.
  std::optional<host::SurfaceKind> surfaceKind;
  // Dialog windows: DWL_MSGRESULT, DWL_DLGPROC and DWL_USER are slots of
  // their own, pointer-wide, and DS_MODALFRAME gives the dialog frame.
  bool dialog = false;
  UINT extraStyle = 0;  // further CS_ bits
  HICON icon = nullptr;
};

// Registers (or replaces) a system class. `style` holds CS_ bits,
// `background` a brush or COLOR_x + 1, `extraBytes` the cbWndExtra of its
// windows. Returns the class atom, 0 on bad arguments.
ATOM registerSystemClass(UserState& state, const char* name, WNDPROC proc, UINT style, HCURSOR cursor,
                         HBRUSH background, int extraBytes, const SystemClassOptions& options = {});
// The same on the running system; 0 when it is not running.
ATOM registerSystemClass(const char* name, WNDPROC proc, UINT style, HCURSOR cursor, HBRUSH background, int extraBytes,
                         const SystemClassOptions& options = {});

// Registers the system classes and installs the hooks of the window
// system's own parts (BuiltIns.cpp); called by the UserState constructor,
// before System::current() names the new system, so it must use `state`.
void installBuiltIns(UserState& state);

}  // namespace dlr::user

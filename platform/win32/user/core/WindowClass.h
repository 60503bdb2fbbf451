// A registered window class: what every window of the class starts with.
#pragma once

#include <optional>
#include <string>

#include <win32/user.h>
#include "dlr/host/Host.h"

namespace dlr::user {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;  // a brush handle, or COLOR_x + 1
  std::string menuName;
  // Registered by the window system itself (standard controls, dialogs).
  bool system = false;
  // Top-level windows of the class get this kind of host surface (drop-down
  // lists, tooltips) whatever their styles say.
  std::optional<host::SurfaceKind> surfaceKind;
  // Dialog windows: DWL_MSGRESULT, DWL_DLGPROC and DWL_USER are pointer-wide
  // slots of their own, and DS_MODALFRAME gives the dialog frame.
  bool dialog = false;
  int liveWindows = 0;
};

}  // namespace dlr::user

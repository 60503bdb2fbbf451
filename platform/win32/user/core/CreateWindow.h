// Window creation with options that the public call has no room for.
#pragma once

#include <optional>

#include <win32/user.h>
#include "dlr/host/Host.h"

namespace dlr::user {

struct CreateOptions {
  // The kind of host surface a top-level window gets; overrides the class
  // option and the style rule (WS_POPUP with an owner and WS_EX_TOOLWINDOW
  // is a Popup, everything else a TopLevel). Popup and Tooltip windows are
  // never activated by showing or clicking.
  std::optional<host::SurfaceKind> surfaceKind;
};

// CreateWindowExA with options.
HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param, const CreateOptions& options);

}  // namespace dlr::user

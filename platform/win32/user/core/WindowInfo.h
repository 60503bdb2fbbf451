// Queries on windows for the later parts of the window system (caption and
// frame drawing, menus, dialogs) that the public interface does not offer.
#pragma once

#include <win32/user.h>
#include "dlr/host/Host.h"
#include "nonclient/NonClient.h"

namespace dlr::user {

// Whether the caption shows as active (the last WM_NCACTIVATE said so).
bool captionActive(HWND window);

// The non-client insets DefWindowProcA gives the window (all zero for a
// stale handle).
Insets windowInsets(HWND window);

// The host surface of a top-level window, or kNoSurface.
host::SurfaceId windowSurface(HWND window);

}  // namespace dlr::user

// What the window system and the caption need of icons and cursors (an
// HICON and an HCURSOR are the same kind of object).
#pragma once

#include <optional>

#include <win32/types.h>
#include "dlr/host/Host.h"

namespace dlr::kernel {

// The image of an icon or cursor at the size it was loaded at, with its
// hotspot; alpha 0 where the mask shows the screen. Null for a stale handle
// and for a cursor the desktop draws (see systemCursorOf). The image lives
// as long as the icon or any copy of it.
const host::Image* iconImage(HICON icon);

// The image for another size, made from the best image of the icon's group
// (a caption's 16 x 16 icon from an icon loaded at 32 x 32).
const host::Image* iconImageForSize(HICON icon, int cx, int cy);

// The desktop's own cursor that a system cursor (LoadCursor(NULL, IDC_...))
// stands for; nothing for an image cursor or a stale handle.
std::optional<host::SystemCursor> systemCursorOf(HCURSOR cursor);

}  // namespace dlr::kernel

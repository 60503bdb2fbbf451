// Real windows on the desktop (X11 or Wayland) through SDL2.
#pragma once

#include "host/Host.h"

#include <memory>
#include <string>

namespace dlr::host {

// Opens the desktop's display. Without one (or when SDL could only offer a
// driver that shows nothing) returns null and puts a one-line reason naming
// DISPLAY / WAYLAND_DISPLAY into error.
std::unique_ptr<Host> createSdlHost(std::string& error);

}  // namespace dlr::host

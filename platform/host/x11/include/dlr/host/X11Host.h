// Real windows on an X server, through the X protocol's C binding.
#pragma once

#include "dlr/host/Host.h"

#include <memory>
#include <string>

namespace dlr::host {

// Connects to the display DISPLAY names. Without one returns null and puts
// a one-line reason naming DISPLAY / WAYLAND_DISPLAY into error. Once
// connected, a lost connection ends the process at once: one line on
// stderr, exit status 1, nothing more sent to the dead display.
std::unique_ptr<Host> createX11Host(std::string& error);

}  // namespace dlr::host

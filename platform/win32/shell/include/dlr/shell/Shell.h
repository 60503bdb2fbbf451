// What the rest of the layer reaches of the shell: its state and the
// desktop's GIO, which the registry view reads the web handler from.
#pragma once

#include <memory>

#include "dlr/System.h"
#include "dlr/shell/GioLibrary.h"

namespace dlr::shell {

std::unique_ptr<AreaState> makeState();
// The desktop's GIO, loaded on first use; null when the system is not
// running.
GioLibrary* currentGio();
// Puts `gio` in place of the desktop's (a test's library that fails to load).
void replaceGio(std::unique_ptr<GioLibrary> gio);

}  // namespace dlr::shell

// What the rest of the layer reaches of the window system: its state.
#pragma once

#include <memory>

#include "dlr/System.h"

namespace dlr::user {

std::unique_ptr<AreaState> makeState();

}  // namespace dlr::user

// What the rest of the layer reaches of the registry view: its state.
#pragma once

#include <memory>

#include "dlr/System.h"

namespace dlr::registry {

std::unique_ptr<AreaState> makeState();

}  // namespace dlr::registry

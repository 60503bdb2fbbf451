// The accessibility area's state: the switch that watches for an assistive
// technology and, once one asks, the bridge.
#pragma once

#include <memory>

#include "dlr/System.h"

namespace dlr::access {

std::unique_ptr<AreaState> makeState(System& system);

}  // namespace dlr::access

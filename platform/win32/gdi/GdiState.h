// State of the gdi area, owned by the System object.
#pragma once

namespace dlr::gdi {

class GdiState {
 public:
  GdiState() = default;
};

}  // namespace dlr::gdi

// State of the kernel area, owned by the System object.
#pragma once

namespace dlr::kernel {

class KernelState {
 public:
  KernelState() = default;
};

}  // namespace dlr::kernel

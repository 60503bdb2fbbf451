// State of the shell area, owned by the System object: the desktop's GIO.
#pragma once

#include <memory>

#include "dlr/System.h"
#include "dlr/shell/GioLibrary.h"

namespace dlr::shell {

class ShellState : public AreaState {
 public:
  GioLibrary& gio() { return *gio_; }
  void replaceGio(std::unique_ptr<GioLibrary> gio) { gio_ = std::move(gio); }

 private:
  std::unique_ptr<GioLibrary> gio_ = std::make_unique<GioLibrary>();
};

}  // namespace dlr::shell

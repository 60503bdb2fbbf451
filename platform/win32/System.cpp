#include "System.h"

#include "gdi/GdiState.h"
#include "kernel/KernelState.h"
#include "core/UserState.h"

namespace dlr {

namespace {
std::unique_ptr<System>& instance() {
  static std::unique_ptr<System> system;
  return system;
}
}  // namespace

System& System::start(std::unique_ptr<host::Host> host) {
  stop();
  instance().reset(new System(std::move(host)));
  return *instance();
}

void System::stop() { instance().reset(); }

System* System::current() { return instance().get(); }

System::System(std::unique_ptr<host::Host> host) : host_(std::move(host)) {
  gdi_ = std::make_unique<gdi::GdiState>(host_ ? host_->dpi() : 96);
  kernel_ = std::make_unique<kernel::KernelState>();
  user_ = std::make_unique<user::UserState>();
}

std::string System::startProblem() { return gdi_->fonts().unusableReason(host_ ? host_->dpi() : 96); }

System::~System() {
  // The framework refers to windows and objects by handle only: it goes
  // before them.
  framework_.reset();
  // Windows go first: their destruction releases device contexts and objects.
  user_.reset();
  kernel_.reset();
  gdi_.reset();
}

}  // namespace dlr

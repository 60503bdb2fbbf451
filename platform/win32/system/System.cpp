#include "dlr/System.h"

namespace dlr {

namespace {
std::unique_ptr<System>& instance() {
  static std::unique_ptr<System> system;
  return system;
}
}  // namespace

System& System::install(std::unique_ptr<System> system) {
  instance() = std::move(system);
  return *instance();
}

void System::stop() { instance().reset(); }

System* System::current() { return instance().get(); }

System::System(std::unique_ptr<host::Host> host) : host_(std::move(host)) {}

System::~System() {
  for (std::size_t i = slots_.size(); i-- > 0;) slots_[i].reset();
}

}  // namespace dlr

#include "dlr/System.h"

#include "dlr/common/Assert.h"

namespace dlr {

namespace {
std::unique_ptr<System>& instance() {
  static std::unique_ptr<System> system;
  return system;
}
}  // namespace

System& System::install(std::unique_ptr<System> system) {
  // start() stops the system before it makes the next one: one at a time.
  DLR_ASSERT(!instance());
  instance() = std::move(system);
  current_ = instance().get();
  return *instance();
}

void System::stop() { instance().reset(); }

System::System(std::unique_ptr<host::Host> host) : host_(std::move(host)) {}

System::~System() {
  // Not current while it goes (at stop() or at exit), nor after.
  if (current_ == this) current_ = nullptr;
  for (std::size_t i = slots_.size(); i-- > 0;) slots_[i].reset();
}

}  // namespace dlr

// Start-up of the whole system layer: the one place that knows every area.
#include "dlr/System.h"
#include "dlr/access/Access.h"
#include "dlr/gdi/Gdi.h"
#include "dlr/kernel/Kernel.h"
#include "dlr/registry/Registry.h"
#include "dlr/shell/Shell.h"
#include "dlr/user/User.h"

namespace dlr {

System& System::start(std::unique_ptr<host::Host> host) {
  // The old system is torn down before the new one is built, so the two never hold state at the
  // same time.
  stop();
  std::unique_ptr<System> system(new System(std::move(host)));
  system->slot(Area::Gdi) = gdi::makeState(system->dpi());
  system->slot(Area::Kernel) = kernel::makeState();
  system->slot(Area::Registry) = registry::makeState();
  system->slot(Area::Shell) = shell::makeState();
  system->slot(Area::User) = user::makeState();
  // Access comes last: its state registers a window observer on this system as it is built, so the
  // user area's slot is filled first.
  system->slot(Area::Access) = access::makeState(*system);
  return install(std::move(system));
}

std::string System::startProblem() { return gdi::startProblem(dpi()); }

}  // namespace dlr

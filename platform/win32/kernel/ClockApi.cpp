// The system's clock: the host's milliseconds (virtual on the headless host),
// the same clock timers and double clicks are measured on.
#include <win32/kernel.h>
#include "dlr/System.h"

DWORD WINAPI GetTickCount(void) {
  dlr::System* system = dlr::System::current();
  return system ? static_cast<DWORD>(system->host().nowMs()) : 0;
}

// The system's clock: the host's milliseconds (virtual on the headless host),
// the same clock timers and double clicks are measured on.
#include "dlr/System.h"
#include <win32/kernel.h>

DWORD WINAPI GetTickCount(void) {
  dlr::System* system = dlr::System::current();
  return system ? static_cast<DWORD>(system->host().nowMs()) : 0;
}

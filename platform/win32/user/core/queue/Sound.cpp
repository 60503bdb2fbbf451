// The warning sound.
#include "core/queue/Queue.h"

// Passes the beep to the host, ignoring the requested sound type.
BOOL WINAPI MessageBeep(UINT) {
  dlr::host::Host* host = dlr::user::currentHost();
  if (!host) return FALSE;
  host->beep();
  return TRUE;
}

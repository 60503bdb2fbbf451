// What an assistive technology's bridge learns of the window system: the
// events of NotifyWinEvent (those the window system raises for its own
// windows and those controls raise), and a share of the program's wait, so
// that a library's event loop is served from the program's own.
#pragma once

#include <poll.h>

#include <cstdint>
#include <span>
#include <vector>

#include <windows.h>
#include "dlr/System.h"

namespace dlr::user {

class WindowObserver {
 public:
  virtual ~WindowObserver() = default;

  // One EVENT_* of a window (idObject OBJID_CLIENT or OBJID_WINDOW).
  virtual void windowEvent(DWORD event, HWND window, LONG idObject, LONG idChild) = 0;

  // Before the program's loop waits: the descriptors to watch beside the
  // desktop's; may shorten the wait (milliseconds, -1 for none).
  virtual void prepareWait(std::vector<pollfd>& fds, std::int64_t& timeoutMs) = 0;
  // After the wait, with each descriptor's revents: does what is ready,
  // without blocking.
  virtual void finishWait(std::span<const pollfd> fds) = 0;
};

// The observer of `system`'s windows, replacing any; null for none. The
// caller keeps it alive while it is set.
void setWindowObserver(System& system, WindowObserver* observer);

}  // namespace dlr::user

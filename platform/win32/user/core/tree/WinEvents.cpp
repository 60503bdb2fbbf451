// Accessibility events: what happened to a window, for the observer.
#include "core/tree/Tree.h"
#include "dlr/user/WindowObserver.h"

namespace dlr::user {

// Hands window events to the single observer kept in UserState and drops them when there is none.
// raiseEvent reports on the client object itself, while NotifyWinEvent passes on the caller's IDs
// for a window that exists.
void raiseEvent(UserState& us, DWORD event, HWND h) {
  if (us.observer) us.observer->windowEvent(event, h, OBJID_CLIENT, CHILDID_SELF);
}

void setWindowObserver(System& system, WindowObserver* observer) {
  if (auto* us = static_cast<UserState*>(system.slot(Area::User).get())) us->observer = observer;
}

}  // namespace dlr::user

void WINAPI NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  dlr::user::UserState* us = dlr::user::currentUser();
  if (!us || !us->observer || !us->window(hwnd)) return;
  us->observer->windowEvent(event, hwnd, idObject, idChild);
}

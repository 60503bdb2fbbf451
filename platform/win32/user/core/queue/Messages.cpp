// Messages: posting, the queue, translation and dispatch.
#include <algorithm>
#include <limits>

#include "core/queue/InputRules.h"
#include "core/queue/Queue.h"
#include "dlr/user/WindowObserver.h"

namespace dlr::user {

bool messageMatches(const UserState& us, const MSG& m, HWND filter, UINT lo, UINT hi) {
  if ((lo || hi) && (m.message < lo || m.message > hi)) return false;
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return m.hwnd == nullptr;
  return m.hwnd == filter || isInSubtree(us, filter, m.hwnd);
}

void postInput(UserState& us, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (us.queue.input.size() >= kMaxPostedMessages) return;
  us.queue.input.push_back(MSG{h, msg, wp, lp, static_cast<DWORD>(now()), us.input.cursorPos});
}

namespace {

bool inRange(UINT m, UINT lo, UINT hi) { return (!lo && !hi) || (m >= lo && m <= hi); }

bool takeFrom(UserState& us, MessageRing& queue, MSG& out, HWND filter, UINT lo, UINT hi, bool remove) {
  const bool any = !filter && !lo && !hi;
  for (std::size_t i = 0; i < queue.size();) {
    const MSG& m = queue[i];
    // Messages for windows that are gone are dropped.
    if (m.hwnd && !us.window(m.hwnd)) {
      queue.erase(i);
      continue;
    }
    if (any || messageMatches(us, m, filter, lo, hi)) {
      out = m;
      if (remove) queue.erase(i);
      return true;
    }
    ++i;
  }
  return false;
}

// Whether a message other than a posted or an input one is there to take
// (or the caret is due to blink): input that has arrived goes first.
bool otherMessageDue(UserState& us, HWND filter, UINT lo, UINT hi) {
  if (us.queue.quit || (inRange(WM_PAINT, lo, hi) && findPaintWindow(us, filter))) return true;
  std::int64_t due = nextCaretDue(us);
  if (inRange(WM_TIMER, lo, hi)) due = std::min(due, nextTimerDue(us, filter));
  // Without a caret or a timer the clock is not read.
  return due != std::numeric_limits<std::int64_t>::max() && due <= now();
}

}  // namespace

bool takeMessage(UserState& us, MSG& out, HWND filter, UINT lo, UINT hi, bool remove, bool beforeWait) {
  bool found = false;
  // Before a wait the host is read only when something else would be
  // taken instead: the wait itself tells when input arrives.
  bool readHost = !beforeWait;
  for (int round = 0; round < 100000 && !found; ++round) {
    // Mostly both are empty: no call then.
    found = (!us.queue.posted.empty() && takeFrom(us, us.queue.posted, out, filter, lo, hi, remove)) ||
            (!us.queue.input.empty() && takeFrom(us, us.queue.input, out, filter, lo, hi, remove));
    if (found) break;
    // A released capture moves the pointer where it is, before any event
    // that came after.
    if (us.input.mouseMovePending) {
      us.input.mouseMovePending = false;
      synthesizeMouseMove(us);
      continue;
    }
    // Host events become messages one at a time, so that each is routed
    // with the state (capture, focus) that the earlier ones left.
    if (takeHostEvent(us, !readHost)) continue;
    if (readHost) break;
    // Nothing else is due either: the caller's wait comes next.
    if (!otherMessageDue(us, filter, lo, hi)) return false;
    readHost = true;
  }
  if (!found && us.queue.quit) {
    out =
        MSG{nullptr, WM_QUIT, static_cast<WPARAM>(us.queue.quitCode), 0, static_cast<DWORD>(now()), us.input.cursorPos};
    if (remove) us.queue.quit = false;
    found = true;
  }
  if (!found && inRange(WM_PAINT, lo, hi)) {
    if (HWND p = findPaintWindow(us, filter)) {
      out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(now()), us.input.cursorPos};
      found = true;
    }
  }
  if (!found) {
    caretTick(us);
    found = inRange(WM_TIMER, lo, hi) && takeDueTimer(us, filter, out, remove);
  }
  if (found && remove) {
    us.queue.lastTime = out.time;
    us.queue.lastPos = out.pt;
  }
  return found;
}

bool waitForInput(UserState& us, HWND filter, UINT lo, UINT hi) {
  host::Host* host = currentHost();
  if (!host) return false;
  std::int64_t due = nextCaretDue(us);
  if (inRange(WM_TIMER, lo, hi)) due = std::min(due, nextTimerDue(us, filter));
  std::int64_t timeout = due == std::numeric_limits<std::int64_t>::max() ? -1 : std::max<std::int64_t>(0, due - now());
  WindowObserver* observer = us.observer;
  if (!observer) return host->waitEvent(timeout);
  // Another library's loop is served between the program's messages.
  std::vector<pollfd> fds;
  observer->prepareWait(fds, timeout);
  const bool more = host->waitEventOrReady(timeout, fds);
  if (currentUser() == &us && us.observer == observer) observer->finishWait(fds);
  return more;
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

namespace {

bool validFilter(const UserState& us, HWND filter) {
  return !filter || filter == reinterpret_cast<HWND>(-1) || us.window(filter);
}

void postChar(UserState& us, HWND h, UINT msg, int ch, LPARAM lp) {
  if (us.queue.posted.size() >= kMaxPostedMessages) return;
  us.queue.posted.push_back(MSG{h, msg, static_cast<WPARAM>(ch), lp, static_cast<DWORD>(now()), us.input.cursorPos});
}

bool keyDown(const UserState& us, int vk) { return (us.input.keys[static_cast<std::size_t>(vk)] & 0x80) != 0; }

}  // namespace

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  if (hWnd && !us->window(hWnd)) return FALSE;
  if (us->queue.posted.size() >= kMaxPostedMessages) return FALSE;
  us->queue.posted.push_back(MSG{hWnd, Msg, wParam, lParam, static_cast<DWORD>(now()), us->input.cursorPos});
  return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  UserState* us = currentUser();
  if (!us) return;
  us->queue.quit = true;
  us->queue.quitCode = nExitCode;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  UserState* us = currentUser();
  if (!us || !lpMsg || !validFilter(*us, hWnd)) return -1;
  for (;;) {
    MSG m{};
    if (takeMessage(*us, m, hWnd, wMsgFilterMin, wMsgFilterMax, true, true)) {
      *lpMsg = m;
      return m.message == WM_QUIT ? 0 : 1;
    }
    presentDirty(*us);
    if (!waitForInput(*us, hWnd, wMsgFilterMin, wMsgFilterMax)) {
      // Nothing can ever arrive (a headless host with nothing left to do):
      // the session is over, so the loop ends as for WM_QUIT.
      *lpMsg = MSG{nullptr, WM_QUIT, 0, 0, static_cast<DWORD>(now()), us->input.cursorPos};
      return 0;
    }
  }
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  UserState* us = currentUser();
  if (!us || !lpMsg || !validFilter(*us, hWnd)) return FALSE;
  MSG m{};
  if (takeMessage(*us, m, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0)) {
    *lpMsg = m;
    return TRUE;
  }
  presentDirty(*us);
  return FALSE;
}

BOOL WINAPI WaitMessage(void) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  MSG m{};
  if (takeMessage(*us, m, nullptr, 0, 0, false, true)) return TRUE;
  presentDirty(*us);
  return waitForInput(*us, nullptr, 0, 0) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  UserState* us = currentUser();
  if (!us || !lpMsg) return FALSE;
  const int vk = static_cast<int>(lpMsg->wParam & 0xFF);
  const bool ctrl = keyDown(*us, VK_CONTROL);
  const bool shift = keyDown(*us, VK_SHIFT);
  switch (lpMsg->message) {
    case WM_KEYDOWN:
      // Printable characters come from the host's text; the keys that have
      // no text of their own give their control characters here.
      if (int ch = keyDown(*us, VK_MENU) ? 0 : controlCharacter(vk, ctrl, shift)) {
        postChar(*us, lpMsg->hwnd, WM_CHAR, ch, lpMsg->lParam);
      }
      return TRUE;
    case WM_SYSKEYDOWN:
      // Alt+key: the host gives no text while Alt is held.
      if ((lpMsg->lParam & (1 << 29)) && !ctrl) {
        if (int ch = systemCharacter(vk, shift)) postChar(*us, lpMsg->hwnd, WM_SYSCHAR, ch, lpMsg->lParam);
      }
      return TRUE;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  UserState* us = currentUser();
  if (!us || !lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only the procedure of a live timer is called, never any lParam.
    const auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    const auto it = std::find_if(us->timers.begin(), us->timers.end(), [&](const Timer& t) {
      return t.window == lpMsg->hwnd && t.id == lpMsg->wParam && t.proc == proc;
    });
    if (it != us->timers.end()) {
      proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(now()));
      return 0;
    }
  }
  Window* w = us->window(lpMsg->hwnd);
  if (!w) return 0;
  const LRESULT result = callProcedure(w->proc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  if (lpMsg->message == WM_PAINT && currentUser() == us) presentDirty(*us);
  return result;
}

BOOL WINAPI InSendMessage(void) {
  // One thread: no message ever comes from another thread's send.
  return FALSE;
}

DWORD WINAPI GetMessagePos(void) {
  UserState* us = currentUser();
  if (!us) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(us->queue.lastPos.x), static_cast<WORD>(us->queue.lastPos.y)));
}

LONG WINAPI GetMessageTime(void) {
  UserState* us = currentUser();
  return us ? static_cast<LONG>(us->queue.lastTime) : 0;
}

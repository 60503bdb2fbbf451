// Timers on the host clock: WM_TIMER comes when the queue is empty and a
// timer is due.
#include <algorithm>
#include <limits>

#include "core/queue/Queue.h"

namespace dlr::user {

namespace {

// Keeps timers as entries in UserState::timers, each with a due time on the host clock, and turns
// them into WM_TIMER messages on demand. SetTimer adds or rewrites an entry, and KillTimer and
// killWindowTimers erase entries. Nothing fires by itself: nextTimerDue tells when the next one is
// due, and takeDueTimer builds the message once that time has come.
constexpr UINT kMinElapse = 10;
constexpr UINT kMaxElapse = 0x7FFFFFFF;
constexpr std::size_t kMaxTimers = 10000;

// A null filter takes every timer, -1 only those without a window, and a window its own timers and
// those of its descendants.
bool timerMatches(const UserState& us, const Timer& t, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return t.window == nullptr;
  return t.window && isInSubtree(us, filter, t.window);
}

}  // namespace

void killWindowTimers(UserState& us, HWND h) {
  std::erase_if(us.timers, [h](const Timer& t) { return t.window == h; });
}

// The largest 64-bit value means that no timer matches, so a caller can take the minimum with
// other deadlines.
std::int64_t nextTimerDue(const UserState& us, HWND filter) {
  std::int64_t due = std::numeric_limits<std::int64_t>::max();
  for (const Timer& t : us.timers) {
    if (timerMatches(us, t, filter)) due = std::min(due, t.due);
  }
  return due;
}

bool takeDueTimer(UserState& us, HWND filter, MSG& out, bool remove) {
  if (us.timers.empty()) return false;  // the clock is not read for nothing
  const std::int64_t t = now();
  Timer* best = nullptr;
  for (Timer& timer : us.timers) {
    // The longest overdue timer wins, so a short period cannot starve the others; on a tie the
    // earlier entry stays.
    if (timer.due <= t && timerMatches(us, timer, filter) && (!best || timer.due < best->due)) best = &timer;
  }
  if (!best) return false;
  out = MSG{best->window,          WM_TIMER,          best->id, reinterpret_cast<LPARAM>(best->proc),
            static_cast<DWORD>(t), us.input.cursorPos};
  // One WM_TIMER however late: the next one is due a period from now.
  if (remove) best->due = t + best->elapse;
  return true;
}

}  // namespace dlr::user

using namespace dlr::user;

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  UserState* us = currentUser();
  if (!us) return 0;
  if (hWnd && !us->window(hWnd)) return 0;
  const UINT elapse = std::clamp(uElapse, kMinElapse, kMaxElapse);
  const std::int64_t due = now() + elapse;
  if (hWnd) {
    for (Timer& t : us->timers) {
      if (t.window == hWnd && t.id == nIDEvent) {
        t.elapse = elapse;
        t.proc = lpTimerFunc;
        t.due = due;
        // ID 0 is stored and sent as 0 but reported as 1, because a return of 0 means failure.
        return nIDEvent ? nIDEvent : 1;
      }
    }
    if (us->timers.size() >= kMaxTimers) return 0;
    us->timers.push_back(Timer{hWnd, nIDEvent, elapse, lpTimerFunc, due});
    return nIDEvent ? nIDEvent : 1;
  }
  // A thread timer: an existing ID is replaced, otherwise a new ID is made.
  if (nIDEvent) {
    for (Timer& t : us->timers) {
      if (!t.window && t.id == nIDEvent) {
        t.elapse = elapse;
        t.proc = lpTimerFunc;
        t.due = due;
        return nIDEvent;
      }
    }
  }
  if (us->timers.size() >= kMaxTimers) return 0;
  // An unmatched nIDEvent is not kept: the new timer gets its ID from the counter.
  UINT_PTR id = 0;
  for (int tries = 0; tries < 100000 && !id; ++tries) {
    const UINT_PTR candidate = us->nextThreadTimerId++;
    // 0 would read as failure, so it is skipped when the counter wraps.
    if (candidate == 0) continue;
    const bool used = std::any_of(us->timers.begin(), us->timers.end(),
                                  [&](const Timer& t) { return !t.window && t.id == candidate; });
    if (!used) id = candidate;
  }
  if (!id) return 0;
  us->timers.push_back(Timer{nullptr, id, elapse, lpTimerFunc, due});
  return id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  const auto before = us->timers.size();
  std::erase_if(us->timers, [&](const Timer& t) { return t.window == hWnd && t.id == uIDEvent; });
  return us->timers.size() != before ? TRUE : FALSE;
}

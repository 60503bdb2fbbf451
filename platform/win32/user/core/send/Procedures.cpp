// Calling window procedures: a send is a call, bounded in depth, and the
// 32-bit values that stand for procedures in window longs.
#include "core/send/Procedures.h"

#include <cstdint>

#include "dlr/common/Assert.h"

namespace dlr::user {

LRESULT callProcedure(UserState& us, WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  // A handler that sends to itself without end fails here instead of
  // running out of stack.
  if (us.queue.sendDepth >= kMaxSendDepth) return 0;
  ++us.queue.sendDepth;
  const LRESULT result = proc(h, msg, wp, lp);
  // The system may have ended inside the handler.
  if (currentUser() == &us) --us.queue.sendDepth;
  return result;
}

LRESULT callProcedure(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Reached from the entry points that found the running state.
  UserState* us = currentUser();
  DLR_ASSERT(us != nullptr);
  return callProcedure(*us, proc, h, msg, wp, lp);
}

// ---- Procedure values ----

namespace {

// A 32-bit window long cannot hold a 64-bit address: GetWindowLongA hands
// out procedures as values in this range, which no code address of a
// 64-bit process can be mistaken for. Any other 32-bit value is refused
// rather than called.
constexpr LONG kProcValueBase = static_cast<LONG>(0xFFFF0000u);
constexpr std::size_t kMaxProcValues = 0xFFFF;

bool procValueIndex(LONG_PTR value, std::size_t& index) {
  const auto low = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(value) & 0xFFFFFFFFu);
  const auto high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
  if (high != 0 && high != 0xFFFFFFFFu) return false;
  if ((low & 0xFFFF0000u) != 0xFFFF0000u) return false;
  index = low & 0xFFFFu;
  return true;
}

}  // namespace

LONG procedureValue(UserState& us, WNDPROC proc) {
  if (!proc) return 0;
  for (std::size_t i = 0; i < us.procValues.size(); ++i) {
    if (us.procValues[i] == proc) return kProcValueBase + static_cast<LONG>(i);
  }
  if (us.procValues.size() >= kMaxProcValues) return 0;
  us.procValues.push_back(proc);
  return kProcValueBase + static_cast<LONG>(us.procValues.size() - 1);
}

WNDPROC procedureOf(UserState& us, LONG_PTR value, bool narrow) {
  if (value == 0) return nullptr;
  std::size_t index = 0;
  if (procValueIndex(value, index)) return index < us.procValues.size() ? us.procValues[index] : nullptr;
  if (narrow) return nullptr;
  return reinterpret_cast<WNDPROC>(value);
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w) return 0;
  return callProcedure(*us, w->proc, hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  if (!us) return 0;
  // Takes the 32-bit procedure values of GetWindowLongA as well.
  WNDPROC proc = procedureOf(*us, reinterpret_cast<LONG_PTR>(lpPrevWndFunc), false);
  return callProcedure(*us, proc, hWnd, Msg, wParam, lParam);
}

/*
 * Records the messages of test windows and lets a test answer them. The recorder passes itself as
 * the creation parameter, and the window procedure stores that pointer in the window's user data,
 * where later messages find it. Several windows can share one recorder, whose list then holds
 * their messages in order of arrival, so it must outlive them.
 */
#include "support/MessageRecorder.h"

#include <algorithm>

namespace dlr::test {

void MessageRecorder::registerClasses() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &MessageRecorder::windowProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = kDoubleClickClassName;
  RegisterClassA(&wc);
}

HWND MessageRecorder::create(DWORD style, int x, int y, int width, int height, HWND parent, int id, DWORD exStyle,
                             const char* text, const char* className) {
  return CreateWindowExA(exStyle, className, text, style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, this);
}

int MessageRecorder::count(UINT message, HWND hwnd) const {
  return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const RecordedMessage& m) {
    return m.message == message && (!hwnd || m.hwnd == hwnd);
  }));
}

std::vector<UINT> MessageRecorder::sequence(HWND hwnd, const std::vector<UINT>& only) const {
  std::vector<UINT> out;
  for (const RecordedMessage& m : messages) {
    if (hwnd && m.hwnd != hwnd) continue;
    // An empty filter lets every message through.
    if (!only.empty() && std::find(only.begin(), only.end(), m.message) == only.end()) continue;
    out.push_back(m.message);
  }
  return out;
}

const RecordedMessage* MessageRecorder::last(UINT message, HWND hwnd) const {
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    if (it->message == message && (!hwnd || it->hwnd == hwnd)) return &*it;
  }
  return nullptr;
}

LRESULT CALLBACK MessageRecorder::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter is available here, so messages that come earlier find no recorder and
  // go to the default procedure unrecorded.
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs ? cs->lpCreateParams : nullptr));
  }
  auto* self = reinterpret_cast<MessageRecorder*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Recorded before the handler runs, so messages sent from inside the handler come after the one
  // that caused them.
  self->messages.push_back(RecordedMessage{hwnd, message, wParam, lParam});
  if (self->handler) {
    if (std::optional<LRESULT> r = self->handler(hwnd, message, wParam, lParam)) return *r;
  }
  // Without forwarding the answer is 0, which for WM_NCCREATE refuses the window.
  return self->forwardToDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
}

}  // namespace dlr::test

// The clipboard: CF_TEXT in code page 1252 over the host's UTF-8 text.
#include "core/Clipboard.h"

#include <cstring>

#include "core/Internal.h"
#include "dlr/common/Cp1252.h"

namespace dlr::user {

namespace {

constexpr std::size_t kMaxClipboardText = std::size_t{1} << 24;
// Messages of one kind served per round of a paste's wait, so that a window
// that never validates cannot hold the wait up.
constexpr int kMaxServedPerRound = 64;

// While the host waits on the clipboard's owner: the windows stay drawn and
// timers run; input waits in the queue until the paste has ended.
void servePaintAndTimers() {
  MSG msg{};
  for (int i = 0; i < kMaxServedPerRound && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
    DispatchMessageA(&msg);
  }
  for (int i = 0; i < kMaxServedPerRound && PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i) {
    DispatchMessageA(&msg);
  }
}

std::string hostClipboardText(host::Host& host) {
  host.setWaitService(servePaintAndTimers);
  return host.clipboardText();
}

// Drops a '\r' only when '\n' follows, so a lone '\r' survives: "a\r\nb" becomes "a\nb".
std::string toHostLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

// Looks back at the input, so a line end that is already complete is not doubled: "a\nb\r\nc"
// becomes "a\r\nb\r\nc".
std::string toSystemLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::string clipboardText() {
  host::Host* host = currentHost();
  if (!host) return {};
  return toSystemLineEnds(dlr::common::utf8ToCp1252(hostClipboardText(*host)));
}

void setClipboardText(const std::string& text) {
  host::Host* host = currentHost();
  if (!host) return;
  // The cut comes before the conversion, where one byte is one character, so it cannot split a
  // UTF-8 sequence.
  host->setClipboardText(dlr::common::cp1252ToUtf8(toHostLineEnds(text.substr(0, kMaxClipboardText))));
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

BOOL WINAPI OpenClipboard(HWND hWndNewOwner) {
  UserState* us = currentUser();
  // There is one opener at a time; a second call fails even for the same owner.
  if (!us || us->clipboard.open) return FALSE;
  if (hWndNewOwner && !us->window(hWndNewOwner)) return FALSE;
  us->clipboard.open = true;
  us->clipboard.owner = hWndNewOwner;
  return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
  UserState* us = currentUser();
  if (!us || !us->clipboard.open) return FALSE;
  us->clipboard.open = false;
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  UserState* us = currentUser();
  if (!us || !us->clipboard.open) return FALSE;
  setClipboardText(std::string());
  us->clipboard.data.clear();
  return TRUE;
}

// The handle is the address of NUL-terminated 1252 text; the clipboard
// copies it, so the caller keeps ownership of its memory.
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem) {
  UserState* us = currentUser();
  if (!us || !us->clipboard.open || uFormat != CF_TEXT || !hMem) return nullptr;
  const char* text = static_cast<const char*>(hMem);
  setClipboardText(std::string(text, strnlen(text, 1 << 24)));
  return hMem;
}

// The text stays valid until the clipboard is read or changed again.
HANDLE WINAPI GetClipboardData(UINT uFormat) {
  UserState* us = currentUser();
  if (!us || !us->clipboard.open || uFormat != CF_TEXT) return nullptr;
  host::Host* host = currentHost();
  if (!host) return nullptr;
  us->clipboard.data = clipboardText();
  if (us->clipboard.data.empty()) return nullptr;
  return const_cast<char*>(us->clipboard.data.c_str());
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  host::Host* host = currentHost();
  return host && format == CF_TEXT && !hostClipboardText(*host).empty() ? TRUE : FALSE;
}

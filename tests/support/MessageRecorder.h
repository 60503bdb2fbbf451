// A window class for tests whose procedure records every message its
// windows receive, then answers through a test handler or DefWindowProcA.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <win32/user.h>

namespace dlr::test {

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class MessageRecorder {
 public:
  // The recording class, and the same with CS_DBLCLKS.
  static constexpr const char* kClassName = "DlrTestRecorder";
  static constexpr const char* kDoubleClickClassName = "DlrTestRecorderDbl";
  // Registers both classes on the running system (HeadlessTest does).
  static void registerClasses();

  // Creates a window of the class whose messages this recorder keeps.
  HWND create(DWORD style, int x, int y, int width, int height, HWND parent = nullptr, int id = 0, DWORD exStyle = 0,
              const char* text = "", const char* className = kClassName);

  // Answers a message instead of DefWindowProcA when it returns a value.
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;
  bool forwardToDefault = true;

  std::vector<RecordedMessage> messages;

  void clear() { messages.clear(); }
  int count(UINT message, HWND hwnd = nullptr) const;
  // The messages of one window (or all) in order, those in `only` if given.
  std::vector<UINT> sequence(HWND hwnd = nullptr, const std::vector<UINT>& only = {}) const;
  const RecordedMessage* last(UINT message, HWND hwnd = nullptr) const;

  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace dlr::test

// A connection of the test's own to an X server, for what xdotool cannot
// ask or tell: read a window's size hints and atom lists, and send what a
// pager's maximize button or a window manager's ping sends.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

namespace dlr::e2e {

class PagerClient {
 public:
  explicit PagerClient(const std::string& display);
  ~PagerClient();
  PagerClient(const PagerClient&) = delete;
  PagerClient& operator=(const PagerClient&) = delete;

  bool open() const { return display_ != nullptr; }

  // WM_NORMAL_HINTS' minimum and maximum size; 0 where the hint is unset.
  struct SizeHints {
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
  };
  std::optional<SizeHints> sizeHints(unsigned long window) const;
  // The names of the atoms in a window's ATOM list property.
  std::set<std::string> atomList(unsigned long window, const char* property) const;
  // Asks the window manager to maximize the window (_NET_WM_STATE).
  void requestMaximize(unsigned long window) const;
  // Pings the window as a manager does (_NET_WM_PING) and waits for the
  // answer at the root window.
  bool pingAnswered(unsigned long window, long stamp, std::chrono::milliseconds timeout) const;

 private:
  void* display_ = nullptr;
};

}  // namespace dlr::e2e

// The X server the e2e tests share, and the ways a test acts on it: start a
// program there, drive it with xdotool, and take screenshots of the screen.
#pragma once

#include "driver/ChildProcess.h"

#include "XwdImage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dlr::e2e {

using std::chrono::milliseconds;
using Screenshot = dlr::xwd::RgbImage;

// Polls cond every few milliseconds until it holds or the time is up.
bool waitUntil(const std::function<bool()>& cond, milliseconds timeout);

class XSession {
 public:
  // The display of the fixture's Xvfb (its state file is named by
  // DIALORA_E2E_STATE), else $DISPLAY. Screenshots and program output go to
  // DIALORA_E2E_OUT, else the working directory.
  static std::optional<XSession> fromEnvironment(std::string& error);

  // Another display (a test's own server), output as fromEnvironment's.
  static XSession onDisplay(std::string display);

  const std::string& display() const { return display_; }
  const std::string& outDir() const { return outDir_; }

  // Starts a program on this display; its stdout and stderr go to files
  // named after tag in the output folder.
  std::unique_ptr<ChildProcess> start(std::vector<std::string> argv, const std::string& tag,
                                      std::vector<std::pair<std::string, std::string>> env = {},
                                      std::vector<std::string> unsetEnv = {}) const;

  // Runs a tool (xdotool, xwd, ...) on this display to its end, killed after
  // the timeout. Returns its exit status, -1 when it did not finish.
  int run(std::vector<std::string> argv, std::string* output = nullptr,
          milliseconds timeout = milliseconds(10000)) const;
  bool xdotool(std::vector<std::string> args, std::string* output = nullptr) const;

  // The X window id of a visible window of this process with this exact
  // title, waited for. (A window of a program that just ended can linger.)
  std::optional<unsigned long> waitForWindow(const std::string& title, pid_t pid, milliseconds timeout) const;
  std::optional<unsigned long> focusedWindow() const;
  // Where a window is on the screen and its size, as the server says.
  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Geometry> windowGeometry(unsigned long window) const;

  // Pointer and keys, through the XTEST extension (xdotool).
  bool moveTo(int x, int y) const;
  bool click(int x, int y, int button = 1) const;
  bool keys(const std::vector<std::string>& combos) const;

  // Asks a window to close the way a window manager's close button does
  // (WM_DELETE_WINDOW); xdotool has no command for it.
  bool requestClose(unsigned long window) const;

  // The whole screen; saved as <name>.png in the output folder.
  std::optional<Screenshot> screenshot(const std::string& name) const;
  // Takes screenshots until cond holds for one; returns the last one taken.
  std::optional<Screenshot> screenshotWhen(const std::string& name, const std::function<bool(const Screenshot&)>& cond,
                                           milliseconds timeout) const;

 private:
  XSession(std::string display, std::string outDir) : display_(std::move(display)), outDir_(std::move(outDir)) {}
  std::string tempPath(const std::string& tag) const;

  std::string display_;
  std::string outDir_;
};

}  // namespace dlr::e2e

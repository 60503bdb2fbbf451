/*
 * Acts on one X display, mostly by running command line tools as child processes. Most pointer,
 * key and window queries go through xdotool, which goes through run, which starts a ChildProcess
 * with DISPLAY set and collects its output from temporary files. Since effects on the screen
 * arrive later than the command that causes them, the waiting methods repeat their check with
 * waitUntil. Closing a window is the exception: it uses a short Xlib connection of its own.
 */
#include "driver/XSession.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace dlr::e2e {
namespace {

constexpr auto kPollStep = milliseconds(20);

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable set to an empty string counts as unset.
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

// The condition is tested before the clock, so it runs at least once and once more after the last
// sleep. Its own running time is not cut short: a slow condition can overrun the timeout.
bool waitUntil(const std::function<bool()>& cond, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

std::optional<XSession> XSession::fromEnvironment(std::string& error) {
  std::string display;
  // A named state file decides alone: when it is missing or holds no display such as ":99", this
  // fails and does not fall back to DISPLAY.
  if (const char* state = std::getenv("DIALORA_E2E_STATE"); state && *state) {
    std::istringstream in(readFile(state));
    in >> display;
    if (display.empty() || display[0] != ':') {
      error = std::string("no X server: the Xvfb fixture wrote no display to ") + state;
      return std::nullopt;
    }
  } else {
    display = envOr("DISPLAY", "");
    if (display.empty()) {
      error = "no X server: run through ctest (the Xvfb fixture) or set DISPLAY";
      return std::nullopt;
    }
  }
  return XSession(display, envOr("DIALORA_E2E_OUT", "."));
}

XSession XSession::onDisplay(std::string display) {
  return XSession(std::move(display), envOr("DIALORA_E2E_OUT", "."));
}

std::string XSession::tempPath(const std::string& tag) const {
  // A fresh file of our own, so that runs in parallel never share one.
  std::string path = outDir_ + "/" + tag + ".XXXXXX";
  // mkstemp replaces the X's inside path itself and creates the file. Only the name is needed, so
  // the descriptor is closed at once.
  const int fd = mkstemp(path.data());
  if (fd >= 0) close(fd);
  return path;
}

std::unique_ptr<ChildProcess> XSession::start(std::vector<std::string> argv, const std::string& tag,
                                              std::vector<std::pair<std::string, std::string>> env,
                                              std::vector<std::string> unsetEnv) const {
  SpawnOptions o;
  o.argv = std::move(argv);
  o.setEnv = std::move(env);
  o.setEnv.emplace_back("DISPLAY", display_);
  o.unsetEnv = std::move(unsetEnv);
  // Named by tag alone, so a second start with the same tag empties the files of the first.
  o.stdoutPath = outDir_ + "/" + tag + ".out";
  o.stderrPath = outDir_ + "/" + tag + ".err";
  return std::make_unique<ChildProcess>(std::move(o));
}

int XSession::run(std::vector<std::string> argv, std::string* output, milliseconds timeout) const {
  SpawnOptions o;
  o.argv = std::move(argv);
  o.setEnv.emplace_back("DISPLAY", display_);
  o.stdoutPath = tempPath("tool-out");
  o.stderrPath = tempPath("tool-err");
  int code = -1;
  {
    // The inner scope ends the tool before its files are removed: the destructor kills one that
    // outlived the timeout. Output is read inside it, so the caller gets what was written even on
    // a failure.
    ChildProcess tool(o);
    if (tool.started() && tool.waitExit(timeout)) code = tool.exitCode();
    if (output) *output = tool.output();
  }
  std::remove(o.stdoutPath.c_str());
  std::remove(o.stderrPath.c_str());
  return code;
}

bool XSession::xdotool(std::vector<std::string> args, std::string* output) const {
  args.insert(args.begin(), "xdotool");
  return run(std::move(args), output) == 0;
}

std::optional<unsigned long> XSession::waitForWindow(const std::string& title, pid_t pid, milliseconds timeout) const {
  std::optional<unsigned long> found;
  waitUntil(
      [&] {
        std::string out;
        // --all requires the pid and the name to match together; without it either would do.
        if (!xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^" + title + "$"},
                     &out)) {
          return false;
        }
        // xdotool's search ignores case: compare each title exactly.
        std::istringstream ids(out);
        for (unsigned long id = 0; ids >> id;) {
          std::string name;
          // xdotool ends the name with a newline, hence the one added to the title.
          if (xdotool({"getwindowname", std::to_string(id)}, &name) && name == title + "\n") {
            found = id;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::optional<unsigned long> XSession::focusedWindow() const {
  std::string out;
  unsigned long id = 0;
  // With -f xdotool reports the focused window as it is, without looking for a parent that has a
  // window class.
  if (!xdotool({"getwindowfocus", "-f"}, &out) || !(std::istringstream(out) >> id)) return std::nullopt;
  return id;
}

std::optional<XSession::Geometry> XSession::windowGeometry(unsigned long window) const {
  std::string out;
  if (!xdotool({"getwindowgeometry", "--shell", std::to_string(window)}, &out)) return std::nullopt;
  Geometry g;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // Each pattern matches only its own line and leaves the other fields alone, so a value that is
    // not printed stays 0.
    std::sscanf(line.c_str(), "X=%d", &g.x);
    std::sscanf(line.c_str(), "Y=%d", &g.y);
    std::sscanf(line.c_str(), "WIDTH=%d", &g.width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &g.height);
  }
  return g;
}

bool XSession::moveTo(int x, int y) const {
  // Not `mousemove --sync`: it waits forever when the pointer is already there.
  if (!xdotool({"mousemove", std::to_string(x), std::to_string(y)})) return false;
  const std::string want = "X=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\n";
  // The move may not have taken effect when xdotool returns, so the position is polled. The
  // comparison is with the start of the output, and the closing newline keeps a wanted Y=20 from
  // matching Y=200.
  return waitUntil(
      [&] {
        std::string out;
        return xdotool({"getmouselocation", "--shell"}, &out) && out.rfind(want, 0) == 0;
      },
      milliseconds(2000));
}

bool XSession::click(int x, int y, int button) const {
  // The click is sent only once the pointer is known to be at the point, as it lands wherever the
  // pointer is.
  return moveTo(x, y) && xdotool({"click", std::to_string(button)});
}

bool XSession::keys(const std::vector<std::string>& combos) const {
  std::vector<std::string> args{"key", "--delay", "20"};
  args.insert(args.end(), combos.begin(), combos.end());
  return xdotool(std::move(args));
}

bool XSession::requestClose(unsigned long window) const {
  Display* dpy = XOpenDisplay(display_.c_str());
  if (!dpy) return false;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(dpy, window, False, NoEventMask, &ev);
  // Waits until the server has handled the event before the connection closes. A true result means
  // that it was sent, not that the window has closed.
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return sent != 0;
}

std::optional<Screenshot> XSession::screenshot(const std::string& name) const {
  const std::string xwd = tempPath(name + "-xwd");
  if (run({"xwd", "-root", "-silent", "-out", xwd}) != 0) {
    std::remove(xwd.c_str());
    return std::nullopt;
  }
  Screenshot image;
  std::string error;
  // The PNG is written only when the dump could be read; a later screenshot of the same name
  // replaces it.
  const bool ok =
      dlr::xwd::readXwdFile(xwd, image, error) && dlr::xwd::writePng(outDir_ + "/" + name + ".png", image, error);
  std::remove(xwd.c_str());
  if (!ok) {
    std::fprintf(stderr, "screenshot %s: %s\n", name.c_str(), error.c_str());
    return std::nullopt;
  }
  return image;
}

std::optional<Screenshot> XSession::screenshotWhen(const std::string& name,
                                                   const std::function<bool(const Screenshot&)>& cond,
                                                   milliseconds timeout) const {
  std::optional<Screenshot> last;
  waitUntil(
      [&] {
        // A failed capture clears the earlier image, so the result can be empty after a good one.
        // An image that is returned need not satisfy cond: after a timeout it is just the last
        // one, and the caller has to check it.
        last = screenshot(name);
        return last && cond(*last);
      },
      timeout);
  return last;
}

}  // namespace dlr::e2e

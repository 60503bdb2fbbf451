#include "PrivateServer.h"

#include <filesystem>
#include <sstream>

namespace dlr::e2e {

using namespace std::chrono_literals;

namespace {

std::string lockPath(int n) { return "/tmp/.X" + std::to_string(n) + "-lock"; }
std::string socketPath(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }

}  // namespace

PrivateServer::~PrivateServer() {
  const pid_t pid = process ? process->pid() : -1;
  process.reset();  // killed if it still runs, and reaped
  // The lock names the server's pid; only ours, now gone, is removed.
  std::istringstream lock(readFile(lockPath(number_)));
  pid_t owner = 0;
  if (pid > 0 && (lock >> owner) && owner == pid) {
    std::error_code ignored;
    std::filesystem::remove(socketPath(number_), ignored);
    std::filesystem::remove(lockPath(number_), ignored);
  }
}

std::unique_ptr<PrivateServer> startPrivateServer(const std::string& screen) {
  for (int n = 200; n < 300; ++n) {
    // A server that runs there refuses to start a second time.
    if (std::filesystem::exists(socketPath(n))) continue;
    const std::string display = ":" + std::to_string(n);
    SpawnOptions o;
    o.argv = {"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    auto server = std::make_unique<PrivateServer>(std::make_unique<ChildProcess>(o), display, n);
    if (!server->process->started()) return nullptr;
    const XSession session = XSession::onDisplay(display);
    // Gone at once when another server took the number first.
    if (waitUntil([&] { return !server->process->running() || session.xdotool({"getdisplaygeometry"}); }, 10s) &&
        server->process->running()) {
      return server;
    }
  }
  return nullptr;
}

std::unique_ptr<ChildProcess> startWindowManager(const XSession& session, const std::string& tag) {
  const std::string ready = session.outDir() + "/" + tag + ".wm-ready";
  std::filesystem::remove(ready);
  // Its configuration and theme from the system's folders, also where a
  // test points the desktop's at fixtures of its own.
  auto wm = session.start({"openbox", "--sm-disable", "--startup", "touch " + ready}, tag + ".wm", {},
                          {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"});
  if (!wm->started() || !waitUntil([&] { return std::filesystem::exists(ready); }, 10s)) return nullptr;
  return wm;
}

}  // namespace dlr::e2e

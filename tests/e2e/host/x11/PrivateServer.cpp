#include "PrivateServer.h"

#include <filesystem>

namespace dlr::e2e {

using namespace std::chrono_literals;

std::unique_ptr<PrivateServer> startPrivateServer() {
  for (int n = 200; n < 300; ++n) {
    if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
        std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      continue;
    }
    auto server = std::make_unique<PrivateServer>();
    server->display = ":" + std::to_string(n);
    SpawnOptions o;
    o.argv = {"Xvfb", server->display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
    server->process = std::make_unique<ChildProcess>(o);
    if (!server->process->started()) return nullptr;
    const XSession session = XSession::onDisplay(server->display);
    // Gone at once when another server took the number first.
    if (waitUntil([&] { return !server->process->running() || session.xdotool({"getdisplaygeometry"}); }, 10s) &&
        server->process->running()) {
      return server;
    }
  }
  return nullptr;
}

}  // namespace dlr::e2e

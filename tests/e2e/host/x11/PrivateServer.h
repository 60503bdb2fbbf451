// An X server of a test's own, for what must not touch the shared one: a
// server that is killed, a keymap that is changed.
#pragma once

#include "driver/XSession.h"

#include <memory>
#include <string>

namespace dlr::e2e {

struct PrivateServer {
  std::unique_ptr<ChildProcess> process;  // killed with it
  std::string display;
};

// Starts Xvfb on a free display above the shared fixture's; null when none
// could start.
std::unique_ptr<PrivateServer> startPrivateServer();

}  // namespace dlr::e2e

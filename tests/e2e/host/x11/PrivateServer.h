// An X server of a test's own, for what must not touch the shared one: a
// server that is killed, a keymap or resources that are changed.
#pragma once

#include "driver/XSession.h"

#include <memory>
#include <string>

namespace dlr::e2e {

class PrivateServer {
 public:
  PrivateServer(std::unique_ptr<ChildProcess> process, std::string display, int number)
      : process(std::move(process)), display(std::move(display)), number_(number) {}
  // Ends the server and, when it was killed before it could, removes the
  // lock and socket it left, so that the numbers do not run out.
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  std::unique_ptr<ChildProcess> process;
  std::string display;

 private:
  int number_;
};

// Starts Xvfb on a free display above the shared fixture's; null when none
// could start. screen is Xvfb's WIDTHxHEIGHTxDEPTH.
std::unique_ptr<PrivateServer> startPrivateServer(const std::string& screen = "1280x1024x24");

// Starts openbox on the session's display, in full once it runs its start-up
// command (windows mapped while it is still setting up can stay
// unmanaged); null when it did not come up. `tag` names its files.
std::unique_ptr<ChildProcess> startWindowManager(const XSession& session, const std::string& tag);

}  // namespace dlr::e2e

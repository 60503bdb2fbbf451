// The X server goes away under a running program (it crashed, the session
// ended, the desktop killed our connection): the program ends at once with
// one line saying so and status 1, in every state it may be in, without a
// wait on the dead display and without a crash on the way out.
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

struct LostCase {
  const char* name;
  bool realProgram;                 // dialora, else host_probe
  std::vector<std::string> before;  // keys typed before the connection goes
  const char* waitFor;              // a window title, or probe output
  std::size_t windows;              // visible windows of the program by then
  bool killClient;                  // the desktop ends our connection; the server lives on
};

std::size_t visibleWindows(const XSession& session, pid_t pid) {
  std::string out;
  session.xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", ""}, &out);
  return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
}
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class LostDisplay : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostDisplay, EndsWithOneLineAndStatusOne) {
  const LostCase& c = GetParam();
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto program = session.start({c.realProgram ? DIALORA_EXE : DIALORA_HOST_PROBE}, testTag());
  ASSERT_TRUE(program->started()) << program->startError();
  const std::string title = c.realProgram ? "Dialora" : "host_probe";
  auto window = session.waitForWindow(title, program->pid(), 10s);
  ASSERT_TRUE(window) << program->errors();
  if (!c.before.empty()) {
    // Keys typed before the window has the focus would go nowhere.
    ASSERT_TRUE(waitUntil([&] { return session.focusedWindow() == *window; }, 5s)) << "never focused";
    ASSERT_TRUE(session.keys(c.before));
  }
  if (c.realProgram) {
    ASSERT_TRUE(session.waitForWindow(c.waitFor, program->pid(), 5s)) << "no window " << c.waitFor;
  } else {
    ASSERT_TRUE(waitUntil([&] { return program->output().find(c.waitFor) != std::string::npos; }, 5s))
        << program->output();
  }
  EXPECT_TRUE(waitUntil([&] { return visibleWindows(session, program->pid()) >= c.windows; }, 5s));

  if (c.killClient) {
    ASSERT_TRUE(session.xdotool({"windowkill", std::to_string(*window)}));
  } else {
    server->process->signal(SIGKILL);
  }
  ASSERT_TRUE(program->waitExit(5s)) << "still running after its display died";
  EXPECT_EQ(program->termSignal(), 0) << "ended by a signal";
  EXPECT_EQ(program->exitCode(), 1);
  const std::string err = program->errors();
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "not one line:\n" << err;
  EXPECT_NE(err.find("lost the connection to the display"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(States, LostDisplay,
                         ::testing::Values(LostCase{"Idle", true, {}, "Dialora", 1, false},
                                           LostCase{"WindowMenuOpen", true, {"alt+space"}, "Dialora", 2, false},
                                           LostCase{
                                               "AboutBoxOpen", true, {"alt+space", "a"}, "About Dialora", 2, false},
                                           LostCase{"ConnectionKilledByTheDesktop", true, {}, "Dialora", 1, true},
                                           LostCase{"ProbeWithPointerCaptured", false, {"g"}, "capture on", 1, false},
                                           LostCase{"ProbeWithPopupShown", false, {"p"}, "popup on", 2, false}));

}  // namespace
}  // namespace dlr::e2e

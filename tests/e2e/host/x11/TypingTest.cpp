// Typed text through the X server's own keymaps, on a server of the test's
// own (the keymap is changed): dead keys and the compose key type their
// characters, and a layout switched while the program runs is followed.
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) result.push_back(line);
  }
  return result;
}

class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = startPrivateServer();
    ASSERT_TRUE(server_) << "cannot start a private Xvfb";
    session_.emplace(XSession::onDisplay(server_->display));
  }

  void setKeymap(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"setxkbmap"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(session_->run(argv), 0) << "setxkbmap failed";
  }

  void startProbe() {
    probe_ = session_->start({DIALORA_HOST_PROBE}, testTag(), {{"LANG", "C.UTF-8"}}, {"LC_ALL", "LC_CTYPE"});
    ASSERT_TRUE(probe_->started()) << probe_->startError();
    ASSERT_TRUE(session_->waitForWindow("host_probe", probe_->pid(), 10s)) << probe_->errors();
    ASSERT_TRUE(waitUntil([&] { return probe_->output().find("ready ") != std::string::npos; }, 5s));
  }

  // Types, then Escape, and returns the text lines the probe printed.
  std::vector<std::string> typed(const std::vector<std::string>& keys) {
    EXPECT_TRUE(session_->keys(keys));
    EXPECT_TRUE(session_->keys({"Escape"}));
    EXPECT_TRUE(probe_->waitExit(5s)) << probe_->output();
    return lines(probe_->output(), "text ");
  }

  std::unique_ptr<PrivateServer> server_;
  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> probe_;
};

TEST_F(Typing, DeadKeysComposeWithTheNextLetter) {
  ASSERT_NO_FATAL_FAILURE(setKeymap({"-layout", "de"}));
  ASSERT_NO_FATAL_FAILURE(startProbe());
  // dead_acute e, dead_circumflex o, then a dead key that does not compose.
  EXPECT_EQ(typed({"dead_acute", "e", "dead_circumflex", "o", "dead_acute", "q", "z"}),
            (std::vector<std::string>{"text \xC3\xA9", "text \xC3\xB4", "text z"}));
}

TEST_F(Typing, ComposeKeySequencesTypeTheirCharacter) {
  ASSERT_NO_FATAL_FAILURE(setKeymap({"-layout", "us", "-option", "compose:ralt"}));
  ASSERT_NO_FATAL_FAILURE(startProbe());
  EXPECT_EQ(typed({"Multi_key", "o", "c", "Multi_key", "minus", "minus", "period", "a"}),
            (std::vector<std::string>{"text \xC2\xA9", "text \xE2\x80\x93", "text a"}));
}

// The desktop switches the layout while the program runs: the next keys
// type the new layout's letters, with the Latin key of their place.
TEST_F(Typing, FollowsALayoutSwitchedWhileRunning) {
  ASSERT_NO_FATAL_FAILURE(setKeymap({"-layout", "us"}));
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"a"}));
  ASSERT_TRUE(waitUntil([&] { return probe_->output().find("text a\n") != std::string::npos; }, 5s));
  ASSERT_NO_FATAL_FAILURE(setKeymap({"-layout", "ru"}));
  EXPECT_EQ(typed({"Cyrillic_ef"}), (std::vector<std::string>{"text a", "text \xD1\x84"}));
  EXPECT_EQ(lines(probe_->output(), "key 0x41 mods 0 repeat 0 surface 1").size(), 2u) << probe_->output();
}

}  // namespace
}  // namespace dlr::e2e

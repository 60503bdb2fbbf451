// The edit and combo boxes in a real X window: controls_probe shows the test
// dialog, xdotool types into both boxes and picks from the open list, and
// the probe's output and screenshots show what arrived.
#include "driver/XSession.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 15s;
constexpr auto kEventTimeout = 5s;

std::string testTag() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int midX() const { return (left + right) / 2; }
  int midY() const { return (top + bottom) / 2; }
};

class ControlsProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
    probe_ = session_->start({DIALORA_CONTROLS_PROBE}, testTag());
    ASSERT_TRUE(probe_->started()) << probe_->startError();
    ASSERT_TRUE(waitFor("ready ", kStartTimeout)) << "stdout:\n" << probe_->output() << "stderr:\n" << probe_->errors();
    ASSERT_TRUE(session_->waitForWindow("Controls", probe_->pid(), kStartTimeout)) << "no window titled Controls";
    std::istringstream in(probe_->output().substr(probe_->output().find("ready ")));
    std::string word;
    in >> word >> word >> edit_.left >> edit_.top >> edit_.right >> edit_.bottom >> word >> combo_.left >> combo_.top >>
        combo_.right >> combo_.bottom;
    ASSERT_GT(edit_.right, edit_.left);
    ASSERT_GT(combo_.right, combo_.left);
  }
  void TearDown() override {
    if (probe_ && probe_->running()) probe_->kill();
  }

  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = kEventTimeout) {
    return waitUntil([&] { return probe_->output().find(text) != std::string::npos; }, timeout);
  }
  void expectLine(const std::string& line) {
    EXPECT_TRUE(waitFor(line + "\n")) << "no line \"" << line << "\" in:\n" << probe_->output();
  }
  bool type(const std::string& text) { return session_->xdotool({"type", "--delay", "40", text}); }

  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> probe_;
  Box edit_;
  Box combo_;
};

TEST_F(ControlsProbe, TypedTextReachesTheEditAndTheComboBox) {
  ASSERT_TRUE(session_->click(edit_.midX(), edit_.midY()));
  ASSERT_TRUE(type("135"));
  expectLine("edit 1");
  expectLine("edit 13");
  expectLine("edit 135");
  ASSERT_TRUE(session_->keys({"BackSpace"}));
  expectLine("edit 13");

  // The combo box's field: its text area, left of the drop button.
  ASSERT_TRUE(session_->click(combo_.left + 12, combo_.midY()));
  ASSERT_TRUE(type("27"));
  expectLine("combo 2");
  expectLine("combo 27");
  // Down picks the item after the one the text begins... none: the first.
  ASSERT_TRUE(session_->keys({"ctrl+a", "BackSpace"}));
  expectLine("combo ");
  ASSERT_TRUE(session_->keys({"Down"}));
  expectLine("combo-select 45");
  ASSERT_TRUE(session_->keys({"Down"}));
  expectLine("combo-select 90");

  // Open the list with the drop button and pick the third item.
  ASSERT_TRUE(session_->click(combo_.right - 8, combo_.midY()));
  expectLine("combo-open");
  int itemH = (combo_.bottom - combo_.top) - 8;
  int thirdY = combo_.bottom + 1 + itemH * 2 + itemH / 2;
  // Below the box the dialog's face turns into the list's white.
  auto shot = session_->screenshotWhen(
      testTag() + ".open_list",
      [&](const Screenshot& s) { return s.at(combo_.left + 30, combo_.bottom + 4) == 0xFFFFFF; }, kEventTimeout);
  ASSERT_TRUE(shot && shot->at(combo_.left + 30, combo_.bottom + 4) == 0xFFFFFF) << "the list did not show";
  ASSERT_TRUE(session_->moveTo(combo_.left + 30, thirdY));
  ASSERT_TRUE(session_->click(combo_.left + 30, thirdY));
  // The list closes first; the pick is reported after it.
  expectLine("combo-close");
  expectLine("combo-select 135");

  ASSERT_TRUE(session_->keys({"Escape"}));
  expectLine("end 2");
  ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << probe_->output();
  EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  session_->screenshot(testTag() + ".end");
}

}  // namespace
}  // namespace dlr::e2e

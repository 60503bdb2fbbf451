// A modal dialog from a template in a real X window: dialogs_probe runs the
// test template; xdotool presses keys, drags the caption and clicks the
// close button, and the probe's output and screenshots show what happened.
#include "driver/XSession.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 15s;
constexpr auto kEventTimeout = 5s;
constexpr std::uint32_t kActiveCaption = 0x000080;
constexpr std::uint32_t kFace = 0xC0C0C0;

std::string testTag() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

class DialogsProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
    probe_ = session_->start({DIALORA_DIALOGS_PROBE}, testTag());
    ASSERT_TRUE(probe_->started()) << probe_->startError();
    ASSERT_TRUE(waitFor("ready ", kStartTimeout)) << "stdout:\n" << probe_->output() << "stderr:\n" << probe_->errors();
    ASSERT_TRUE(session_->waitForWindow("All Controls", probe_->pid(), kStartTimeout))
        << "no window titled All Controls";
    std::istringstream in(probe_->output().substr(probe_->output().find("ready ")));
    std::string word;
    in >> word >> left_ >> top_ >> right_ >> bottom_ >> word >> closeX_ >> closeY_ >> word >> captionX_ >> captionY_;
    ASSERT_GT(right_, left_);
    ASSERT_GT(closeX_, captionX_);
  }
  void TearDown() override {
    if (probe_ && probe_->running()) probe_->kill();
  }

  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = kEventTimeout) {
    return waitUntil([&] { return probe_->output().find(text) != std::string::npos; }, timeout);
  }
  void expectEnd(int id) {
    EXPECT_TRUE(waitFor("end " + std::to_string(id) + "\n")) << probe_->output();
    ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << probe_->output();
    EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  }

  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> probe_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  int closeX_ = 0, closeY_ = 0, captionX_ = 0, captionY_ = 0;
};

TEST_F(DialogsProbe, ShowsTheDialogAndEnterEndsItWithOk) {
  // Its own caption in the active colour, the face-grey client area.
  auto shot = session_->screenshotWhen(
      testTag() + ".shown", [&](const Screenshot& s) { return s.at(captionX_ + 40, captionY_) == kActiveCaption; },
      kEventTimeout);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->at(captionX_ + 40, captionY_), kActiveCaption);
  EXPECT_EQ(shot->at(left_ + 6, bottom_ - 6), kFace);
  // Tab twice reaches Apply; Enter presses the focused push button.
  ASSERT_TRUE(session_->keys({"Tab", "Tab", "Return"}));
  EXPECT_TRUE(waitFor("command 1010\n")) << probe_->output();
  // Shift+Tab twice back on OK, the default button: Enter ends with IDOK.
  ASSERT_TRUE(session_->keys({"shift+Tab", "shift+Tab", "Return"}));
  expectEnd(1);
}

TEST_F(DialogsProbe, EscEndsWithCancel) {
  ASSERT_TRUE(session_->keys({"Escape"}));
  expectEnd(2);
}

TEST_F(DialogsProbe, CaptionDragMovesItAndTheCloseButtonCancels) {
  ASSERT_TRUE(session_->moveTo(captionX_, captionY_));
  ASSERT_TRUE(session_->xdotool({"mousedown", "1"}));
  for (int step = 1; step <= 5; ++step) {
    ASSERT_TRUE(session_->moveTo(captionX_ + 12 * step, captionY_ + 8 * step));
  }
  ASSERT_TRUE(session_->xdotool({"mouseup", "1"}));
  // The window follows the pointer: the grab point stays under it.
  ASSERT_TRUE(waitFor("moved ")) << probe_->output();
  std::istringstream in(probe_->output().substr(probe_->output().find("moved ")));
  std::string word;
  int left = 0, top = 0;
  in >> word >> left >> top;
  EXPECT_EQ(left, left_ + 60);
  EXPECT_EQ(top, top_ + 40);
  // The pixels went along: the caption now shows at the new place.
  const int dx = left - left_;
  const int dy = top - top_;
  auto shot = session_->screenshotWhen(
      testTag() + ".moved",
      [&](const Screenshot& s) { return s.at(captionX_ + dx + 40, captionY_ + dy) == kActiveCaption; }, kEventTimeout);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->at(captionX_ + dx + 40, captionY_ + dy), kActiveCaption);
  EXPECT_NE(shot->at(captionX_ - 40, captionY_ - 6), kActiveCaption);
  ASSERT_TRUE(session_->click(closeX_ + dx, closeY_ + dy));
  expectEnd(2);
}

}  // namespace
}  // namespace dlr::e2e

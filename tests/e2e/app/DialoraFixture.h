// The real program under Xvfb: each test starts `dialora`, waits for its
// first whole frame and drives it with xdotool. Where the dials and boxes
// are comes from the program's template laid out in this process
// (MainDialogModel); what they show is read off screenshots.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/MainDialogModel.h"
#include "app/ScreenReading.h"
#include "driver/XSession.h"

namespace dlr::e2e {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Fill colours of the three dials: black, and the active caption colour
// for the edit box's dial.
constexpr std::uint32_t kBlackDisc = 0x000000;
constexpr std::uint32_t kCaptionDisc = 0x000080;

struct DialPair {
  int box;    // the dial
  int buddy;  // the control that shows its angle
  std::uint32_t fill;
  int startAngle;
};
extern const DialPair kDialPairs[3];

std::string testTag();

class DialoraTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Variables the program starts with, over the test's own environment.
  virtual std::vector<std::pair<std::string, std::string>> programEnvironment() const { return {}; }
  // The X server the program runs on: the suite's shared one unless a test
  // brings its own.
  virtual std::optional<XSession> openSession(std::string& error) const { return XSession::fromEnvironment(error); }

  MainDialogModel& model() const { return *model_; }
  const XSession& session() const { return *session_; }
  ChildProcess& app() { return *app_; }

  // Where a buddy's text is drawn: the static's and the edit box's client
  // area, the combo box's edit field.
  ScreenRect textArea(int buddy) const;
  NeedleReading needle(const Screenshot& shot, const DialPair& pair) const;
  TextMatch text(const Screenshot& shot, int buddy, const std::string& value) const;
  // The dial at `angle` and its buddy showing `value`.
  bool shows(const Screenshot& shot, const DialPair& pair, int angle, const std::string& value) const;
  // Takes screenshots (saved as <test>.<name>.png) until the dial and its
  // buddy show that, or the time is up, and reports what they show.
  std::optional<Screenshot> expectShown(const std::string& name, const DialPair& pair, int angle,
                                        const std::string& value);
  // Every other pair still at its start angle and text.
  void expectOthersUntouched(const Screenshot& shot, const DialPair& changed) const;

  struct Point {
    int x, y;
  };
  // The screen point at `angle`, `distance` pixels from a dial's centre.
  Point pointAt(int box, int angle, double distance) const;
  bool type(const std::string& text) const;
  // Waits for the program to end; expects status 0.
  void expectEndsWithStatusZero();

 private:
  std::unique_ptr<MainDialogModel> model_;
  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> app_;
};

}  // namespace dlr::e2e

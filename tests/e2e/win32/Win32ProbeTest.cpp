// A program of the system interface in a real X window: win32_probe paints
// four quadrants in WM_PAINT and XOR-draws a line through GetDC when
// clicked; screenshots show that both reach the screen where they belong,
// the line without a repaint.
#include "ProbePicture.h"
#include "driver/TestSupport.h"
#include "driver/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

// What win32_probe shows, in its client coordinates (the window has no frame).
using namespace probe;
constexpr int kLeft = kWin32Left;
constexpr int kTop = kWin32Top;
constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr auto kStartTimeout = 15s;
constexpr auto kEventTimeout = 5s;

std::uint32_t quadrantAt(int x, int y) {
  const bool right = x >= kWidth / 2;
  const bool bottom = y >= kHeight / 2;
  return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
}

int countLines(const std::string& text, const std::string& line) {
  int n = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) n += l == line ? 1 : 0;
  return n;
}

class Win32Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
    probe_ = session_->start({DIALORA_WIN32_PROBE}, testTag());
    ASSERT_TRUE(probe_->started()) << probe_->startError();
    auto window = session_->waitForWindow("win32_probe", probe_->pid(), kStartTimeout);
    ASSERT_TRUE(window) << "no visible window titled win32_probe\nstdout:\n"
                        << probe_->output() << "stderr:\n"
                        << probe_->errors();
    window_ = *window;
    auto shot = session_->screenshotWhen(
        testTag() + ".painted",
        [](const Screenshot& s) {
          for (int y : {50, 150}) {
            for (int x : {75, 225}) {
              if (s.at(kLeft + x, kTop + y) != quadrantAt(x, y)) return false;
            }
          }
          return true;
        },
        kStartTimeout);
    ASSERT_TRUE(shot);
    ASSERT_EQ(hex(shot->at(kLeft + 225, kTop + 150)), hex(kBottomRight)) << "the first paint never reached the screen";
    painted_ = *shot;
  }
  void TearDown() override {
    if (probe_ && probe_->running()) probe_->kill();
  }

  bool waitForOutput(const std::string& text) {
    return waitUntil([&] { return probe_->output().find(text) != std::string::npos; }, kEventTimeout);
  }

  // The window's pixels and a one-pixel ring around it against the
  // quadrants, with client row `inverted` XOR white (-1: none). The ring
  // must still show what it showed after the first paint.
  void expectWindow(const Screenshot& shot, int inverted, const char* what) {
    int wrong = 0;
    std::string first;
    for (int y = -1; y <= kHeight; ++y) {
      for (int x = -1; x <= kWidth; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
        std::uint32_t want = inside ? quadrantAt(x, y) : painted_.at(kLeft + x, kTop + y);
        if (inside && y == inverted) want ^= kWhite;
        const std::uint32_t got = shot.at(kLeft + x, kTop + y);
        if (got == want) continue;
        if (wrong++ == 0) {
          first = "client " + std::to_string(x) + "," + std::to_string(y) + " is " + hex(got) + ", not " + hex(want);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << what << ": " << wrong << " pixels wrong, first " << first;
  }

  void quitWithEscape() {
    ASSERT_TRUE(session_->keys({"Escape"}));
    ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << "still running after Escape:\n" << probe_->output();
    EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
    EXPECT_NE(probe_->output().find("bye 0\n"), std::string::npos) << probe_->output();
  }

  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> probe_;
  unsigned long window_ = 0;
  Screenshot painted_;
};

TEST_F(Win32Probe, PaintsItsQuadrantsAtItsScreenPosition) {
  expectWindow(painted_, -1, "after the first paint");
  // Its corners are where it was created, and nothing of it lies beyond.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kWidth, kHeight - 1}, {kWidth - 1, kHeight}}) {
    const std::uint32_t edge = quadrantAt(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    EXPECT_NE(hex(painted_.at(kLeft + x, kTop + y)), hex(edge)) << "window reaches client " << x << "," << y;
  }
  quitWithEscape();
}

// Clicks on one row of a quadrant's inside, the first row of the bottom half,
// and the window's last row and column.
class Win32ProbeClick : public Win32Probe, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Win32ProbeClick, LineDrawnThroughGetDcReachesTheScreenAndXorsBack) {
  const auto [x, y] = GetParam();
  const int paints = countLines(probe_->output(), "paint");
  ASSERT_GE(paints, 1) << probe_->output();
  const std::string line = "line " + std::to_string(y) + "\n";

  ASSERT_TRUE(session_->click(kLeft + x, kTop + y));
  ASSERT_TRUE(waitForOutput(line)) << "click at client " << x << "," << y << " did not reach the window:\n"
                                   << probe_->output();
  auto shot = session_->screenshotWhen(
      testTag() + ".inverted",
      [&](const Screenshot& s) { return s.at(kLeft + x, kTop + y) == (quadrantAt(x, y) ^ kWhite); }, kEventTimeout);
  ASSERT_TRUE(shot);
  expectWindow(*shot, y, "after one click");

  // XOR twice gives the picture back exactly.
  ASSERT_TRUE(session_->click(kLeft + x, kTop + y));
  ASSERT_TRUE(waitUntil([&] { return countLines(probe_->output(), "line " + std::to_string(y)) == 2; }, kEventTimeout))
      << probe_->output();
  shot = session_->screenshotWhen(
      testTag() + ".restored", [&](const Screenshot& s) { return s.at(kLeft + x, kTop + y) == quadrantAt(x, y); },
      kEventTimeout);
  ASSERT_TRUE(shot);
  expectWindow(*shot, -1, "after the second click");

  // Both lines went to the screen without the window being painted again.
  EXPECT_EQ(countLines(probe_->output(), "paint"), paints) << probe_->output();
  quitWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Rows, Win32ProbeClick,
                         ::testing::Values(std::pair{60, 50}, std::pair{240, kHeight / 2},
                                           std::pair{kWidth - 1, kHeight - 1}));

// The desktop's close request arrives as WM_CLOSE and ends the loop with 0.
TEST_F(Win32Probe, CloseFromTheDesktopQuitsWithZero) {
  ASSERT_TRUE(session_->requestClose(window_));
  ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << probe_->output();
  EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  EXPECT_NE(probe_->output().find("bye 0\n"), std::string::npos) << probe_->output();
}

}  // namespace
}  // namespace dlr::e2e

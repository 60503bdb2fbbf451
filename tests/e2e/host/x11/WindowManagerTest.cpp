// Under a window manager (openbox, on a server of the test's own): the
// window keeps the position the program gave it and no decoration, gets the
// focus, keeps it while a popup shows, moves by the program's own drag, and
// closes when the desktop asks.
#include "ProbePicture.h"
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

using namespace probe;

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

std::optional<Geometry> geometryOf(const XSession& session, unsigned long window) {
  std::string out;
  if (!session.xdotool({"getwindowgeometry", "--shell", std::to_string(window)}, &out)) return std::nullopt;
  Geometry g;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.w = value;
    if (key == "HEIGHT") g.h = value;
  }
  return g;
}

TEST(WindowManager, PlacesFocusesMovesAndClosesTheWindow) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto wm = startWindowManager(session, testTag());
  ASSERT_TRUE(wm) << "the window manager did not start";

  auto probe = session.start({DIALORA_HOST_PROBE, "100", "80"}, testTag());
  ASSERT_TRUE(probe->started()) << probe->startError();
  auto window = session.waitForWindow("host_probe", probe->pid(), 10s);
  ASSERT_TRUE(window) << probe->errors();
  auto expect = [&](const std::string& text) {
    EXPECT_TRUE(waitUntil([&] { return probe->output().find(text) != std::string::npos; }, 5s))
        << "no \"" << text << "\" in:\n"
        << probe->output();
  };
  // Where the program put it, with no frame drawn around it.
  auto shot = session.screenshotWhen(
      testTag() + ".placed", [](const Screenshot& s) { return s.at(100, 80) == kTopLeft; }, 5s);
  ASSERT_TRUE(shot);
  EXPECT_EQ(hex(shot->at(399, 279)), hex(kBottomRight));
  EXPECT_NE(hex(shot->at(99, 80)), hex(kTopLeft));
  EXPECT_TRUE(waitUntil([&] { return session.focusedWindow() == *window; }, 5s)) << "no focus";

  ASSERT_TRUE(session.keys({"p"}));
  expect("popup on");
  shot = session.screenshotWhen(
      testTag() + ".popup", [](const Screenshot& s) { return s.at(350, 255) == kPopupColour; }, 5s);
  EXPECT_TRUE(shot) << "the popup is not above its owner";
  EXPECT_EQ(session.focusedWindow(), *window) << "the popup took the focus";
  ASSERT_TRUE(session.keys({"p"}));
  expect("popup off");

  // The middle button drags the surface along, as a caption does.
  ASSERT_TRUE(session.moveTo(130, 100));
  ASSERT_TRUE(session.xdotool({"mousedown", "2"}));
  for (int step = 1; step <= 5; ++step) ASSERT_TRUE(session.moveTo(130 + 12 * step, 100 + 8 * step));
  ASSERT_TRUE(session.xdotool({"mouseup", "2"}));
  expect("up middle 190 140");
  shot = session.screenshotWhen(
      testTag() + ".moved", [](const Screenshot& s) { return s.at(160, 120) == kTopLeft; }, 5s);
  ASSERT_TRUE(shot) << probe->output();
  EXPECT_NE(hex(shot->at(159, 120)), hex(kTopLeft));
  // The manager's notices of the program's own moves are no moves of its own.
  EXPECT_EQ(probe->output().find("desktop moved"), std::string::npos) << probe->output();

  ASSERT_TRUE(session.requestClose(*window));
  ASSERT_TRUE(probe->waitExit(5s)) << probe->output();
  EXPECT_EQ(probe->exitCode(), 0);
  EXPECT_NE(probe->output().find("\nclose 1\n"), std::string::npos) << probe->output();
}

// A drag of the caption is the manager's to carry out; the program learns
// where the window went: a click on the close button there closes it.
TEST(WindowManager, MovesTheProgramByItsCaptionAndTheProgramFollows) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto wm = startWindowManager(session, testTag());
  ASSERT_TRUE(wm) << "the window manager did not start";
  auto program = session.start({DIALORA_EXE}, testTag());
  ASSERT_TRUE(program->started()) << program->startError();
  auto window = session.waitForWindow("Dialora", program->pid(), 10s);
  ASSERT_TRUE(window) << program->errors();
  auto before = geometryOf(session, *window);
  ASSERT_TRUE(before);

  const int grabX = before->x + 100;
  const int grabY = before->y + 10;
  ASSERT_TRUE(session.moveTo(grabX, grabY));
  ASSERT_TRUE(session.xdotool({"mousedown", "1"}));
  for (int step = 1; step <= 10; ++step) ASSERT_TRUE(session.moveTo(grabX + 10 * step, grabY + 5 * step));
  ASSERT_TRUE(session.xdotool({"mouseup", "1"}));
  std::optional<Geometry> after;
  EXPECT_TRUE(waitUntil(
      [&] {
        after = geometryOf(session, *window);
        return after && after->x == before->x + 100 && after->y == before->y + 50;
      },
      5s))
      << "the window did not follow the pointer";
  ASSERT_TRUE(after);

  ASSERT_TRUE(session.click(after->x + after->w - 14, after->y + 12));
  ASSERT_TRUE(program->waitExit(5s)) << "the close button at the new place did not close it";
  EXPECT_EQ(program->exitCode(), 0) << program->errors();
}

}  // namespace
}  // namespace dlr::e2e

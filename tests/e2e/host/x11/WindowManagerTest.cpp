// Under a window manager (openbox, on a server of the test's own): the
// window keeps the position the program gave it and no decoration, gets the
// focus, keeps it while a popup shows, moves by the program's own drag, and
// closes when the desktop asks.
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kTopLeft = 0xC00000;
constexpr std::uint32_t kBottomRight = 0xC0C000;
constexpr std::uint32_t kPopupColour = 0x804080;

TEST(WindowManager, PlacesFocusesMovesAndClosesTheWindow) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  // Started in full once it runs its start-up command (windows mapped
  // while it is still setting up can stay unmanaged).
  const std::string ready = session.outDir() + "/" + testTag() + ".wm-ready";
  std::filesystem::remove(ready);
  auto wm = session.start({"openbox", "--sm-disable", "--startup", "touch " + ready}, testTag() + ".wm");
  ASSERT_TRUE(wm->started()) << wm->startError();
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }, 10s))
      << "the window manager did not start: " << wm->errors();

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

  ASSERT_TRUE(session.requestClose(*window));
  ASSERT_TRUE(probe->waitExit(5s)) << probe->output();
  EXPECT_EQ(probe->exitCode(), 0);
  EXPECT_NE(probe->output().find("\nclose 1\n"), std::string::npos) << probe->output();
}

}  // namespace
}  // namespace dlr::e2e

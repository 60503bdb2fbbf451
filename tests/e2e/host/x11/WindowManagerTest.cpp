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
#include <thread>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

using namespace probe;

using Geometry = XSession::Geometry;

// Whether the window is a child of the root (no manager's frame around it).
std::optional<bool> isTopOfRoot(const XSession& session, unsigned long window) {
  std::string out;
  if (session.run({"xwininfo", "-children", "-id", std::to_string(window)}, &out) != 0) return std::nullopt;
  const auto parent = out.find("Parent window id: ");
  if (parent == std::string::npos) return std::nullopt;
  return out.find("(the root window)", parent) < out.find('\n', parent);
}

// Kills the manager once it framed the window, and waits for it to give the
// window back to the root.
void killManagerOf(const XSession& session, ChildProcess& wm, unsigned long window) {
  ASSERT_TRUE(waitUntil([&] { return isTopOfRoot(session, window) == false; }, 5s)) << "never managed";
  wm.kill();
  ASSERT_TRUE(waitUntil([&] { return isTopOfRoot(session, window) == true; }, 5s)) << "never given back";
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
  auto before = session.windowGeometry(*window);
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
        after = session.windowGeometry(*window);
        return after && after->x == before->x + 100 && after->y == before->y + 50;
      },
      5s))
      << "the window did not follow the pointer";
  ASSERT_TRUE(after);

  ASSERT_TRUE(session.click(after->x + after->width - 14, after->y + 12));
  ASSERT_TRUE(program->waitExit(5s)) << "the close button at the new place did not close it";
  EXPECT_EQ(program->exitCode(), 0) << program->errors();
}

// Framed, a synthetic ConfigureNotify is the manager's word (ICCCM) and is
// believed; one that another client forged is corrected by the next pointer
// event's own position in the window, so clicks land where the pointer is.
TEST(WindowManager, ForgedConfigureOfAFramedWindowDoesNotMoveWhereClicksLand) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto wm = startWindowManager(session, testTag());
  ASSERT_TRUE(wm) << "the window manager did not start";
  auto probe = session.start({DIALORA_HOST_PROBE, "100", "80"}, testTag());
  auto window = session.waitForWindow("host_probe", probe->pid(), 10s);
  ASSERT_TRUE(window) << probe->errors();
  ASSERT_TRUE(waitUntil([&] { return isTopOfRoot(session, *window) == false; }, 5s)) << "never managed";
  ASSERT_TRUE(session.screenshotWhen(
      testTag() + ".placed", [](const Screenshot& s) { return s.at(100, 80) == kTopLeft; }, 5s));
  ASSERT_EQ(session.run({DIALORA_ADVERSARY, "configure", std::to_string(*window), "400", "300"}), 0);
  ASSERT_TRUE(session.click(160, 130));
  EXPECT_TRUE(waitUntil([&] { return probe->output().find("row 50\n") != std::string::npos; }, 5s)) << probe->output();
}

// The window manager exits (it gives the windows back to the root): the
// caption moves the window again, by the program's own moves.
TEST(WindowManager, CaptionMovesTheWindowAfterTheManagerExits) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto wm = startWindowManager(session, testTag());
  ASSERT_TRUE(wm) << "the window manager did not start";
  auto program = session.start({DIALORA_EXE}, testTag());
  ASSERT_TRUE(program->started()) << program->startError();
  auto window = session.waitForWindow("Dialora", program->pid(), 10s);
  ASSERT_TRUE(window) << program->errors();
  // A first drag, the manager's to carry out.
  auto first = session.windowGeometry(*window);
  ASSERT_TRUE(first);
  ASSERT_TRUE(session.moveTo(first->x + 100, first->y + 10));
  ASSERT_TRUE(session.xdotool({"mousedown", "1"}));
  for (int step = 1; step <= 5; ++step)
    ASSERT_TRUE(session.moveTo(first->x + 100 + 4 * step, first->y + 10 + 4 * step));
  ASSERT_TRUE(session.xdotool({"mouseup", "1"}));
  ASSERT_TRUE(waitUntil(
      [&] {
        auto g = session.windowGeometry(*window);
        return g && g->x == first->x + 20 && g->y == first->y + 20;
      },
      5s))
      << "the manager did not move it";
  ASSERT_NO_FATAL_FAILURE(killManagerOf(session, *wm, *window));
  std::optional<Geometry> before;
  // Openbox puts the window back where its frame was: wait for that to settle.
  ASSERT_TRUE(waitUntil(
      [&] {
        auto g = session.windowGeometry(*window);
        const bool same = g && before && g->x == before->x && g->y == before->y;
        before = g;
        return same;
      },
      5s));
  const int grabX = before->x + 100;
  const int grabY = before->y + 10;
  ASSERT_TRUE(session.moveTo(grabX, grabY));
  ASSERT_TRUE(session.xdotool({"mousedown", "1"}));
  for (int step = 1; step <= 10; ++step) ASSERT_TRUE(session.moveTo(grabX + 10 * step, grabY + 5 * step));
  ASSERT_TRUE(session.xdotool({"mouseup", "1"}));
  std::optional<Geometry> after;
  EXPECT_TRUE(waitUntil(
      [&] {
        after = session.windowGeometry(*window);
        return after && after->x == before->x + 100 && after->y == before->y + 50;
      },
      5s))
      << "the window did not follow the pointer: " << (after ? after->x : -1) << "," << (after ? after->y : -1)
      << " from " << before->x << "," << before->y;
  ASSERT_TRUE(after);
  ASSERT_TRUE(session.click(after->x + after->width - 14, after->y + 12));
  ASSERT_TRUE(program->waitExit(5s)) << "the close button at the new place did not close it";
  EXPECT_EQ(program->exitCode(), 0) << program->errors();
}

// The pixels of a rectangle that differ between two screenshots.
int differing(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += a.at(x, y) != b.at(x, y) ? 1 : 0;
  }
  return n;
}

// The program's system menu, open when the manager exits, stays on the
// screen above the window that the manager's exit puts on top.
TEST(WindowManager, SystemMenuStaysAboveTheWindowAfterTheManagerExits) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto wm = startWindowManager(session, testTag());
  ASSERT_TRUE(wm) << "the window manager did not start";
  auto program = session.start({DIALORA_EXE}, testTag());
  auto window = session.waitForWindow("Dialora", program->pid(), 10s);
  ASSERT_TRUE(window) << program->errors();
  ASSERT_TRUE(waitUntil([&] { return isTopOfRoot(session, *window) == false; }, 5s)) << "never managed";
  auto g = session.windowGeometry(*window);
  ASSERT_TRUE(g);
  // Inside the menu, below the caption: the menu's own pixels.
  const int x0 = g->x + 10, y0 = g->y + 28, x1 = g->x + 160, y1 = g->y + 88;
  std::this_thread::sleep_for(300ms);
  auto closed = session.screenshot(testTag() + ".closed");
  ASSERT_TRUE(closed);
  ASSERT_TRUE(session.click(g->x + 10, g->y + 10));  // the caption's icon
  auto open = session.screenshotWhen(
      testTag() + ".open", [&](const Screenshot& s) { return differing(s, *closed, x0, y0, x1, y1) > 500; }, 5s);
  ASSERT_TRUE(open) << "the system menu did not open";
  std::this_thread::sleep_for(300ms);  // drawn in full
  open = session.screenshot(testTag() + ".open");
  ASSERT_TRUE(open);
  ASSERT_NO_FATAL_FAILURE(killManagerOf(session, *wm, *window));
  std::this_thread::sleep_for(300ms);  // the host's answer to the window's return
  auto after = session.screenshot(testTag() + ".after");
  ASSERT_TRUE(after);
  EXPECT_LT(differing(*after, *open, x0, y0, x1, y1), 50) << "the menu went under the window";
}

}  // namespace
}  // namespace dlr::e2e

// The X11 desktop host in a real X server: host_probe shows a surface of four
// quadrants and prints every event it gets; xdotool drives it, screenshots
// show what reached the screen.
#include "ProbePicture.h"
#include "driver/TestSupport.h"
#include "driver/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

// What host_probe draws, in its own surface coordinates.
using namespace probe;
constexpr std::uint32_t kWhite = 0xFFFFFF;

constexpr auto kStartTimeout = 10s;
constexpr auto kEventTimeout = 5s;

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) result.push_back(line);
  }
  return result;
}

class X11HostProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
  }

  // Starts host_probe with its surface at (x, y) and waits for its window
  // and its first frame on the screen.
  // `mode` is the probe's third argument; `display` another one to run it
  // on (a proxy of the same server).
  void startProbe(int x = 100, int y = 80, const std::string& mode = "", const std::string& display = "") {
    originX_ = x;
    originY_ = y;
    std::vector<std::string> argv{DIALORA_HOST_PROBE, std::to_string(x), std::to_string(y)};
    if (!mode.empty()) argv.push_back(mode);
    probe_ = (display.empty() ? *session_ : XSession::onDisplay(display)).start(argv, testTag());
    ASSERT_TRUE(probe_->started()) << probe_->startError();
    ASSERT_TRUE(waitForOutput("ready ", kStartTimeout)) << "stdout:\n"
                                                        << probe_->output() << "stderr:\n"
                                                        << probe_->errors();
    auto window = session_->waitForWindow("host_probe", probe_->pid(), kStartTimeout);
    ASSERT_TRUE(window) << "no visible window titled host_probe";
    window_ = *window;
    const Point p = at(75, 50);
    auto shot = screenWhere("start", p, kTopLeft);
    ASSERT_TRUE(shot && shot->at(p.x, p.y) == kTopLeft) << "the first frame never reached the screen";
  }

  struct Point {
    int x;
    int y;
  };
  // A point of the probe's surface on the screen.
  Point at(int sx, int sy) const { return {originX_ + sx, originY_ + sy}; }

  bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = kEventTimeout) {
    return waitUntil([&] { return probe_->output().find(text) != std::string::npos; }, timeout);
  }

  void expectOutput(const std::string& text) {
    EXPECT_TRUE(waitForOutput(text)) << "no \"" << text << "\" in:\n" << probe_->output();
  }

  std::optional<Screenshot> screenWhere(const std::string& name, Point p, std::uint32_t rgb) {
    return session_->screenshotWhen(
        testTag() + "." + name, [&](const Screenshot& s) { return s.at(p.x, p.y) == rgb; }, kEventTimeout);
  }

  void expectPixel(const Screenshot& shot, Point p, std::uint32_t rgb, const char* what) {
    EXPECT_EQ(hex(shot.at(p.x, p.y)), hex(rgb)) << what << " at screen " << p.x << "," << p.y;
  }

  void quitWithEscape() {
    ASSERT_TRUE(session_->keys({"Escape"}));
    ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << "still running after Escape:\n" << probe_->output();
    EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  }

  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> probe_;
  unsigned long window_ = 0;
  int originX_ = 0;
  int originY_ = 0;
};

class X11HostProbeAt : public X11HostProbe, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Pixels land at the surface's screen position, and a click, reported in
// screen coordinates, changes exactly the row under the pointer: present()
// copies the dirty rectangle and nothing else of the buffer.
TEST_P(X11HostProbeAt, ShowsItsPixelsAndRedrawsOnlyTheClickedRow) {
  const auto [x, y] = GetParam();
  ASSERT_NO_FATAL_FAILURE(startProbe(x, y));
  auto shot = session_->screenshot(testTag() + ".quadrants");
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(0, 0), kTopLeft, "top-left corner");
  expectPixel(*shot, at(kWidth - 1, 0), kTopRight, "top-right corner");
  expectPixel(*shot, at(0, kHeight - 1), kBottomLeft, "bottom-left corner");
  expectPixel(*shot, at(kWidth - 1, kHeight - 1), kBottomRight, "bottom-right corner");
  expectPixel(*shot, at(75, 150), kBottomLeft, "bottom-left quadrant");
  expectPixel(*shot, at(225, 50), kTopRight, "top-right quadrant");
  for (Point outside : {at(-1, 0), at(0, -1), at(kWidth, kHeight - 1), at(kWidth - 1, kHeight)}) {
    EXPECT_NE(hex(shot->at(outside.x, outside.y)), hex(kTopLeft)) << outside.x << "," << outside.y;
    EXPECT_NE(hex(shot->at(outside.x, outside.y)), hex(kBottomRight)) << outside.x << "," << outside.y;
  }

  const Point target = at(60, 50);
  ASSERT_TRUE(session_->click(target.x, target.y));
  expectOutput("down left " + std::to_string(target.x) + " " + std::to_string(target.y) + " mods 0");
  expectOutput("row 50\n");
  shot = screenWhere("row50", at(10, 50), kTopLeft ^ kWhite);
  ASSERT_TRUE(shot);
  for (int sx : {0, 149}) expectPixel(*shot, at(sx, 50), kTopLeft ^ kWhite, "clicked row, left half");
  for (int sx : {150, kWidth - 1}) expectPixel(*shot, at(sx, 50), kTopRight ^ kWhite, "clicked row, right half");
  for (int row : {49, 51}) {
    expectPixel(*shot, at(0, row), kTopLeft, "row next to the clicked one");
    expectPixel(*shot, at(kWidth - 1, row), kTopRight, "row next to the clicked one");
  }
  // The probe inverted this block in its buffer without presenting it.
  expectPixel(*shot, at(kWidth - 4, kHeight - 4), kBottomRight, "block outside the dirty rectangle");

  // XOR twice restores the row.
  ASSERT_TRUE(session_->click(target.x, target.y));
  shot = screenWhere("row50-again", at(10, 50), kTopLeft);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(kWidth - 1, 50), kTopRight, "row clicked twice");
  quitWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Origins, X11HostProbeAt, ::testing::Values(std::pair{100, 80}, std::pair{731, 517}));

// The screen's size and scale, and the surface's icon as the desktop sees it.
TEST_F(X11HostProbe, ReportsTheScreenAndShowsTheIcon) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  // The fixture's Xvfb: 1280 x 1024 at 96 dpi.
  EXPECT_NE(probe_->output().find("screen 1280x1024 dpi 96 host x11"), std::string::npos) << probe_->output();
  std::string icon;
  // Each image's width, height, first and last pixel: 16 x 16 of
  // 0xFF2060A0, then 32 x 32 of 0xFF102030.
  ASSERT_EQ(session_->run({"xprop", "-id", std::to_string(window_), "-f", "_NET_WM_ICON", "32c",
                           " $0, $1, $2, $257, $258, $259, $260, $1283", "_NET_WM_ICON"},
                          &icon),
            0);
  EXPECT_EQ(icon, "_NET_WM_ICON(CARDINAL) 16, 16, 4280311968, 4280311968, 32, 32, 4279246896, 4279246896");
  // What the desktop reads to name, group and place the window.
  std::string props;
  ASSERT_EQ(session_->run({"xprop", "-id", std::to_string(window_), "WM_CLASS", "_NET_WM_NAME", "WM_NAME",
                           "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "WM_PROTOCOLS"},
                          &props),
            0);
  for (const std::string& want :
       {std::string("WM_CLASS(STRING) = \"host_probe\", \"host_probe\""),
        std::string("_NET_WM_NAME(UTF8_STRING) = \"host_probe\""), std::string("WM_NAME(STRING) = \"host_probe\""),
        "_NET_WM_PID(CARDINAL) = " + std::to_string(probe_->pid()),
        std::string("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL"),
        std::string("WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW")}) {
    EXPECT_NE(props.find(want), std::string::npos) << want << " not in:\n" << props;
  }
  quitWithEscape();
}

// The session ending (SIGTERM, SIGINT, logout) is a Quit event, not a crash.
TEST_F(X11HostProbe, TerminationIsAQuitEvent) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  probe_->signal(SIGTERM);
  ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << probe_->output();
  EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  EXPECT_NE(probe_->output().find("\nquit\n"), std::string::npos) << probe_->output();
}

// Dragging a surface along, as a caption does: each position must be taken
// against where the surface was when the pointer got there, or the surface
// runs ahead of the pointer.
TEST_F(X11HostProbe, DraggedSurfaceStaysUnderThePointer) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  const Point grab = at(30, 20);
  ASSERT_TRUE(session_->moveTo(grab.x, grab.y));
  ASSERT_TRUE(session_->xdotool({"mousedown", "2"}));
  for (int step = 1; step <= 5; ++step) ASSERT_TRUE(session_->moveTo(grab.x + 12 * step, grab.y + 8 * step));
  ASSERT_TRUE(session_->xdotool({"mouseup", "2"}));
  expectOutput("up middle " + std::to_string(grab.x + 60) + " " + std::to_string(grab.y + 40));
  const auto moves = linesStartingWith(probe_->output(), "moved ");
  ASSERT_FALSE(moves.empty()) << probe_->output();
  EXPECT_EQ(moves.back(), "moved 160 120") << probe_->output();
  originX_ = 160;
  originY_ = 120;
  auto shot = screenWhere("dragged", at(0, 0), kTopLeft);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(kWidth - 1, kHeight - 1), kBottomRight, "dragged surface's far corner");
  quitWithEscape();
}

// Pointer positions follow a surface that the system moved: the pixels move
// along and a click still lands on the row under the pointer.
TEST_F(X11HostProbe, MovedSurfaceKeepsItsPixelsAndCoordinates) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"m"}));
  expectOutput("moved 150 110\n");
  originX_ = 150;
  originY_ = 110;
  auto shot = screenWhere("moved", at(kWidth - 1, kHeight - 1), kBottomRight);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(0, 0), kTopLeft, "moved top-left corner");
  EXPECT_NE(hex(shot->at(at(0, 0).x - 1, at(0, 0).y)), hex(kTopLeft)) << "left edge did not move";
  const Point target = at(200, 120);
  ASSERT_TRUE(session_->click(target.x, target.y));
  expectOutput("row 120\n");
  shot = screenWhere("moved-row120", at(10, 120), kBottomLeft ^ kWhite);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(kWidth - 1, 120), kBottomRight ^ kWhite, "clicked row of the moved surface");
  quitWithEscape();
}

// More small updates in a row than the host stages at once: each reaches
// the screen as it was drawn, none with pixels of a later one.
TEST_F(X11HostProbe, BurstOfSmallUpdatesArrivesAsDrawn) {
  constexpr std::uint32_t kBurstAll = 0x208040;
  constexpr std::uint32_t kBurstOdd = 0x802040;
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"u"}));
  expectOutput("burst\n");
  auto shot = screenWhere("burst", at(kWidth - 1, kHeight - 1), kBurstOdd);
  ASSERT_TRUE(shot);
  for (int row : {0, 1, 2, 99, 100, 101, 198, 199}) {
    const std::uint32_t expected = row % 2 ? kBurstOdd : kBurstAll;
    for (int sx : {0, 150, kWidth - 1}) expectPixel(*shot, at(sx, row), expected, "row of the burst");
  }
  quitWithEscape();
}

struct SharedCase {
  const char* name;
  // Behind a proxy that hides this: MIT-SHM as a remote server, or only its
  // pixmaps over shared memory. Empty: a proxy that hides nothing.
  const char* hidden;
  const char* kind;  // the memory the probe says it has
  bool pixmapsOverMemory;
};
void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class X11HostSharedPixels : public X11HostProbe, public ::testing::WithParamInterface<SharedCase> {};

// Pixels in memory the host lends the surface, which the server reads in
// place (as a pixmap over it where the server makes those, else by puts
// from it): a clicked row and a grown picture show as drawn, in new memory
// of the new size after the growth, and the block drawn but never presented
// stays off the screen. Without shared memory the host lends none and the
// same pixels come through the socket. A window uncovered shows the
// picture again.
TEST_P(X11HostSharedPixels, ShowWhatIsPresentedAndKeepThePictureWhenGrown) {
  const SharedCase& c = GetParam();
  int number = 300;
  while (number < 400 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  std::unique_ptr<ChildProcess> proxy =
      session_->start({DIALORA_ADVERSARY, "proxy", std::to_string(number), c.hidden}, testTag() + ".proxy");
  ASSERT_TRUE(waitUntil([&] { return proxy->output().find("ready") != std::string::npos; }, kStartTimeout));
  ASSERT_NO_FATAL_FAILURE(startProbe(100, 80, "shared", ":" + std::to_string(number)));
  const std::string kind = std::string("pixels ") + c.kind;
  EXPECT_NE(linesStartingWith(probe_->output(), "ready ").at(0).find(kind), std::string::npos) << probe_->output();

  const Point target = at(60, 50);
  ASSERT_TRUE(session_->click(target.x, target.y));
  auto shot = screenWhere("row50", at(10, 50), kTopLeft ^ kWhite);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(kWidth - 1, 50), kTopRight ^ kWhite, "clicked row");
  expectPixel(*shot, at(0, 51), kTopLeft, "row below the clicked one");
  expectPixel(*shot, at(kWidth - 4, kHeight - 4), kBottomRight, "block outside the dirty rectangle");

  ASSERT_TRUE(session_->keys({"w"}));
  expectOutput(std::string("grown ") + std::to_string(kWidth + 40) + " " + std::to_string(kHeight + 20) + " " + kind);
  shot = screenWhere("grown", at(kWidth + 39, kHeight + 19), kGrownColour);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(0, 0), kTopLeft, "top-left corner");
  expectPixel(*shot, at(kWidth - 1, 0), kTopRight, "top-right corner");
  expectPixel(*shot, at(0, kHeight - 1), kBottomLeft, "bottom-left corner");
  expectPixel(*shot, at(kWidth - 10, kHeight - 10), kBottomRight, "bottom-right quadrant");
  expectPixel(*shot, at(kWidth - 4, kHeight - 4), kBottomRight ^ kWhite, "block drawn before, presented now");
  expectPixel(*shot, at(10, 50), kTopLeft ^ kWhite, "clicked row, kept");
  expectPixel(*shot, at(kWidth, 0), kGrownColour, "new area on the right");
  expectPixel(*shot, at(0, kHeight), kGrownColour, "new area below");

  // The next update comes from the new memory, across the new width.
  const Point again = at(60, 120);
  ASSERT_TRUE(session_->click(again.x, again.y));
  shot = screenWhere("row120", at(kWidth + 20, 120), kGrownColour ^ kWhite);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(0, 120), kBottomLeft ^ kWhite, "clicked row after the growth");
  expectPixel(*shot, at(0, 121), kBottomLeft, "row below it");

  // The popup covers the bottom-right corner; gone, the server repaints
  // what it covered from the window's background.
  ASSERT_TRUE(session_->keys({"p"}));
  expectOutput("popup on");
  ASSERT_TRUE(session_->keys({"p"}));
  expectOutput("popup off");
  shot = screenWhere("uncovered", at(kWidth + 39, kHeight + 19), kGrownColour);
  ASSERT_TRUE(shot);
  expectPixel(*shot, at(kWidth - 10, kHeight - 10), kBottomRight, "bottom-right quadrant, uncovered");
  expectPixel(*shot, at(kWidth - 90, kHeight - 40), kBottomRight, "bottom-right quadrant's corner, uncovered");
  expectPixel(*shot, at(kWidth + 20, kHeight + 10), kGrownColour, "grown area, uncovered");

  quitWithEscape();
  const bool asked = proxy->output().find("shm pixmap") != std::string::npos;
  EXPECT_EQ(asked, c.pixmapsOverMemory) << "the proxy said:\n" << proxy->output();
}

INSTANTIATE_TEST_SUITE_P(Memory, X11HostSharedPixels,
                         ::testing::Values(SharedCase{"Shared", "NO-SUCH-EXTENSION", "shared", true},
                                           SharedCase{"WithoutSharedPixmaps", "MIT-SHM-PIXMAPS", "shared", false},
                                           SharedCase{"WithoutSharedMemory", "MIT-SHM", "own", false}));

// Moved by another client (a desktop tool): the host says where it went;
// the surface's own moves are no such news.
TEST_F(X11HostProbe, MoveByAnotherClientIsReported) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"m"}));
  expectOutput("moved 150 110\n");
  ASSERT_TRUE(session_->xdotool({"windowmove", std::to_string(window_), "400", "300"}));
  expectOutput("desktop moved 400 300\n");
  EXPECT_EQ(linesStartingWith(probe_->output(), "desktop moved "), std::vector<std::string>{"desktop moved 400 300"});
  quitWithEscape();
}

TEST_F(X11HostProbe, CloseFromTheDesktopIsACloseRequest) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->requestClose(window_));
  ASSERT_TRUE(probe_->waitExit(kEventTimeout)) << probe_->output();
  EXPECT_EQ(probe_->exitCode(), 0);
  EXPECT_EQ(linesStartingWith(probe_->output(), "close "), std::vector<std::string>{"close 1"});
}

// Key events carry the system's virtual-key codes and modifier bits; the
// keypad follows Num Lock.
TEST_F(X11HostProbe, KeysArriveAsVirtualKeysWithModifiers) {
  struct Case {
    const char* combo;
    int vk;
    unsigned mods;
  };
  const Case cases[] = {
      {"a", 0x41, 0},
      {"shift+a", 0x41, 1},
      {"ctrl+z", 0x5A, 2},
      {"alt+F4", 0x73, 4},
      {"ctrl+shift+Tab", 0x09, 3},
      {"Return", 0x0D, 0},
      {"BackSpace", 0x08, 0},
      {"space", 0x20, 0},
      {"Prior", 0x21, 0},
      {"Next", 0x22, 0},
      {"End", 0x23, 0},
      {"Home", 0x24, 0},
      {"Left", 0x25, 0},
      {"Up", 0x26, 0},
      {"Right", 0x27, 0},
      {"Down", 0x28, 0},
      {"Insert", 0x2D, 0},
      {"Delete", 0x2E, 0},
      {"0", 0x30, 0},
      {"9", 0x39, 0},
      {"F1", 0x70, 0},
      {"F12", 0x7B, 0},
      {"minus", 0xBD, 0},
      {"equal", 0xBB, 0},
      {"comma", 0xBC, 0},
      {"period", 0xBE, 0},
      {"slash", 0xBF, 0},
      {"semicolon", 0xBA, 0},
      {"apostrophe", 0xDE, 0},
      {"bracketleft", 0xDB, 0},
      {"backslash", 0xDC, 0},
      {"grave", 0xC0, 0},
      {"KP_Add", 0x6B, 0},
      {"KP_Multiply", 0x6A, 0},
      {"KP_Enter", 0x0D, 0},
      {"KP_Home", 0x24, 0},
      {"Num_Lock", 0x90, 0},
      {"KP_Home", 0x67, 0},
      {"Num_Lock", 0x90, 0},
  };
  ASSERT_NO_FATAL_FAILURE(startProbe());
  std::vector<std::string> combos;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    combos.push_back(c.combo);
    char line[64];
    std::snprintf(line, sizeof line, "key 0x%02X mods %u repeat 0 surface 1", c.vk, c.mods);
    expected.push_back(line);
  }
  ASSERT_TRUE(session_->keys(combos));
  quitWithEscape();

  // Shift, Ctrl and Alt themselves are keys too; leave them out.
  std::vector<std::string> got;
  for (const std::string& line : linesStartingWith(probe_->output(), "key ")) {
    if (line.rfind("key 0x10 ", 0) == 0 || line.rfind("key 0x11 ", 0) == 0 || line.rfind("key 0x12 ", 0) == 0) continue;
    if (line.rfind("key 0x1B ", 0) == 0) break;
    got.push_back(line);
  }
  EXPECT_EQ(got, expected);
}

// Typed text arrives as text; Alt+key is a shortcut and types nothing.
// Text typed with Alt held comes with the Alt modifier, for the window
// system to drop (its shortcuts come from the key); with Ctrl there is none.
TEST_F(X11HostProbe, TextIsTypedExceptWithCtrlAndCarriesAltWhileAltIsHeld) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"a", "shift+b", "alt+space", "space", "alt+x", "ctrl+shift+alt+y"}));
  quitWithEscape();
  EXPECT_EQ(linesStartingWith(probe_->output(), "text "),
            (std::vector<std::string>{"text a", "text B", "text   (alt)", "text  ", "text x (alt)"}));
}

// While captured, pointer positions keep coming in screen coordinates from
// anywhere on the screen; after release only those over the surface do.
TEST_F(X11HostProbe, CapturedPointerIsReportedOutsideTheSurface) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  const Point inside = at(50, 50);
  ASSERT_TRUE(session_->moveTo(inside.x, inside.y));
  ASSERT_TRUE(session_->xdotool({"mousedown", "3"}));
  expectOutput("down right " + std::to_string(inside.x) + " " + std::to_string(inside.y));
  ASSERT_TRUE(session_->moveTo(20, 20));
  expectOutput("move 20 20\n");
  ASSERT_TRUE(session_->moveTo(1200, 1000));
  expectOutput("move 1200 1000\n");
  ASSERT_TRUE(session_->xdotool({"mouseup", "3"}));
  expectOutput("up right 1200 1000 mods 0");

  // Capture without a button held is setCapture's doing alone.
  ASSERT_TRUE(session_->keys({"g"}));
  expectOutput("capture on");
  ASSERT_TRUE(session_->moveTo(30, 30));
  expectOutput("move 30 30\n");
  ASSERT_TRUE(session_->keys({"g"}));
  expectOutput("capture off");
  ASSERT_TRUE(session_->moveTo(40, 40));
  const Point back = at(10, 10);
  ASSERT_TRUE(session_->moveTo(back.x, back.y));
  ASSERT_TRUE(session_->moveTo(back.x + 5, back.y));
  expectOutput("move " + std::to_string(back.x + 5) + " " + std::to_string(back.y) + "\n");
  EXPECT_EQ(probe_->output().find("move 40 40\n"), std::string::npos) << "pointer reported after release";
  quitWithEscape();
}

TEST_F(X11HostProbe, WheelNotchesArriveAtThePointerWithTheModifiers) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  const Point p = at(40, 40);
  const std::string where = " " + std::to_string(p.x) + " " + std::to_string(p.y);
  ASSERT_TRUE(session_->click(p.x, p.y, 4));
  expectOutput("wheel 120" + where + " mods 0\n");
  ASSERT_TRUE(session_->click(p.x, p.y, 5));
  expectOutput("wheel -120" + where + " mods 0\n");
  // Sideways scrolling (buttons 6 and 7) is no wheel turn; Shift comes along.
  ASSERT_TRUE(session_->click(p.x, p.y, 6));
  ASSERT_TRUE(session_->click(p.x, p.y, 7));
  ASSERT_TRUE(session_->xdotool({"keydown", "shift", "click", "4", "keyup", "shift"}));
  expectOutput("wheel 120" + where + " mods 1\n");
  const std::string out = probe_->output();
  std::size_t wheels = 0;
  for (std::size_t i = out.find("wheel "); i != std::string::npos; i = out.find("wheel ", i + 1)) ++wheels;
  EXPECT_EQ(wheels, 3U) << out;
  quitWithEscape();
}

TEST_F(X11HostProbe, BeepAndClipboardDoNotBlock) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"b", "c"}));
  expectOutput("clip dialora \xE2\x9C\x93 probe\n");
  auto beeps = linesStartingWith(probe_->output(), "beep ");
  ASSERT_EQ(beeps.size(), 1u) << probe_->output();
  int ms = -1;
  std::sscanf(beeps[0].c_str(), "beep %d ms", &ms);
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 1000) << "a beep must not hold up the program";
  quitWithEscape();
}

// The clipboard with another client (xclip) both ways: what we copy reaches
// it as UTF-8 and as Latin-1, with the targets listed, also when it is too
// large for one piece; what it copies reaches us, also in pieces.
TEST_F(X11HostProbe, ClipboardWorksWithAnotherClientBothWays) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"c"}));
  expectOutput("clip dialora \xE2\x9C\x93 probe\n");
  std::string out;
  ASSERT_EQ(session_->run({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}, &out), 0);
  EXPECT_EQ(out, "dialora \xE2\x9C\x93 probe");
  ASSERT_EQ(session_->run({"xclip", "-selection", "clipboard", "-o", "-t", "STRING"}, &out), 0);
  EXPECT_EQ(out, "dialora ? probe");
  ASSERT_EQ(session_->run({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, &out), 0);
  for (const char* target : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"}) {
    EXPECT_NE(out.find(target), std::string::npos) << target << " not among:\n" << out;
  }

  ASSERT_TRUE(session_->keys({"l"}));
  expectOutput("copied 300000\n");
  ASSERT_EQ(session_->run({"xclip", "-selection", "clipboard", "-o"}, &out), 0);
  ASSERT_EQ(out.size(), 300000u);
  EXPECT_EQ(out.substr(0, 12), "012345678901");
  EXPECT_EQ(out[99], '\n');

  // From xclip to us; it serves one request, then ends.
  const std::string small = session_->outDir() + "/" + testTag() + ".small.txt";
  std::FILE* f = std::fopen(small.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("from xclip \xC3\xA9", f);
  std::fclose(f);
  ASSERT_EQ(session_->run({"xclip", "-selection", "clipboard", "-loops", "1", "-i", small}), 0);
  ASSERT_TRUE(session_->keys({"v"}));
  expectOutput("paste from xclip \xC3\xA9\n");

  const std::string large = session_->outDir() + "/" + testTag() + ".large.txt";
  f = std::fopen(large.c_str(), "wb");
  ASSERT_TRUE(f);
  for (int i = 0; i < 50000; ++i) std::fputs("abcdefghi\n", f);
  std::fclose(f);
  ASSERT_EQ(session_->run({"xclip", "-selection", "clipboard", "-loops", "1", "-i", large}), 0);
  ASSERT_TRUE(session_->keys({"v"}));
  expectOutput("paste 500000 abcdefghi\nabcdefghi\nabcdefghi\nabcdefghi\n\n");
  quitWithEscape();
}

struct OverlayCase {
  const char* key;
  const char* name;
  std::uint32_t colour;
  int overX, overY;      // a point of the overlay over the surface, in surface coordinates
  int besideX, besideY;  // a point of the overlay beside the surface
  const char* windowType;
};
// Test names show the kind (CTest puts the printed value into the name).
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class X11HostProbeOverlay : public X11HostProbe, public ::testing::WithParamInterface<OverlayCase> {};

// A popup or tooltip shows above its owner, also when the owner is raised;
// keyboard focus stays with the owner while it shows and comes back to it when it hides (without a window
// manager X would leave it on the popup, then nowhere), and the owner's pixels
// under it come back.
TEST_P(X11HostProbeOverlay, ShowsOnTopAndLeavesFocusWithTheOwner) {
  const OverlayCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startProbe());
  const Point over = at(c.overX, c.overY);
  const Point beside = at(c.besideX, c.besideY);

  ASSERT_TRUE(session_->keys({c.key}));
  expectOutput(std::string(c.name) + " on");
  auto shot = screenWhere("shown", over, c.colour);
  ASSERT_TRUE(shot);
  expectPixel(*shot, over, c.colour, "overlay over its owner");
  expectPixel(*shot, beside, c.colour, "overlay beside its owner");
  EXPECT_TRUE(waitUntil([&] { return session_->focusedWindow() == window_; }, kEventTimeout))
      << "X focus is on " << session_->focusedWindow().value_or(0) << ", not the owner " << window_;

  // The desktop knows it for what it is, and whose it is.
  auto overlay = session_->waitForWindow(c.name, probe_->pid(), kEventTimeout);
  ASSERT_TRUE(overlay);
  std::string props;
  ASSERT_EQ(
      session_->run({"xprop", "-id", std::to_string(*overlay), "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"}, &props), 0);
  EXPECT_NE(props.find(c.windowType), std::string::npos) << props;
  char ownerId[64];
  std::snprintf(ownerId, sizeof ownerId, "window id # 0x%lx", window_);
  EXPECT_NE(props.find(ownerId), std::string::npos) << props;

  // Raising the owner must not bury the overlay.
  ASSERT_TRUE(session_->keys({"r"}));
  expectOutput("raised\n");
  shot = session_->screenshot(testTag() + ".raised");
  ASSERT_TRUE(shot);
  expectPixel(*shot, over, c.colour, "overlay after its owner was raised");

  ASSERT_TRUE(session_->keys({"a"}));
  expectOutput("key 0x41 mods 0 repeat 0 surface 1\n");

  ASSERT_TRUE(session_->keys({c.key}));
  expectOutput(std::string(c.name) + " off");
  const std::uint32_t owner = c.overY < kHeight / 2 ? (c.overX < kWidth / 2 ? kTopLeft : kTopRight)
                                                    : (c.overX < kWidth / 2 ? kBottomLeft : kBottomRight);
  shot = screenWhere("hidden", over, owner);
  ASSERT_TRUE(shot);
  expectPixel(*shot, over, owner, "owner's pixels after the overlay hid");
  EXPECT_NE(hex(shot->at(beside.x, beside.y)), hex(c.colour)) << "overlay still on the screen";
  EXPECT_TRUE(waitUntil([&] { return session_->focusedWindow() == window_; }, kEventTimeout))
      << "X focus did not come back to the owner";

  quitWithEscape();  // reaches the probe only if X focus is on one of its windows
  EXPECT_TRUE(linesStartingWith(probe_->output(), "focuslost").empty()) << probe_->output();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, X11HostProbeOverlay,
    ::testing::Values(OverlayCase{"p", "popup", kPopupColour, 250, 175, 320, 225, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
                      OverlayCase{"t", "tooltip", kTooltipColour, 80, 190, 80, 210, "_NET_WM_WINDOW_TYPE_TOOLTIP"}));

// Without a display to show windows on, the program says so in one line
// naming the variables that choose one, and ends with status 1.
struct NoDisplayCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
  bool withSessionDisplay;
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class X11HostNoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(X11HostNoDisplay, SaysSoInOneLineAndExitsWithOne) {
  const NoDisplayCase& c = GetParam();
  SpawnOptions o;
  o.argv = {DIALORA_HOST_PROBE};
  o.setEnv = c.env;
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  if (c.withSessionDisplay) {
    std::string error;
    auto session = XSession::fromEnvironment(error);
    ASSERT_TRUE(session) << error;
    o.setEnv.emplace_back("DISPLAY", session->display());
  }
  const char* out = std::getenv("DIALORA_E2E_OUT");
  const std::string dir = out && *out ? out : ".";
  o.stdoutPath = dir + "/" + testTag() + ".out";
  o.stderrPath = dir + "/" + testTag() + ".err";
  ChildProcess probe(o);
  ASSERT_TRUE(probe.started()) << probe.startError();
  ASSERT_TRUE(probe.waitExit(kEventTimeout));
  EXPECT_EQ(probe.termSignal(), 0) << "crashed";
  EXPECT_EQ(probe.exitCode(), 1);
  EXPECT_EQ(probe.output(), "");
  const std::string err = probe.errors();
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line:\n" << err;
  EXPECT_NE(err.find("DISPLAY"), std::string::npos) << err;
  EXPECT_NE(err.find("WAYLAND_DISPLAY"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Environments, X11HostNoDisplay,
                         ::testing::Values(NoDisplayCase{"NothingSet", {}, false},
                                           NoDisplayCase{"UnreachableServer", {{"DISPLAY", ":9999"}}, false},
                                           NoDisplayCase{"EmptyDisplayName", {{"DISPLAY", ""}}, false},
                                           NoDisplayCase{
                                               "UnreadableDisplayName", {{"DISPLAY", "no display here"}}, false},
                                           NoDisplayCase{"WaylandOnly", {{"WAYLAND_DISPLAY", "wayland-0"}}, false}));

}  // namespace
}  // namespace dlr::e2e

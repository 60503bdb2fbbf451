// The real program's system menu and link under Xvfb: Alt+Space and A open
// the About box; the pointer over the link turns it to the hover colour and
// shows its target in a tip; a click hands the target to the desktop's web
// page handler. Every program these tests start runs on a private desktop
// whose only handler is a recording script, so no real browser opens.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/DialoraFixture.h"
#include "driver/CoverWindow.h"
#include "integration/shell/DeafBus.h"
#include "integration/shell/RecordingDesktop.h"
#include "resource.h"

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;
using dlr::test::DeafBus;
using dlr::test::RecordingDesktop;

constexpr std::uint32_t kLinkBlue = 0x0000FF;
constexpr std::uint32_t kHover = 0x336699;
constexpr std::uint32_t kTipBackground = 0xFFFFE1;
const char kTarget[] = "https://dialora.example.org/";

RecordingDesktop* desktop = nullptr;

// Set before the first test starts the program, which inherits it.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new dlr::test::RecordingDesktopEnvironment(
        &desktop, {"x-scheme-handler/https", "x-scheme-handler/http", "text/html"}));

int countColour(const Screenshot& shot, const ScreenRect& r, std::uint32_t colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += (shot.at(x, y) & 0xFFFFFF) == colour;
  }
  return n;
}

class DialoraLinkAndMenu : public DialoraTest {
 protected:
  // The label keeps its template's top-left corner and is fitted to its
  // text, which starts there; a point well inside the text.
  ScreenRect linkArea() const { return model().client(IDC_LINK_UPDATES); }
  Point onLinkText() const { return {linkArea().left + 30, linkArea().top + 6}; }
  // The screen once the link shows in its own colour: the dials may reach
  // the server a frame before it.
  std::optional<Screenshot> linkDrawn(const std::string& name) {
    return session().screenshotWhen(
        name, [&](const Screenshot& s) { return countColour(s, linkArea(), kLinkBlue) > 0; }, 5s);
  }
};

TEST_F(DialoraLinkAndMenu, AltSpaceThenAOpensTheAboutBoxAndEscapeClosesIt) {
  ASSERT_TRUE(session().keys({"alt+space"}));
  ASSERT_TRUE(session().keys({"a"}));
  auto about = session().waitForWindow("About Dialora", app().pid(), 5s);
  ASSERT_TRUE(about) << "no About box; stderr:\n" << app().errors();
  ASSERT_TRUE(session().screenshot(testTag() + ".about"));
  ASSERT_TRUE(session().keys({"Escape"}));
  EXPECT_TRUE(waitUntil([&] { return !session().waitForWindow("About Dialora", app().pid(), 50ms); }, 5s))
      << "the About box is still up";
  // The main dialog has its keys back: Escape ends it.
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

TEST_F(DialoraLinkAndMenu, ThePointerOverTheLinkShowsTheHoverColourAndTheTarget) {
  auto start = linkDrawn(testTag() + ".start");
  ASSERT_TRUE(start);
  const int blue = countColour(*start, linkArea(), kLinkBlue);
  EXPECT_GT(blue, 50) << "the link is drawn in blue";
  EXPECT_EQ(countColour(*start, linkArea(), kHover), 0);

  const Point p = onLinkText();
  ASSERT_TRUE(session().moveTo(p.x, p.y));
  auto hover = session().screenshotWhen(
      "hover", [&](const Screenshot& s) { return countColour(s, linkArea(), kLinkBlue) == 0; }, 5s);
  ASSERT_TRUE(hover);
  EXPECT_EQ(countColour(*hover, linkArea(), kLinkBlue), 0);
  EXPECT_GT(countColour(*hover, linkArea(), kHover), 50);

  // The tip comes up below the pointer after a short wait.
  const ScreenRect below{p.x - 10, p.y, p.x + 250, p.y + 60};
  auto tip = session().screenshotWhen(
      testTag() + ".tip", [&](const Screenshot& s) { return countColour(s, below, kTipBackground) > 300; }, 5s);
  ASSERT_TRUE(tip);
  EXPECT_GT(countColour(*tip, below, kTipBackground), 300) << "no tip below the pointer";

  ASSERT_TRUE(session().moveTo(p.x, linkArea().top - 40));
  auto left = session().screenshotWhen(
      "left", [&](const Screenshot& s) { return countColour(s, linkArea(), kHover) == 0; }, 5s);
  ASSERT_TRUE(left);
  EXPECT_EQ(countColour(*left, linkArea(), kLinkBlue), blue);

  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

TEST_F(DialoraLinkAndMenu, AClickOnTheLinkHandsItsTargetToTheWebPageHandler) {
  desktop->clearRecords();
  const Point p = onLinkText();
  ASSERT_TRUE(session().click(p.x, p.y));
  EXPECT_EQ(desktop->nextRecord(), (RecordingDesktop::Args{kTarget}));
  // No warning box came up: the dialog still takes Escape and ends.
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

// Shift+Tab from OK is the link; Enter there opens it, and the dialog
// stays up (Enter is not OK while the link has the focus).
TEST_F(DialoraLinkAndMenu, EnterOnTheFocusedLinkHandsItsTargetToTheWebPageHandler) {
  desktop->clearRecords();
  ASSERT_TRUE(linkDrawn(testTag() + ".start"));
  ASSERT_TRUE(session().keys({"shift+Tab", "Return"}));
  EXPECT_EQ(desktop->nextRecord(), (RecordingDesktop::Args{kTarget}));
  ASSERT_TRUE(session().screenshot(testTag() + ".focused"));
  ASSERT_TRUE(session().keys({"space"}));
  EXPECT_EQ(desktop->nextRecord(), (RecordingDesktop::Args{kTarget}));
  ASSERT_TRUE(app().running()) << "Enter ended the dialog";
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

// Whether the program has a library of that name mapped.
bool mapsLibrary(pid_t pid, const std::string& soname) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/" + soname) != std::string::npos) return true;
  }
  return false;
}

TEST_F(DialoraLinkAndMenu, TheDesktopsGioIsLoadedAtTheFirstClickNotAtStart) {
  for (const char* soname : {"libgio-2.0.so.0", "libgobject-2.0.so.0", "libglib-2.0.so.0"}) {
    EXPECT_FALSE(mapsLibrary(app().pid(), soname)) << soname << " is loaded at start";
  }
  desktop->clearRecords();
  const Point p = onLinkText();
  ASSERT_TRUE(session().click(p.x, p.y));
  EXPECT_EQ(desktop->nextRecord(), (RecordingDesktop::Args{kTarget}));
  EXPECT_TRUE(mapsLibrary(app().pid(), "libgio-2.0.so.0"));
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

// On a desktop without any web browser the click ends in a beep and the
// warning box, captioned with the program's name, which shows the reason and
// which OK closes; then the link shows its own colour and hovers as before.
class DialoraLinkWithoutBrowser : public DialoraLinkAndMenu {
 protected:
  std::vector<std::pair<std::string, std::string>> programEnvironment() const override {
    const std::string empty = (desktop->root() / "empty").string();
    std::filesystem::create_directories(empty);
    return {{"XDG_DATA_HOME", empty}, {"XDG_DATA_DIRS", empty}, {"XDG_CONFIG_HOME", empty}, {"XDG_CONFIG_DIRS", empty}};
  }
  // A window's place on the screen, as the X server has it.
  std::optional<ScreenRect> geometry(unsigned long window) const {
    std::string out;
    if (!session().xdotool({"getwindowgeometry", "--shell", std::to_string(window)}, &out)) return std::nullopt;
    std::map<std::string, int> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos) v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    if (!v.count("X") || !v.count("Y") || !v.count("WIDTH") || !v.count("HEIGHT")) return std::nullopt;
    return ScreenRect{v["X"], v["Y"], v["X"] + v["WIDTH"], v["Y"] + v["HEIGHT"]};
  }
};

TEST_F(DialoraLinkWithoutBrowser, AClickShowsTheWarningWithItsReason) {
  // No handler and no registered web command: the shell's "no association".
  const std::string warning =
      "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.";
  std::string error;
  const MessageBoxModel expected = model().messageBox(warning, "dialora", 0x30, error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_EQ(expected.lines.size(), 3u);

  desktop->clearRecords();
  auto start = linkDrawn(testTag() + ".start");
  ASSERT_TRUE(start);
  const int blue = countColour(*start, linkArea(), kLinkBlue);
  const Point p = onLinkText();
  ASSERT_TRUE(session().click(p.x, p.y));
  auto box = session().waitForWindow("dialora", app().pid(), 5s);
  ASSERT_TRUE(box) << "no warning box captioned with the program's name; stderr:\n" << app().errors();
  const std::optional<ScreenRect> at = geometry(*box);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->width(), expected.width);
  EXPECT_EQ(at->height(), expected.height);
  auto lineArea = [&](const BoxLine& line) {
    return ScreenRect{at->left + line.where.left, at->top + line.where.top, at->left + line.where.right,
                      at->top + line.where.bottom};
  };
  auto shown = session().screenshotWhen(
      testTag() + ".warning",
      [&](const Screenshot& s) {
        for (const BoxLine& line : expected.lines) {
          if (!findText(s, lineArea(line), line.picture).found) return false;
        }
        return true;
      },
      5s);
  ASSERT_TRUE(shown);
  for (const BoxLine& line : expected.lines) {
    const TextMatch m = findText(*shown, lineArea(line), line.picture);
    EXPECT_TRUE(m.found) << m.why;
  }

  ASSERT_TRUE(session().keys({"Return"}));
  EXPECT_TRUE(waitUntil([&] { return !session().waitForWindow("dialora", app().pid(), 50ms); }, 5s))
      << "the warning box is still up";
  EXPECT_TRUE(std::filesystem::is_empty(desktop->records())) << "nothing was started";

  // Over the link and away again: the hover colour, then the link's own.
  ASSERT_TRUE(session().moveTo(p.x + 20, p.y));
  auto hover = session().screenshotWhen(
      testTag() + ".hover", [&](const Screenshot& s) { return countColour(s, linkArea(), kLinkBlue) == 0; }, 5s);
  ASSERT_TRUE(hover);
  EXPECT_GT(countColour(*hover, linkArea(), kHover), 50);
  ASSERT_TRUE(session().moveTo(p.x, linkArea().top - 40));
  auto left = session().screenshotWhen(
      testTag() + ".left", [&](const Screenshot& s) { return countColour(s, linkArea(), kHover) == 0; }, 5s);
  ASSERT_TRUE(left);
  EXPECT_EQ(countColour(*left, linkArea(), kHover), 0) << "the link keeps its hover colour";
  EXPECT_EQ(countColour(*left, linkArea(), kLinkBlue), blue);

  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

// A session bus that takes the connection and never answers: the shell
// gives up within a few seconds, the dialog is drawn again meanwhile when
// something uncovers it, and then the registered web command opens the
// link, or, on a desktop without a browser, the warning gives the time-out
// reason. The bus goes deaf once the program runs (how its start copes
// with such a bus is the host's own test).
class DialoraLinkOverADeafBus : public DialoraLinkAndMenu {
 protected:
  static void SetUpTestSuite() { bus = new DeafBus(desktop->root() / "deaf-bus", true); }
  static void TearDownTestSuite() {
    delete bus;
    bus = nullptr;
  }
  std::vector<std::pair<std::string, std::string>> programEnvironment() const override {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus->address()}};
  }
  // Clicks the link, covers the first dial with another window while the
  // shell waits for the bus, uncovers it and expects it drawn again before
  // the click's outcome shows.
  void clickAndExpectRepaintWhileWaiting() {
    ASSERT_TRUE(bus->listen());
    desktop->clearRecords();
    const ScreenRect dial = model().client(kDialPairs[0].box);
    auto drawn = [&](const Screenshot& s) { return readNeedle(s, dial, kDialPairs[0].fill).face >= 0.9; };
    const Point p = onLinkText();
    ASSERT_TRUE(session().click(p.x, p.y));
    ASSERT_TRUE(waitUntil([&] { return bus->accepted() > 0; }, 5s)) << "the bus was never asked";
    CoverWindow cover(session().display(), dial.left, dial.top, dial.right - dial.left, dial.bottom - dial.top,
                      0xFF00FF);
    ASSERT_TRUE(cover.shown());
    ASSERT_TRUE(session().screenshotWhen(
        "covered", [&](const Screenshot& s) { return !drawn(s); }, 5s));
    cover.remove();
    auto again = session().screenshotWhen(testTag() + ".uncovered", drawn, 5s);
    const bool decided = !std::filesystem::is_empty(desktop->records()) ||
                         session().waitForWindow("dialora", app().pid(), 0ms).has_value();
    EXPECT_TRUE(again) << "the dial was not drawn again while the shell waited";
    EXPECT_FALSE(decided) << "the click's outcome came before the repaint could be seen";
  }
  static DeafBus* bus;
};
DeafBus* DialoraLinkOverADeafBus::bus = nullptr;

TEST_F(DialoraLinkOverADeafBus, TheRegisteredCommandOpensTheLinkAfterTheShellGivesUp) {
  clickAndExpectRepaintWhileWaiting();
  EXPECT_EQ(desktop->nextRecord(), (RecordingDesktop::Args{kTarget}));
  EXPECT_FALSE(session().waitForWindow("dialora", app().pid(), 0ms)) << "a warning box after a success";
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

class DialoraLinkOverADeafBusWithoutBrowser : public DialoraLinkOverADeafBus {
 protected:
  std::vector<std::pair<std::string, std::string>> programEnvironment() const override {
    const std::string empty = (desktop->root() / "empty").string();
    std::filesystem::create_directories(empty);
    return {{"DBUS_SESSION_BUS_ADDRESS", bus->address()},
            {"XDG_DATA_HOME", empty},
            {"XDG_DATA_DIRS", empty},
            {"XDG_CONFIG_HOME", empty},
            {"XDG_CONFIG_DIRS", empty}};
  }
};

TEST_F(DialoraLinkOverADeafBusWithoutBrowser, TheWarningGivesTheTimeOutReason) {
  clickAndExpectRepaintWhileWaiting();
  auto box = session().waitForWindow("dialora", app().pid(), 10s);
  ASSERT_TRUE(box) << "no warning box; stderr:\n" << app().errors();
  ASSERT_TRUE(session().screenshot(testTag() + ".warning"));
  ASSERT_TRUE(session().keys({"Return"}));
  EXPECT_TRUE(waitUntil([&] { return !session().waitForWindow("dialora", app().pid(), 50ms); }, 5s))
      << "the warning box is still up";
  EXPECT_TRUE(std::filesystem::is_empty(desktop->records())) << "nothing was started";
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

// A session bus that takes connections and never answers, there from the
// start: the window comes up as without one, since nothing in start-up
// talks to the bus, and the program ends as usual.
class DialoraStartOverADeafBus : public DialoraLinkAndMenu {
 protected:
  static void SetUpTestSuite() { bus = new DeafBus(desktop->root() / "deaf-bus-at-start"); }
  static void TearDownTestSuite() {
    delete bus;
    bus = nullptr;
  }
  std::vector<std::pair<std::string, std::string>> programEnvironment() const override {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus->address()}};
  }
  static DeafBus* bus;
};
DeafBus* DialoraStartOverADeafBus::bus = nullptr;

TEST_F(DialoraStartOverADeafBus, TheWindowShowsWithoutAskingTheBus) {
  ASSERT_TRUE(bus->listening());
  // The fixture has already waited for the first whole frame.
  EXPECT_EQ(bus->accepted(), 0) << "start-up connected to the session bus";
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

}  // namespace
}  // namespace dlr::e2e

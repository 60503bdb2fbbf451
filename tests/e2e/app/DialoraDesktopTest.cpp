// The real program among other windows, with and without a window manager
// (openbox, on a server of the test's own): the keyboard works again once
// the focus comes back, however it went and came; the window keeps its own
// size and tells the manager so, and a resize forced all the same leaves it
// drawn right and its buttons where they are drawn; the Menu key and
// Shift+F10 open the window menu where the manager takes Alt+Space; the
// manager's ping is answered. The host probe stands for another program.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <win32/user.h>
#include "app/DialoraFixture.h"
#include "driver/PagerClient.h"
#include "host/x11/PrivateServer.h"
#include "resource.h"

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kActiveCaption = 0x000080;
constexpr std::uint32_t kInactiveCaption = 0x808080;
constexpr std::uint32_t kFace = 0xC0C0C0;

// A screenshot on which cond holds, taken within 5 s (saved as <name>.png),
// or none.
std::optional<Screenshot> screenWhere(const XSession& session, const std::string& name,
                                      const std::function<bool(const Screenshot&)>& cond) {
  auto shot = session.screenshotWhen(name, cond, 5s);
  if (shot && !cond(*shot)) return std::nullopt;
  return shot;
}

std::optional<ScreenRect> geometryOf(const XSession& session, unsigned long window) {
  const auto g = session.windowGeometry(window);
  if (!g) return std::nullopt;
  return ScreenRect{g->x, g->y, g->x + g->width, g->y + g->height};
}

// The program on a server of the test's own, its resources at 96 dpi as the
// model lays the dialog out, with or without openbox, and another program
// (the host probe) in a corner the dialog leaves free.
class DialoraOnItsOwnServer : public DialoraTest {
 protected:
  virtual bool withWindowManager() const { return false; }

  void SetUp() override {
    server_ = startPrivateServer();
    ASSERT_TRUE(server_) << "cannot start a private Xvfb";
    const XSession own = XSession::onDisplay(server_->display);
    const std::string resources = own.outDir() + "/" + testTag() + ".Xresources";
    std::FILE* f = std::fopen(resources.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("Xft.dpi: 96\n", f);
    std::fclose(f);
    ASSERT_EQ(own.run({"xrdb", "-merge", resources}), 0);
    if (withWindowManager()) {
      wm_ = startWindowManager(own, testTag());
      ASSERT_TRUE(wm_) << "the window manager did not start";
    }
    DialoraTest::SetUp();
    if (HasFatalFailure()) return;
    window_ = session().waitForWindow("Dialora", app().pid(), 5s);
    ASSERT_TRUE(window_);
    other_ = session().start({DIALORA_HOST_PROBE, "20", "20"}, testTag() + ".other");
    ASSERT_TRUE(other_->started()) << other_->startError();
    otherWindow_ = session().waitForWindow("host_probe", other_->pid(), 10s);
    ASSERT_TRUE(otherWindow_) << other_->errors();
    // The other program took the focus as it came up: the dialog has it
    // back, as each test starts from.
    ASSERT_TRUE(focusIsOn(otherWindow()));
    ASSERT_TRUE(session().xdotool({withWindowManager() ? "windowactivate" : "windowfocus", windowId()}));
    ASSERT_TRUE(focusIsOn(window()));
    ASSERT_TRUE(captionTurns("start", kActiveCaption));
  }

  void TearDown() override {
    other_.reset();
    DialoraTest::TearDown();
    wm_.reset();
  }

  std::optional<XSession> openSession(std::string& error) const override {
    return XSession::onDisplay(server_->display);
  }

  unsigned long window() const { return *window_; }
  unsigned long otherWindow() const { return *otherWindow_; }
  std::string windowId() const { return std::to_string(*window_); }
  std::string otherWindowId() const { return std::to_string(*otherWindow_); }

  // A point of the caption away from its title and buttons.
  Point captionPoint() const { return {model().window().midX(), model().window().top + 8}; }
  // Screenshots until the caption shows that colour.
  bool captionTurns(const std::string& name, std::uint32_t colour) {
    const Point p = captionPoint();
    return screenWhere(session(), testTag() + "." + name,
                       [&](const Screenshot& s) { return (s.at(p.x, p.y) & 0xFFFFFF) == colour; })
        .has_value();
  }
  bool focusIsOn(unsigned long w) const {
    return waitUntil([&] { return session().focusedWindow() == w; }, 5s);
  }

  // The edit box's dial points there (the box itself keeps its caret,
  // which the text reading would see as ink).
  void expectEditDialAt(const std::string& name, int angle) {
    const DialPair& pair = kDialPairs[1];
    auto shot = screenWhere(session(), testTag() + "." + name,
                            [&](const Screenshot& s) { return needleAt(needle(s, pair), angle); });
    EXPECT_TRUE(shot) << "the dial did not turn to " << angle;
  }
  // Tab, Tab, Tab: from OK over Cancel and the first dial to the edit box,
  // which selects its text; "135" replaces it and the dial follows.
  void focusTheEditBoxAndType135() {
    ASSERT_TRUE(session().keys({"Tab", "Tab", "Tab"}));
    ASSERT_TRUE(type("135"));
    expectEditDialAt("typed", 135);
  }
  // The caret is still at the end of the text: two backspaces and two
  // digits make "1" and those digits.
  void typeAtTheCaret(const std::string& digits, const std::string& name) {
    ASSERT_TRUE(session().keys({"BackSpace", "BackSpace"}));
    ASSERT_TRUE(type(digits));
    expectEditDialAt(name, std::stoi("1" + digits));
  }

 private:
  std::unique_ptr<PrivateServer> server_;
  std::unique_ptr<ChildProcess> wm_;
  std::unique_ptr<ChildProcess> other_;
  std::optional<unsigned long> window_;
  std::optional<unsigned long> otherWindow_;
};

class DialoraUnderWindowManager : public DialoraOnItsOwnServer {
 protected:
  bool withWindowManager() const override { return true; }
};

// ---- focus ---------------------------------------------------------------

TEST_F(DialoraOnItsOwnServer, KeysWorkAgainWhenThePlainFocusComesBack) {
  ASSERT_TRUE(session().xdotool({"windowfocus", otherWindowId()}));
  ASSERT_TRUE(focusIsOn(otherWindow()));
  EXPECT_TRUE(captionTurns("away", kInactiveCaption));
  ASSERT_TRUE(session().xdotool({"windowfocus", windowId()}));
  ASSERT_TRUE(focusIsOn(window()));
  EXPECT_TRUE(captionTurns("back", kActiveCaption));
  // Tab moves, typing reaches the edit box, Esc ends the dialog.
  focusTheEditBoxAndType135();
  ASSERT_TRUE(session().xdotool({"windowfocus", otherWindowId()}));
  EXPECT_TRUE(captionTurns("away-again", kInactiveCaption));
  ASSERT_TRUE(session().xdotool({"windowfocus", windowId()}));
  EXPECT_TRUE(captionTurns("back-again", kActiveCaption));
  typeAtTheCaret("80", "typed-after");
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

TEST_F(DialoraUnderWindowManager, KeysWorkAgainWithTheFocusWhereItWasAfterEachWayBack) {
  focusTheEditBoxAndType135();

  struct Way {
    const char* name;
    std::vector<std::string> away;  // xdotool's arguments
    std::vector<std::string> back;
    const char* digits;
    bool visibleAway;
  };
  const std::vector<Way> ways{
      {"alt-tab", {"key", "alt+Tab"}, {"key", "alt+Tab"}, "80", true},
      {"activate", {"windowactivate", otherWindowId()}, {"windowactivate", windowId()}, "35", true},
      {"minimize", {"windowminimize", windowId()}, {"windowactivate", windowId()}, "80", false},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(session().xdotool(way.away));
    EXPECT_TRUE(waitUntil([&] { return session().focusedWindow() != window(); }, 5s)) << "the focus stayed";
    if (way.visibleAway) {
      EXPECT_TRUE(captionTurns(std::string(way.name) + ".away", kInactiveCaption));
    }
    ASSERT_TRUE(session().xdotool(way.back));
    ASSERT_TRUE(focusIsOn(window())) << "the focus did not come back";
    EXPECT_TRUE(captionTurns(std::string(way.name) + ".back", kActiveCaption));
    typeAtTheCaret(way.digits, std::string(way.name) + ".typed");
  }
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

// ---- size ----------------------------------------------------------------

// The dialog's own frame is drawn, and whatever the window has beyond it
// is face colour: no copy of the dialog anywhere.
// Points of the window beyond the dialog that are not its face colour.
int pointsBeyondNotFace(const Screenshot& shot, const ScreenRect& dialog, const ScreenRect& window) {
  int wrong = 0;
  for (int y = window.top; y < window.bottom; y += 7) {
    for (int x = window.left; x < window.right; x += 7) {
      const bool outside = x >= dialog.right || y >= dialog.bottom;
      if (outside && (shot.at(x, y) & 0xFFFFFF) != kFace) ++wrong;
    }
  }
  return wrong;
}

TEST_F(DialoraOnItsOwnServer, AForcedResizeLeavesTheDialogDrawnAtItsSizeAndItsButtonsWhereTheyAre) {
  const ScreenRect dialog = model().window();
  ASSERT_TRUE(session().xdotool({"windowsize", windowId(), "900", "800"}));
  ASSERT_TRUE(waitUntil(
      [&] {
        auto g = geometryOf(session(), window());
        return g && g->width() == 900;
      },
      5s));
  const ScreenRect grown{dialog.left, dialog.top, dialog.left + 900, dialog.top + 800};
  // Until the new size is presented the old picture shows there, tiled.
  auto shot = screenWhere(session(), testTag() + ".resized",
                          [&](const Screenshot& s) { return pointsBeyondNotFace(s, dialog, grown) == 0; });
  ASSERT_TRUE(shot) << "points beyond the dialog that are not its face colour";
  for (const DialPair& p : kDialPairs) EXPECT_TRUE(shows(*shot, p, p.startAngle, std::to_string(p.startAngle)));

  // As a maximize without a manager: to the corner and the screen's size.
  ASSERT_TRUE(session().xdotool({"windowmove", windowId(), "0", "0"}));
  ASSERT_TRUE(session().xdotool({"windowsize", windowId(), "1280", "1024"}));
  ASSERT_TRUE(waitUntil([&] { return geometryOf(session(), window()) == ScreenRect{0, 0, 1280, 1024}; }, 5s));
  const ScreenRect moved{0, 0, dialog.width(), dialog.height()};
  shot = screenWhere(session(), testTag() + ".maximized", [&](const Screenshot& s) {
    return pointsBeyondNotFace(s, moved, ScreenRect{0, 0, 1280, 1024}) == 0;
  });
  ASSERT_TRUE(shot) << "points beyond the dialog that are not its face colour";
  EXPECT_EQ(shot->at(moved.midX(), 8) & 0xFFFFFF, kActiveCaption) << "no caption at the corner";
  const ScreenRect ok = model().client(IDOK);
  ASSERT_TRUE(session().click(ok.midX() - dialog.left, ok.midY() - dialog.top));
  expectEndsWithStatusZero();
}

TEST_F(DialoraUnderWindowManager, TheWindowKeepsItsSizeAndTheManagerOffersNoResize) {
  const ScreenRect dialog = model().window();
  PagerClient x(session().display());
  ASSERT_TRUE(x.open());
  auto hints = x.sizeHints(window());
  ASSERT_TRUE(hints);
  EXPECT_EQ(hints->minW, dialog.width());
  EXPECT_EQ(hints->minH, dialog.height());
  EXPECT_EQ(hints->maxW, dialog.width());
  EXPECT_EQ(hints->maxH, dialog.height());
  std::set<std::string> actions;
  ASSERT_TRUE(waitUntil(
      [&] {
        actions = x.atomList(window(), "_NET_WM_ALLOWED_ACTIONS");
        return actions.count("_NET_WM_ACTION_MOVE") > 0;
      },
      5s))
      << "the manager sets no allowed actions";
  EXPECT_TRUE(actions.count("_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(actions.count("_NET_WM_ACTION_MINIMIZE"));
  for (const char* refused :
       {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_EQ(actions.count(refused), 0u) << refused;
  }

  // Asked all the same, the manager keeps it as it is, and so does the
  // program: drawn, and OK where it is drawn.
  x.requestMaximize(window());
  ASSERT_TRUE(session().xdotool({"windowsize", windowId(), "900", "800"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(geometryOf(session(), window()), dialog);
  EXPECT_EQ(x.atomList(window(), "_NET_WM_STATE").count("_NET_WM_STATE_MAXIMIZED_VERT"), 0u);
  auto shot = session().screenshot(testTag() + ".asked");
  ASSERT_TRUE(shot);
  for (const DialPair& p : kDialPairs) EXPECT_TRUE(shows(*shot, p, p.startAngle, std::to_string(p.startAngle)));
  EXPECT_NE(shot->at(dialog.right + 5, dialog.top + 8) & 0xFFFFFF, kActiveCaption) << "a copy beside the dialog";
  const ScreenRect ok = model().client(IDOK);
  ASSERT_TRUE(session().click(ok.midX(), ok.midY()));
  expectEndsWithStatusZero();
}

// ---- window menu and ping ------------------------------------------------

TEST_F(DialoraUnderWindowManager, TheMenuKeyAndShiftF10OpenTheWindowMenuAndReachAbout) {
  for (const char* key : {"Menu", "shift+F10"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(session().keys({key}));
    // Below the caption's icon, its first item lit.
    const ScreenRect dialog = model().window();
    auto menu = screenWhere(session(), testTag() + "." + key, [&](const Screenshot& s) {
      return (s.at(dialog.left + 20, dialog.top + 32) & 0xFFFFFF) == kActiveCaption;
    });
    EXPECT_TRUE(menu) << "no window menu at the caption's icon";
    ASSERT_TRUE(session().keys({"a"}));
    auto about = session().waitForWindow("About Dialora", app().pid(), 5s);
    ASSERT_TRUE(about) << "no About box; stderr:\n" << app().errors();
    ASSERT_TRUE(session().keys({"Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !session().waitForWindow("About Dialora", app().pid(), 50ms); }, 5s));
    ASSERT_TRUE(focusIsOn(window()));
  }
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

TEST_F(DialoraUnderWindowManager, ThePingOfTheManagerIsAnswered) {
  PagerClient x(session().display());
  ASSERT_TRUE(x.open());
  EXPECT_TRUE(x.atomList(window(), "WM_PROTOCOLS").count("_NET_WM_PING"));
  EXPECT_TRUE(x.pingAnswered(window(), 4242, 5s));
  // Also while a modal box runs its own loop.
  ASSERT_TRUE(session().keys({"Menu", "a"}));
  ASSERT_TRUE(session().waitForWindow("About Dialora", app().pid(), 5s));
  EXPECT_TRUE(x.pingAnswered(window(), 4343, 5s));
  ASSERT_TRUE(session().keys({"Escape"}));
  ASSERT_TRUE(waitUntil([&] { return !session().waitForWindow("About Dialora", app().pid(), 50ms); }, 5s));
  ASSERT_TRUE(session().keys({"Escape"}));
  expectEndsWithStatusZero();
}

}  // namespace
}  // namespace dlr::e2e

// The program starts centred with its three dials at their start angles and
// texts, every way of closing the dialog ends it with status 0, and without
// a display or without any font it says so and fails.
#include <fstream>

#include <win32/user.h>
#include "app/DialoraFixture.h"
#include "resource.h"

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(DialoraTest, ShowsCentredWithTheStartAnglesAndOkEndsIt) {
  const ScreenRect& w = model().window();
  // Centred on the screen (an odd remainder may go either way).
  EXPECT_LE(std::abs(w.left - (kScreenWidth - w.right)), 1) << "left " << w.left << ", right " << w.right;
  EXPECT_LE(std::abs(w.top - (kScreenHeight - w.bottom)), 1) << "top " << w.top << ", bottom " << w.bottom;

  for (const DialPair& p : kDialPairs) {
    ASSERT_TRUE(expectShown("start", p, p.startAngle, std::to_string(p.startAngle)));
  }

  const ScreenRect ok = model().client(IDOK);
  ASSERT_TRUE(session().click(ok.midX(), ok.midY()));
  expectEndsWithStatusZero();
}

struct Ending {
  const char* name;
  enum Kind { Click, Key, CloseRequest, Destroy } kind;
  int control;      // for Click
  const char* key;  // for Key
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class DialoraEnding : public DialoraTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(DialoraEnding, EndsTheProgramWithStatusZero) {
  const Ending& e = GetParam();
  switch (e.kind) {
    case Ending::Click: {
      const ScreenRect r = model().client(e.control);
      ASSERT_TRUE(session().click(r.midX(), r.midY()));
      break;
    }
    case Ending::Key:
      ASSERT_TRUE(session().keys({e.key}));
      break;
    case Ending::CloseRequest: {
      auto window = session().waitForWindow("Dialora", app().pid(), 2s);
      ASSERT_TRUE(window);
      ASSERT_TRUE(session().requestClose(*window));
      break;
    }
    case Ending::Destroy: {
      // Another client destroys the window under the program's feet.
      auto window = session().waitForWindow("Dialora", app().pid(), 2s);
      ASSERT_TRUE(window);
      ASSERT_TRUE(session().xdotool({"windowclose", std::to_string(*window)}));
      break;
    }
  }
  expectEndsWithStatusZero();
}

INSTANTIATE_TEST_SUITE_P(Ways, DialoraEnding,
                         ::testing::Values(Ending{"Cancel", Ending::Click, IDCANCEL, nullptr},
                                           Ending{"Escape", Ending::Key, 0, "Escape"},
                                           // Focus starts on OK, the default button.
                                           Ending{"Enter", Ending::Key, 0, "Return"},
                                           Ending{"DesktopClose", Ending::CloseRequest, 0, nullptr},
                                           Ending{"WindowDestroyed", Ending::Destroy, 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialoraWithoutDisplay, SaysSoInOneLineAndExitsWithOne) {
  std::string outDir = ".";
  if (const char* d = std::getenv("DIALORA_E2E_OUT"); d && *d) outDir = d;
  SpawnOptions o;
  o.argv = {DIALORA_EXE};
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  o.stdoutPath = outDir + "/no-display.out";
  o.stderrPath = outDir + "/no-display.err";
  ChildProcess app(o);
  ASSERT_TRUE(app.started()) << app.startError();
  ASSERT_TRUE(app.waitExit(10s)) << "dialora still runs without a display";
  EXPECT_TRUE(app.exitedNormally());
  EXPECT_EQ(app.exitCode(), 1);
  const std::string said = app.output() + app.errors();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line:\n" << said;
  EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
  EXPECT_NE(said.find("WAYLAND_DISPLAY"), std::string::npos) << said;
}

// The desktop's own font configuration, not the tests' pinned one: the
// program starts and ends cleanly with it too (under the sanitizers, what
// fontconfig set up for it is released).
TEST(DialoraWithTheDesktopsFonts, StartsAndEndsWithStatusZero) {
  std::string error;
  std::optional<XSession> session = XSession::fromEnvironment(error);
  ASSERT_TRUE(session) << error;
  std::unique_ptr<ChildProcess> app = session->start({DIALORA_EXE}, "desktop-fonts", {}, {"FONTCONFIG_FILE"});
  ASSERT_TRUE(app->started()) << app->startError();
  ASSERT_TRUE(session->waitForWindow("Dialora", app->pid(), 20s)) << "no window; stderr:\n" << app->errors();
  ASSERT_TRUE(session->keys({"Escape"}));
  ASSERT_TRUE(app->waitExit(20s)) << "dialora did not end";
  EXPECT_TRUE(app->exitedNormally()) << app->errors();
  EXPECT_EQ(app->exitCode(), 0) << app->errors();
}

// fontconfig with a configuration that names no font folder finds no font.
TEST(DialoraWithoutFonts, NamesThePackageToInstallInOneLineAndExitsWithOne) {
  std::string error;
  std::optional<XSession> session = XSession::fromEnvironment(error);
  ASSERT_TRUE(session) << error;
  std::string outDir = ".";
  if (const char* d = std::getenv("DIALORA_E2E_OUT"); d && *d) outDir = d;
  const std::string config = outDir + "/no-fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig></fontconfig>\n";
  std::unique_ptr<ChildProcess> app = session->start({DIALORA_EXE}, "no-fonts", {{"FONTCONFIG_FILE", config}});
  ASSERT_TRUE(app->started()) << app->startError();
  ASSERT_TRUE(app->waitExit(10s)) << "dialora still runs without fonts";
  EXPECT_TRUE(app->exitedNormally());
  EXPECT_EQ(app->exitCode(), 1);
  const std::string said = app->output() + app->errors();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line:\n" << said;
  EXPECT_NE(said.find("no usable font"), std::string::npos) << said;
  EXPECT_NE(said.find("fonts-dejavu-core"), std::string::npos) << said;
}

}  // namespace
}  // namespace dlr::e2e

// The desktop's scale: with `Xft.dpi` in the X resource database (what GTK
// and Qt read and every desktop's scale setting writes) the program's main
// dialog grows by that dpi over 96, measured on its real window.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/TestSupport.h"
#include "driver/XSession.h"

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

struct WindowSize {
  int width = 0;
  int height = 0;
};

class DesktopScale : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
    // The server is shared: what the test changes is put back afterwards.
    ASSERT_EQ(session_->run({"xrdb", "-query"}, &saved_), 0) << "xrdb (x11-xserver-utils) is needed";
    saved_ok_ = true;
  }
  void TearDown() override {
    if (!session_ || !saved_ok_) return;
    if (saved_.empty()) {
      EXPECT_EQ(session_->run({"xrdb", "-remove"}), 0);
    } else {
      EXPECT_TRUE(load(saved_, "-load"));
    }
  }
  // Puts `text` into the resource database (xrdb -merge or -load).
  bool load(const std::string& text, const char* how) const {
    const std::string file = session_->outDir() + "/" + testTag() + ".Xresources";
    std::ofstream(file) << text;
    return session_->run({"xrdb", "-nocpp", how, file}) == 0;
  }
  // Starts the program, takes the size of its window and ends it.
  std::optional<WindowSize> windowOfAStart(const std::string& tag) const {
    auto app = session_->start({DIALORA_EXE}, testTag() + "." + tag);
    if (!app->started()) return std::nullopt;
    const auto window = session_->waitForWindow("Dialora", app->pid(), 15s);
    if (!window) {
      ADD_FAILURE() << "no window titled Dialora (" << tag << "); stderr:\n" << app->errors();
      return std::nullopt;
    }
    std::string out;
    if (!session_->xdotool({"getwindowgeometry", "--shell", std::to_string(*window)}, &out)) return std::nullopt;
    WindowSize size;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      std::sscanf(line.c_str(), "WIDTH=%d", &size.width);
      std::sscanf(line.c_str(), "HEIGHT=%d", &size.height);
    }
    app->kill();
    return size;
  }

  std::optional<XSession> session_;
  std::string saved_;
  bool saved_ok_ = false;
};

TEST_F(DesktopScale, XftDpiScalesTheMainDialogAtTheNextStart) {
  ASSERT_EQ(session_->run({"xrdb", "-remove"}), 0);
  const auto base = windowOfAStart("96dpi");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->width, 548);
  EXPECT_EQ(base->height, 598);
  struct Case {
    const char* resources;
    double factor;
  };
  const Case cases[] = {
      {"Xft.dpi: 192\n", 2.0},
      {"Xft.dpi: 144\n", 1.5},
      // Other resources beside it change nothing.
      {"Xft.antialias: 1\nXft.dpi:\t120\nXcursor.size: 24\n", 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources);
    ASSERT_TRUE(load(c.resources, "-load"));
    const auto scaled = windowOfAStart("scaled");
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->width, base->width * c.factor, 3.0);
    EXPECT_NEAR(scaled->height, base->height * c.factor, 3.0);
  }
}

}  // namespace
}  // namespace dlr::e2e

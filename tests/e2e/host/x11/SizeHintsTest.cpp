// A surface of fixed size under a window manager (openbox, on a server of
// the test's own): its hints hold it at its size, and when the program
// itself resizes it the hints follow, so the manager lets the new size
// through and still offers no resize.
#include "ProbePicture.h"
#include "driver/PagerClient.h"
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <string>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

TEST(SizeHints, FollowTheProgramsOwnResizeAndTheManagerOffersNoResize) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  auto wm = startWindowManager(session, testTag());
  ASSERT_TRUE(wm) << "the window manager did not start";
  auto probe = session.start({DIALORA_HOST_PROBE, "100", "80"}, testTag());
  ASSERT_TRUE(probe->started()) << probe->startError();
  auto window = session.waitForWindow("host_probe", probe->pid(), 10s);
  ASSERT_TRUE(window) << probe->errors();
  PagerClient x(session.display());
  ASSERT_TRUE(x.open());

  auto fixedAt = [&](int w, int h) {
    auto hints = x.sizeHints(*window);
    return hints && hints->minW == w && hints->maxW == w && hints->minH == h && hints->maxH == h;
  };
  auto offersResize = [&] {
    const auto allowed = x.atomList(*window, "_NET_WM_ALLOWED_ACTIONS");
    return allowed.count("_NET_WM_ACTION_RESIZE") + allowed.count("_NET_WM_ACTION_MAXIMIZE_HORZ") > 0;
  };
  EXPECT_TRUE(fixedAt(probe::kWidth, probe::kHeight));
  ASSERT_TRUE(
      waitUntil([&] { return x.atomList(*window, "_NET_WM_ALLOWED_ACTIONS").count("_NET_WM_ACTION_MOVE"); }, 5s));
  EXPECT_FALSE(offersResize());

  ASSERT_TRUE(waitUntil([&] { return session.focusedWindow() == *window; }, 5s));
  ASSERT_TRUE(session.keys({"s"}));
  const int w = probe::kWidth + 40;
  const int h = probe::kHeight + 20;
  EXPECT_TRUE(waitUntil([&] { return probe->output().find("sized " + std::to_string(w)) != std::string::npos; }, 5s));
  EXPECT_TRUE(waitUntil([&] { return fixedAt(w, h); }, 5s)) << "the hints kept the old size";
  std::string geometry;
  EXPECT_TRUE(waitUntil(
      [&] {
        return session.xdotool({"getwindowgeometry", std::to_string(*window)}, &geometry) &&
               geometry.find(std::to_string(w) + "x" + std::to_string(h)) != std::string::npos;
      },
      5s))
      << "the manager held the window to its old size:\n"
      << geometry;
  EXPECT_FALSE(offersResize());
  // Its own size is no news to the program.
  EXPECT_EQ(probe->output().find("desktop resized"), std::string::npos) << probe->output();
  ASSERT_TRUE(session.keys({"Escape"}));
  EXPECT_TRUE(probe->waitExit(5s));
}

}  // namespace
}  // namespace dlr::e2e

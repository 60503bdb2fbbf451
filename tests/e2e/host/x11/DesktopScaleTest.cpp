// The desktop's scale as the host reports it, from a real server's resource
// database and screen (on a server of the test's own: resources are set).
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

struct ScaleCase {
  const char* name;
  const char* resources;  // for xrdb, or null for none
  std::vector<std::pair<std::string, std::string>> env;
  int dpi;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class DesktopScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DesktopScale, ReportsTheDesktopsResolution) {
  const ScaleCase& c = GetParam();
  auto server = startPrivateServer();  // 1280 x 1024 px on 325 x 260 mm: 100 dpi
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  if (c.resources) {
    const std::string file = session.outDir() + "/" + testTag() + ".Xresources";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(c.resources, f);
    std::fclose(f);
    ASSERT_EQ(session.run({"xrdb", "-merge", file}), 0);
  }
  auto probe = session.start({DIALORA_HOST_PROBE}, testTag(), c.env, {"GDK_SCALE"});
  ASSERT_TRUE(probe->started()) << probe->startError();
  ASSERT_TRUE(waitUntil([&] { return probe->output().find("ready ") != std::string::npos; }, 10s)) << probe->errors();
  EXPECT_NE(probe->output().find(" dpi " + std::to_string(c.dpi) + " "), std::string::npos) << probe->output();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DesktopScale,
    ::testing::Values(ScaleCase{"ScreenSize", nullptr, {}, 100},
                      ScaleCase{"XftDpi", "Xft.dpi: 144\nXft.antialias: 1\n", {}, 144},
                      ScaleCase{"ScaleFactorTimesXftDpi", "Xft.dpi: 96\n", {{"GDK_SCALE", "2"}}, 192},
                      ScaleCase{"ScaleFactorTimesHigherXftDpi", "Xft.dpi: 120\n", {{"GDK_SCALE", "2"}}, 240},
                      ScaleCase{"ScaleFactorAlone", "Xft.antialias: 1\n", {{"GDK_SCALE", "2"}}, 192}));

// A desktop with a large resource database (8 MiB of other programs'
// settings) starts as quickly as any: only the lines that can name Xft.dpi
// are parsed.
TEST(DesktopScaleLargeDatabase, FindsXftDpiWithoutParsingTheRest) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server) << "cannot start a private Xvfb";
  const XSession session = XSession::onDisplay(server->display);
  const std::string file = session.outDir() + "/" + testTag() + ".Xresources";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_TRUE(f);
  for (long size = 0, i = 0; size < 8L << 20; ++i) {
    size += std::fprintf(f, "someprogram.panel%06ld.setting: the value of setting %ld\n", i, i);
    if (i == 1000) std::fputs("Xft.dpi: 144\n", f);
  }
  std::fputs("Xft*dpi: 120\n", f);  // the more specific line above wins
  std::fclose(f);
  ASSERT_EQ(session.run({DIALORA_ADVERSARY, "resources", file}), 0);
  auto probe = session.start({DIALORA_HOST_PROBE}, testTag(), {}, {"GDK_SCALE"});
  ASSERT_TRUE(probe->started()) << probe->startError();
  ASSERT_TRUE(waitUntil([&] { return probe->output().find("ready ") != std::string::npos; }, 10s))
      << "no window within 10 s: " << probe->errors();
  EXPECT_NE(probe->output().find(" dpi 144 "), std::string::npos) << probe->output();
}

}  // namespace
}  // namespace dlr::e2e

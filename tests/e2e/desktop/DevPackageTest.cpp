// The developer package as a user meets it: `cmake --install` into a fresh
// prefix, the installed headers on their own, the example project
// (examples/compass) configured and built against that prefix alone, its
// own headless test run, and the compass itself on the X server: its dial
// shows and Esc ends it with status 0. The pkg-config file links the same
// program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/TestSupport.h"
#include "driver/XSession.h"

namespace dlr::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class DevPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
    std::string pattern = (fs::path(session_->outDir()) / "dev-prefix.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    prefix_ = work_ / "prefix";
  }
  void TearDown() override {
    app_.reset();
    std::error_code ignored;
    if (!work_.empty() && !HasFailure()) fs::remove_all(work_, ignored);
  }
  int run(std::vector<std::string> argv, std::string* output, std::chrono::milliseconds timeout = 120s) const {
    return session_->run(std::move(argv), output, timeout);
  }
  // The same with what it writes to stderr in `output` too, as compilers
  // and build tools report there.
  int shell(const std::vector<std::string>& argv, std::string* output, std::chrono::milliseconds timeout = 120s) const {
    std::string line = "exec";
    for (const std::string& arg : argv) line += " " + quoted(arg);
    return run({"sh", "-c", line + " 2>&1"}, output, timeout);
  }
  static std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
  fs::path include() const { return prefix_ / "include" / "dialora"; }

  std::optional<XSession> session_;
  fs::path work_;
  fs::path prefix_;
  std::unique_ptr<ChildProcess> app_;
};

TEST_F(DevPackage, TheExampleBuildsOnTheInstalledPackageAloneAndRuns) {
  std::string out;
  ASSERT_EQ(shell({DIALORA_CMAKE, "--install", DIALORA_BUILD_DIR, "--prefix", prefix_.string()}, &out), 0) << out;
  for (const char* file :
       {DIALORA_DEV_LIBDIR "/cmake/Dialora/DialoraConfig.cmake",
        DIALORA_DEV_LIBDIR "/cmake/Dialora/DialoraConfigVersion.cmake", DIALORA_DEV_LIBDIR "/pkgconfig/dialora.pc",
        "include/dialora/windows.h", "include/dialora/afxwin.h", "include/dialora/controls/anglebox/AngleBox.h",
        "share/doc/dialora-dev/copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
  }

  // Nothing internal: every installed header compiles on its own with the
  // installed include path (one source each), and none names the layer's
  // internals.
  const fs::path sources = work_ / "headers";
  fs::create_directories(sources);
  std::vector<std::string> compile = {DIALORA_CXX,
                                      "-std=c++20",
                                      "-fsyntax-only",
                                      "-Werror",
                                      "-Wall",
                                      "-I" + include().string(),
                                      "-I" + (include() / "controls").string()};
  int headers = 0;
  for (const auto& entry : fs::recursive_directory_iterator(prefix_ / "include")) {
    if (!entry.is_regular_file()) continue;
    const std::string text = slurp(entry.path());
    EXPECT_EQ(text.find("dlr/"), std::string::npos) << entry.path() << " names an internal header";
    EXPECT_EQ(entry.path().string().find("/dlr/"), std::string::npos) << entry.path();
    const fs::path source = sources / (std::to_string(++headers) + ".cpp");
    std::ofstream(source) << "#include \"" << entry.path().string() << "\"\n";
    compile.push_back(source.string());
  }
  EXPECT_GT(headers, 30);
  EXPECT_EQ(shell(compile, &out, 300s), 0) << out;
  // The resource header agrees with the interface's: both in one source.
  const fs::path both = work_ / "both.cpp";
  std::ofstream(both) << "#include <windows.h>\n#include <winres.h>\n#include <afxwin.h>\n";
  EXPECT_EQ(
      shell({DIALORA_CXX, "-std=c++20", "-fsyntax-only", "-Werror", "-I" + include().string(), both.string()}, &out), 0)
      << out;

  // Same-major versions are compatible: a request for 1.0 finds this 1.x, one
  // for another major version does not.
  const std::vector<std::pair<std::string, bool>> requests = {
      {"1.0", true}, {"1", true}, {"2.0", false}, {"0.9", false}};
  for (const auto& [version, found] : requests) {
    const fs::path project = work_ / ("version-" + version);
    fs::create_directories(project);
    std::ofstream(project / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.20)\nproject(V LANGUAGES CXX)\n"
                                              << "find_package(Dialora " << version << " REQUIRED)\n";
    EXPECT_EQ(shell({DIALORA_CMAKE, "-S", project.string(), "-B", (project / "build").string(),
                     "-DCMAKE_PREFIX_PATH=" + prefix_.string(), "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"},
                    &out) == 0,
              found)
        << "find_package(Dialora " << version << "):\n"
        << out;
  }

  // The example, configured with the prefix as its only way to the package.
  const fs::path build = work_ / "compass";
  ASSERT_EQ(shell({DIALORA_CMAKE, "-S", DIALORA_EXAMPLE_DIR, "-B", build.string(), "-G", "Ninja",
                   "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_COMPILER=" DIALORA_CXX,
                   "-DCMAKE_PREFIX_PATH=" + prefix_.string(), "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF"},
                  &out),
            0)
      << out;
  ASSERT_EQ(shell({DIALORA_CMAKE, "--build", build.string()}, &out, 300s), 0) << out;
  // Its own test, on the in-memory screen.
  EXPECT_EQ(shell({DIALORA_CTEST, "--test-dir", build.string(), "--output-on-failure", "--no-tests=error"}, &out), 0)
      << out;

  // The compass on the X server; its Windows directory is the installed
  // program's, as the Debian package's dependency gives it.
  app_ = session_->start({(build / "compass").string()}, testTag(),
                         {{"DIALORA_WINDIR", (prefix_ / "share" / "dialora" / "windows").string()}});
  ASSERT_TRUE(app_->started()) << app_->startError();
  const auto window = session_->waitForWindow("Compass", app_->pid(), 15s);
  ASSERT_TRUE(window) << "no window titled Compass; stderr:\n" << app_->errors();
  const auto geometry = session_->windowGeometry(*window);
  ASSERT_TRUE(geometry);
  // The dial's disc has the active caption's colour: many such pixels below
  // the caption, where only the dial has them.
  auto discPixels = [&](const Screenshot& shot) {
    int n = 0;
    for (int y = geometry->y + 30; y < geometry->y + geometry->height; ++y) {
      for (int x = geometry->x; x < geometry->x + geometry->width; ++x) n += (shot.at(x, y) & 0xFFFFFF) == 0x000080;
    }
    return n;
  };
  const auto shot = session_->screenshotWhen(
      "dev_package_compass", [&](const Screenshot& s) { return discPixels(s) > 2000; }, 5s);
  ASSERT_TRUE(shot);
  EXPECT_GT(discPixels(*shot), 2000) << "the dial does not show";
  ASSERT_TRUE(session_->keys({"Escape"}));
  ASSERT_TRUE(app_->waitExit(10s)) << "Esc did not end the compass";
  EXPECT_TRUE(app_->exitedNormally());
  EXPECT_EQ(app_->exitCode(), 0) << app_->errors();

  // pkg-config's flags link the same program, its resources compiled and
  // embedded by hand as the README tells pkg-config users.
  std::string flags;
  ASSERT_EQ(run({"env", "PKG_CONFIG_PATH=" + (prefix_ / DIALORA_DEV_LIBDIR / "pkgconfig").string(), "pkg-config",
                 "--cflags", "--libs", "dialora"},
                &flags),
            0);
  EXPECT_NE(flags.find("-ldialora"), std::string::npos) << flags;
  const fs::path res = work_ / "compass.res";
  const fs::path resSource = work_ / "compass_res.cpp";
  ASSERT_EQ(shell({DIALORA_LLVM_RC, "/C", "1252", "/I", include().string(), "/FO", res.string(), "--",
                   std::string(DIALORA_EXAMPLE_DIR) + "/compass.rc"},
                  &out),
            0)
      << out;
  ASSERT_EQ(shell({DIALORA_CMAKE, "-DRES=" + res.string(), "-DOUT=" + resSource.string(), "-P",
                   (prefix_ / DIALORA_DEV_LIBDIR / "cmake" / "Dialora" / "EmbedResources.cmake").string()},
                  &out),
            0)
      << out;
  const std::string link = quoted(DIALORA_CXX) + " -o " + quoted((work_ / "compass-pc").string()) + " " +
                           quoted(std::string(DIALORA_EXAMPLE_DIR) + "/CompassApp.cpp") + " " +
                           quoted(resSource.string()) + " " + flags + " 2>&1";
  EXPECT_EQ(run({"sh", "-c", link}, &out, 300s), 0) << out;
  EXPECT_TRUE(fs::is_regular_file(work_ / "compass-pc"));
}

}  // namespace
}  // namespace dlr::e2e

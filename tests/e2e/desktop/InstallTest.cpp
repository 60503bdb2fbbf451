// Installing the program: `cmake --install` into a fresh prefix, the files a
// desktop reads checked by the desktop's own tools, and the installed
// program started by its menu entry's command.
#include <gtest/gtest.h>
#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/TestSupport.h"
#include "driver/XSession.h"

namespace dlr::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAppId = "org.example.dialora";

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The value of a key of a desktop entry's main group; empty when absent.
std::string entryValue(const std::string& entry, const std::string& key) {
  std::istringstream in(entry);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// Width and height from a PNG's header; nothing when it is not a PNG.
std::optional<std::pair<int, int>> pngSize(const fs::path& path) {
  const std::string bytes = slurp(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int>(v);
  };
  return std::make_pair(be32(16), be32(20));
}

class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = XSession::fromEnvironment(error);
    ASSERT_TRUE(session_) << error;
    std::string pattern = (fs::path(session_->outDir()) / "prefix.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    prefix_ = pattern;
  }
  void TearDown() override {
    app_.reset();
    std::error_code ignored;
    if (!prefix_.empty()) fs::remove_all(prefix_, ignored);
  }
  // Runs a tool to its end; its status, with what it printed in `output`.
  int run(std::vector<std::string> argv, std::string* output) const {
    return session_->run(std::move(argv), output, 60000ms);
  }

  std::optional<XSession> session_;
  fs::path prefix_;
  std::unique_ptr<ChildProcess> app_;
};

TEST_F(InstalledProgram, FilesPassTheDesktopsChecksAndTheEntryStartsTheProgram) {
  std::string out;
  ASSERT_EQ(run({DIALORA_CMAKE, "--install", DIALORA_BUILD_DIR, "--prefix", prefix_.string()}, &out), 0) << out;

  const fs::path share = prefix_ / "share";
  const fs::path entry = share / "applications" / (std::string(kAppId) + ".desktop");
  const fs::path metainfo = share / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
  for (const fs::path& p : {prefix_ / "bin" / "dialora", share / "dialora" / "windows" / "winhlp32.exe", entry,
                            metainfo, share / "doc" / "dialora" / "copyright"}) {
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const auto found = pngSize(share / "icons" / "hicolor" / dir / "apps" / (std::string(kAppId) + ".png"));
    ASSERT_TRUE(found) << dir;
    EXPECT_EQ(*found, std::make_pair(size, size)) << dir;
  }
  const std::string svg = slurp(share / "icons" / "hicolor" / "scalable" / "apps" / (std::string(kAppId) + ".svg"));
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << svg;

  // The manual page, as man shows it; the changelog and the copyright in
  // Debian's formats.
  const fs::path manPage = share / "man" / "man1" / "dialora.1.gz";
  ASSERT_TRUE(fs::is_regular_file(manPage));
  ASSERT_EQ(run({"man", "-l", manPage.string()}, &out), 0) << out;
  for (const char* part : {"NAME", "dialora - pick an angle", "KEYBOARD", "ENVIRONMENT", "EXIT STATUS", "--version"})
    EXPECT_NE(out.find(part), std::string::npos) << part << " not in:\n" << out;
  ASSERT_EQ(run({"gzip", "-dc", (share / "doc" / "dialora" / "changelog.gz").string()}, &out), 0);
  EXPECT_EQ(out.rfind("dialora (" DIALORA_VERSION ") ", 0), 0u) << out;
  const std::string copyright = slurp(share / "doc" / "dialora" / "copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos) << copyright;

  // The desktop's own checks, which print nothing when all is well.
  EXPECT_EQ(run({"desktop-file-validate", entry.string()}, &out), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(run({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo.string()}, &out), 0) << out;
  EXPECT_EQ(run({"appstreamcli", "validate-tree", "--no-net", prefix_.string()}, &out), 0) << out;

  const std::string text = slurp(entry);
  EXPECT_EQ(entryValue(text, "Icon"), kAppId);
  EXPECT_EQ(entryValue(text, "StartupWMClass"), "dialora");  // the window's WM_CLASS
  EXPECT_EQ(entryValue(text, "Terminal"), "false");
  const std::string meta = slurp(metainfo);
  EXPECT_NE(meta.find("<release version=\"" DIALORA_VERSION "\""), std::string::npos) << meta;
  EXPECT_NE(meta.find("<project_license>MIT</project_license>"), std::string::npos);
  EXPECT_NE(meta.find("<metadata_license>CC0-1.0</metadata_license>"), std::string::npos);

  // The entry's command names the installed program, found in the prefix's
  // bin as a desktop finds it in PATH. It runs from there alone: no build
  // tree and no DIALORA_WINDIR to find its Windows directory by.
  const std::string exec = entryValue(text, "Exec");
  ASSERT_FALSE(exec.empty());
  ASSERT_EQ(exec.find_first_of(" %/"), std::string::npos) << "a bare program name: " << exec;
  const fs::path program = prefix_ / "bin" / exec;
  ASSERT_TRUE(fs::is_regular_file(program)) << program;
  app_ = session_->start({program.string()}, testTag(), {}, {"DIALORA_WINDIR"});
  ASSERT_TRUE(app_->started()) << app_->startError();
  const auto window = session_->waitForWindow("Dialora", app_->pid(), 15s);
  ASSERT_TRUE(window) << "no window titled Dialora; stderr:\n" << app_->errors();
  // Its WM_CLASS is what the entry's StartupWMClass names.
  std::string windows;
  ASSERT_TRUE(session_->xdotool({"search", "--classname", "^dialora$"}, &windows));
  EXPECT_NE(("\n" + windows).find("\n" + std::to_string(*window) + "\n"), std::string::npos) << windows;
  // The window's icon for panels and switchers: 16, 32 and 48 pixels, one
  // after the other (width, height, then the pixels).
  std::string icon;
  ASSERT_EQ(run({"xprop", "-id", std::to_string(*window), "-f", "_NET_WM_ICON", "32c", " $0x$1 $258x$259 $1284x$1285",
                 "_NET_WM_ICON"},
                &icon),
            0);
  EXPECT_EQ(icon, "_NET_WM_ICON(CARDINAL) 16x16 32x32 48x48");
  app_->kill();
}

// The Debian package as Debian's checker sees it: nothing to report, also
// at its pedantic level. Only where the checker is installed (scripts/test.sh
// installs it).
TEST_F(InstalledProgram, PackagePassesLintian) {
  std::string out;
  if (run({"sh", "-c", "command -v lintian"}, &out) != 0) GTEST_SKIP() << "lintian is not installed";
  // Sanitizer and Debug builds go without the distribution's hardening.
  if (!DIALORA_RELEASE_BUILD) GTEST_SKIP() << "not a build a package is made from";
  const fs::path config = fs::path(DIALORA_BUILD_DIR) / "CPackConfig.cmake";
  ASSERT_EQ(run({DIALORA_CPACK, "--config", config.string(), "-G", "DEB", "-B", prefix_.string()}, &out), 0) << out;
  // The program's package and the developer package, each as clean.
  std::vector<fs::path> debs;
  for (const fs::directory_entry& e : fs::directory_iterator(prefix_))
    if (e.path().extension() == ".deb") debs.push_back(e.path());
  std::sort(debs.begin(), debs.end());
  ASSERT_EQ(debs.size(), 2u) << out;
  EXPECT_EQ(debs[0].filename().string().rfind("dialora-dev_" DIALORA_VERSION "_", 0), 0u);
  EXPECT_EQ(debs[1].filename().string().rfind("dialora_" DIALORA_VERSION "_", 0), 0u);
  for (const fs::path& deb : debs) {
    const int status = session_->run({"lintian", "--pedantic", "--display-info", "--display-experimental", "--fail-on",
                                      "error,warning,info,pedantic", deb.string()},
                                     &out, 300000ms);
    EXPECT_EQ(status, 0) << deb << ": " << out;
    EXPECT_EQ(out, "") << deb;
  }
}

}  // namespace
}  // namespace dlr::e2e

// A private desktop for one test executable: HOME and every XDG folder
// point into a fresh temporary folder, and no session bus answers, so that
// nothing of this machine's desktop is read and no real program is opened.
// Must be in place before the first GIO call: GLib keeps the folders it
// saw first.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dlr::test {

class XdgSandbox {
 public:
  XdgSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dialora-shell-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) root_ = made;
    for (const char* dir : {"home", "data/applications", "config", "sysdata", "sysconfig", "cache"}) {
      std::filesystem::create_directories(root_ / dir);
    }
    set("HOME", root_ / "home");
    set("XDG_DATA_HOME", root_ / "data");
    set("XDG_CONFIG_HOME", root_ / "config");
    set("XDG_DATA_DIRS", root_ / "sysdata");
    set("XDG_CONFIG_DIRS", root_ / "sysconfig");
    set("XDG_CACHE_HOME", root_ / "cache");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
    // The local file system only: no desktop file-system service.
    ::setenv("GIO_USE_VFS", "local", 1);
  }
  ~XdgSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  XdgSandbox(const XdgSandbox&) = delete;
  XdgSandbox& operator=(const XdgSandbox&) = delete;

  const std::filesystem::path& root() const { return root_; }

  static void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  static void set(const char* name, const std::filesystem::path& value) { ::setenv(name, value.c_str(), 1); }

  std::filesystem::path root_;
};

}  // namespace dlr::test

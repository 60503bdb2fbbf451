// A private desktop (XdgSandbox) whose one application is a recording
// script, the default handler of the MIME types it is made with: each run
// of it leaves its arguments in a record file that a test reads back.
// Installed as a global test environment, so that it is in place before any
// test reaches the desktop's libraries.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "XdgSandbox.h"

namespace dlr::test {

class RecordingDesktop {
 public:
  static constexpr const char* kHandlerId = "dialora-recorder.desktop";
  using Args = std::vector<std::string>;

  explicit RecordingDesktop(const std::vector<const char*>& types) {
    namespace fs = std::filesystem;
    fs::create_directories(records_);
    XdgSandbox::writeFile(recorder_,
                          "#!/bin/sh\n"
                          "tmp='" +
                              records_.string() +
                              "/.'$$\n"
                              "printf '%s\\0' \"$@\" > \"$tmp\" && mv \"$tmp\" '" +
                              records_.string() + "/'$$\n");
    fs::permissions(recorder_, fs::perms::owner_all);
    XdgSandbox::writeFile(sandbox_.root() / "data/applications" / kHandlerId,
                          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder_.string() + " %U\n");
    std::string defaults = "[Default Applications]\n";
    for (const char* type : types) defaults += std::string(type) + "=" + kHandlerId + "\n";
    XdgSandbox::writeFile(sandbox_.root() / "config/mimeapps.list", defaults);
  }

  const std::filesystem::path& root() const { return sandbox_.root(); }
  const std::filesystem::path& records() const { return records_; }
  const std::filesystem::path& recorder() const { return recorder_; }

  void clearRecords() const {
    for (const auto& e : std::filesystem::directory_iterator(records_)) std::filesystem::remove(e.path());
  }

  // The arguments of the recorder's next run; empty, with a failure, when
  // it does not run within a few seconds.
  Args nextRecord() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& e : std::filesystem::directory_iterator(records_)) {
        if (e.path().filename().string().front() == '.') continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::filesystem::remove(e.path());
        Args fields;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
          fields.push_back(bytes.substr(start, end - start));
        }
        return fields;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the recorder did not run";
    return {};
  }

 private:
  XdgSandbox sandbox_;
  std::filesystem::path records_ = sandbox_.root() / "records";
  std::filesystem::path recorder_ = sandbox_.root() / "recorder.sh";
};

// Puts a whole test executable on one recording desktop, made before its
// first test and kept in *desktop until after the last:
//   const auto* env = ::testing::AddGlobalTestEnvironment(
//       new RecordingDesktopEnvironment(&desktop, {"text/html"}));
class RecordingDesktopEnvironment : public ::testing::Environment {
 public:
  RecordingDesktopEnvironment(RecordingDesktop** desktop, std::vector<const char*> types)
      : desktop_(desktop), types_(std::move(types)) {}
  void SetUp() override { *desktop_ = new RecordingDesktop(types_); }
  void TearDown() override {
    delete *desktop_;
    *desktop_ = nullptr;
  }

 private:
  RecordingDesktop** desktop_;
  std::vector<const char*> types_;
};

}  // namespace dlr::test

// The program's answers in a terminal: --help and --version (and -h, -V)
// print and end with status 0 before any display is opened; every other
// argument is ignored, so the program goes on to open its window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "driver/ChildProcess.h"

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

struct Answer {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with no display at all: what needs none answers, the
// rest says there is none.
Answer runProgram(std::vector<std::string> args, const std::string& stdoutPath = {}) {
  const std::string dir = ::testing::TempDir();
  const std::string tag = std::to_string(::getpid());
  SpawnOptions o;
  o.argv = {DIALORA_EXE};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  o.stdoutPath = stdoutPath.empty() ? dir + "dialora-cli-" + tag + ".out" : stdoutPath;
  o.stderrPath = dir + "dialora-cli-" + tag + ".err";
  ChildProcess child(o);
  Answer r;
  if (!child.started() || !child.waitExit(20s)) return r;
  r.status = child.exitCode();
  if (stdoutPath.empty()) r.out = readFile(o.stdoutPath);
  r.err = readFile(o.stderrPath);
  return r;
}

TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay) {
  const std::string usage =
      "Usage: dialora [OPTION]\n"
      "Opens the program's window; it reads no other argument.\n"
      "\n"
      "  -h, --help     print this help and exit\n"
      "  -V, --version  print the version and exit\n";
  // The version record's file version, which configuring checks against
  // the project's.
  const std::string version = "dialora " DIALORA_VERSION "\n";
  struct Case {
    std::vector<std::string> args;
    const std::string& out;
  } cases[] = {
      {{"--help"}, usage},
      {{"-h"}, usage},
      {{"--version"}, version},
      {{"-V"}, version},
      {{"--no-such-option", "--version"}, version},
      {{"-V", "--help"}, version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Answer r = runProgram(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, OtherArgumentsAreIgnored) {
  // The program goes on to open its window, and says there is no display.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--verbose"}, {"-v"}, {"--", "--help"}, {"file.txt"}}) {
    const Answer r = runProgram(args);
    EXPECT_EQ(r.status, 1) << (args.empty() ? "" : args.front());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "dialora: no display to show windows on: DISPLAY and WAYLAND_DISPLAY are both unset\n");
  }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (const char* option : {"--help", "--version"}) {
    const Answer r = runProgram({option}, "/dev/full");
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.err, "dialora: cannot write the answer: No space left on device\n") << option;
  }
}

}  // namespace
}  // namespace dlr::e2e

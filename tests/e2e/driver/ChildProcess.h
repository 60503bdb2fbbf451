// A program started for a test, killed when the test is done with it.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace dlr::e2e {

struct SpawnOptions {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH when it has no slash
  std::vector<std::pair<std::string, std::string>> setEnv;
  std::vector<std::string> unsetEnv;
  std::string stdoutPath;  // empty: /dev/null
  std::string stderrPath;  // empty: /dev/null
};

class ChildProcess {
 public:
  explicit ChildProcess(SpawnOptions options);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills it if it still runs

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& startError() const { return startError_; }
  bool running();
  // Waits for the program to end; false when it still runs after the timeout.
  bool waitExit(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL if it does not end soon; always reaps.
  void kill();
  // Sends a signal and leaves the rest to the program.
  void signal(int sig);

  bool exitedNormally() const { return done_ && WIFEXITED(status_); }
  int exitCode() const { return exitedNormally() ? WEXITSTATUS(status_) : -1; }
  int termSignal() const { return done_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

  std::string output() const;  // what it wrote to stdout so far
  std::string errors() const;  // ... and to stderr

 private:
  bool reap(bool block);

  SpawnOptions options_;
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = 0;
  std::string startError_;
};

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace dlr::e2e

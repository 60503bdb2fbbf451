/*
 * Starts a program with posix_spawnp and tracks it until it is reaped. The constructor builds the
 * environment and argument arrays and redirects the three standard streams; a failure leaves pid_
 * at -1 and a message in startError_. Every later wait, status check or signal goes through reap,
 * which records the exit status once in done_ and status_. Output is read back from the files the
 * child writes, so it can be looked at while the child runs.
 */
#include "driver/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace dlr::e2e {
namespace {

constexpr auto kPollStep = std::chrono::milliseconds(5);
constexpr auto kTermGrace = std::chrono::milliseconds(2000);

// Names in setEnv are dropped from the inherited entries so that none appears twice. setEnv is
// added last and wins over unsetEnv: with GDK_SCALE in both, the child gets the setEnv value.
std::vector<std::string> buildEnvironment(const SpawnOptions& o) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    const bool dropped =
        std::find(o.unsetEnv.begin(), o.unsetEnv.end(), name) != o.unsetEnv.end() ||
        std::any_of(o.setEnv.begin(), o.setEnv.end(), [&](const auto& kv) { return kv.first == name; });
    if (!dropped) env.push_back(std::move(entry));
  }
  for (const auto& [name, value] : o.setEnv) env.push_back(name + "=" + value);
  return env;
}

// The result points into the strings, which must outlive it unchanged; posix_spawnp needs the
// closing null.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ChildProcess::ChildProcess(SpawnOptions options) : options_(std::move(options)) {
  if (options_.argv.empty()) {
    startError_ = "nothing to run";
    return;
  }
  std::vector<std::string> env = buildEnvironment(options_);
  std::vector<std::string> args = options_.argv;
  std::vector<char*> envp = pointers(env);
  std::vector<char*> argvp = pointers(args);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string out = options_.stdoutPath.empty() ? "/dev/null" : options_.stdoutPath;
  const std::string err = options_.stderrPath.empty() ? "/dev/null" : options_.stderrPath;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so strerror takes rc and not errno.
  const int rc = posix_spawnp(&pid, argvp[0], &actions, nullptr, argvp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    startError_ = "cannot start " + options_.argv[0] + ": " + std::strerror(rc);
    return;
  }
  pid_ = pid;
}

ChildProcess::~ChildProcess() { kill(); }

// After a successful waitpid the system may give the pid to another process, so done_ stops any
// further wait or signal on it.
bool ChildProcess::reap(bool block) {
  if (pid_ <= 0 || done_) return done_;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    done_ = true;
    status_ = status;
  }
  return done_;
}

bool ChildProcess::running() { return started() && !reap(false); }

bool ChildProcess::waitExit(std::chrono::milliseconds timeout) {
  if (!started()) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The child is checked before the clock, so even a zero timeout notices one that has already
  // ended.
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

void ChildProcess::kill() {
  if (!started() || reap(false)) return;
  ::kill(pid_, SIGTERM);
  if (waitExit(std::chrono::duration_cast<std::chrono::milliseconds>(kTermGrace))) return;
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait has no timeout.
  reap(true);
}

void ChildProcess::signal(int sig) {
  if (started() && !reap(false)) ::kill(pid_, sig);
}

std::string ChildProcess::output() const { return options_.stdoutPath.empty() ? "" : readFile(options_.stdoutPath); }

std::string ChildProcess::errors() const { return options_.stderrPath.empty() ? "" : readFile(options_.stderrPath); }

}  // namespace dlr::e2e

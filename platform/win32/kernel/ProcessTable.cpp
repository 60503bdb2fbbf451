#include "ProcessTable.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

extern char** environ;

namespace dlr::kernel {

namespace {

std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProcessTable::~ProcessTable() { reap(); }

SpawnResult ProcessTable::spawn(const SpawnRequest& request) {
  reap();
  SpawnResult result;
  if (request.argv.empty() || request.program.empty()) {
    result.error = ENOENT;
    return result;
  }

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    result.error = ENOMEM;
    return result;
  }
  int err = 0;
  if (!request.directory.empty()) err = posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());

  std::vector<char*> argv = pointersTo(request.argv);
  std::vector<char*> env = pointersTo(request.env);
  char** envp = request.inheritEnv ? environ : env.data();
  pid_t pid = 0;
  if (err == 0) {
    err = request.searchPath ? posix_spawnp(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp)
                             : posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    result.error = err;
    return result;
  }

  children_.push_back(pid);
  result.pid = pid;
  result.process = handles_.add(std::make_unique<ProcessHandle>(ProcessHandle{pid, false}));
  result.thread = handles_.add(std::make_unique<ProcessHandle>(ProcessHandle{pid, true}));
  return result;
}

bool ProcessTable::close(std::uintptr_t handle) {
  bool ok = handles_.remove(handle) != nullptr;
  reap();
  return ok;
}

void ProcessTable::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = 0;
    do {
      r = ::waitpid(pid, &status, WNOHANG);
    } while (r == -1 && errno == EINTR);
    // -1 (ECHILD): collected elsewhere; either way it is no longer ours.
    return r == pid || r == -1;
  });
}

}  // namespace dlr::kernel

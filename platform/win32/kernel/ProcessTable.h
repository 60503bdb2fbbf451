// The processes this layer started: their handles (one for the process,
// one for its first thread) and the children still to be reaped.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildReaper.h"
#include "dlr/common/HandleTable.h"

namespace dlr::kernel {

// What a process or thread handle stands for.
struct ProcessHandle {
  pid_t pid = 0;
  bool thread = false;
};

struct SpawnRequest {
  std::string program;  // run as given when !searchPath, else looked up in PATH
  bool searchPath = true;
  std::vector<std::string> argv;  // argv[0] included
  std::vector<std::string> env;   // "NAME=value"; empty with inheritEnv
  bool inheritEnv = true;
  std::string directory;  // empty: the caller's
};

struct SpawnResult {
  int error = 0;  // errno of the failed start, 0 on success
  std::uintptr_t process = 0;
  std::uintptr_t thread = 0;
  pid_t pid = 0;
};

// Children are collected as they end (ChildReaper) and get only the
// standard descriptors 0, 1 and 2 of this process.
class ProcessTable {
 public:
  ProcessTable() = default;
  ~ProcessTable() = default;
  ProcessTable(const ProcessTable&) = delete;
  ProcessTable& operator=(const ProcessTable&) = delete;

  SpawnResult spawn(const SpawnRequest& request);
  // False for a value that is no live process or thread handle.
  bool close(std::uintptr_t handle);
  const ProcessHandle* find(std::uintptr_t handle) const { return handles_.get(handle); }
  // The exit code of a handle's process; nullopt while it runs.
  std::optional<int> exitCode(const ProcessHandle& process) { return reaper_.exitCode(process.pid); }
  // Children started that run, or ended and are not collected yet.
  std::size_t unreaped() { return reaper_.running(); }

 private:
  HandleTable<ProcessHandle> handles_{HandleKind::Process};
  std::map<pid_t, int> openHandles_;  // handles per child still open
  ChildReaper reaper_;
};

}  // namespace dlr::kernel

/*
 * Starts child processes through posix_spawn and counts the handles still open on each. A
 * successful spawn puts the child under the reaper's watch and gives out two handles that share
 * its pid; close takes them back one at a time. The count per pid ties the two together: the
 * reaper forgets the child when the second one goes.
 */
#include "ProcessTable.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

extern char** environ;

namespace dlr::kernel {

namespace {

// The pointers borrow from `strings`, which must outlive the result unchanged. The null at the end
// is how posix_spawn finds the end of the list.
std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

SpawnResult ProcessTable::spawn(const SpawnRequest& request) {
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
  // Only 0, 1 and 2 go to the child: descriptors this process inherited
  // or opened without close-on-exec are none of its business.
  int err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // A failed step leaves its code in `err`, which skips the start but still reaches the destroy
  // call below.
  if (err == 0 && !request.directory.empty())
    err = posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());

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

  reaper_.watch(pid);
  // One for the process handle and one for the thread handle added below.
  openHandles_[pid] = 2;
  result.pid = pid;
  result.process = handles_.add(std::make_unique<ProcessHandle>(ProcessHandle{pid, false}));
  result.thread = handles_.add(std::make_unique<ProcessHandle>(ProcessHandle{pid, true}));
  return result;
}

bool ProcessTable::close(std::uintptr_t handle) {
  std::unique_ptr<ProcessHandle> closed = handles_.remove(handle);
  if (!closed) return false;
  auto it = openHandles_.find(closed->pid);
  // Closing the thread handle first takes the count from 2 to 1, so the exit code can still be
  // asked for through the process handle.
  if (it != openHandles_.end() && --it->second == 0) {
    openHandles_.erase(it);
    reaper_.forget(closed->pid);
  }
  return true;
}

}  // namespace dlr::kernel

// Collects the children this layer starts as soon as they end, and keeps
// their exit status. One thread waits on a pidfd of each child and on a
// wake-up descriptor: no SIGCHLD handler (nothing races with a signal, and
// other users of child processes in the program are left alone) and
// nothing waits for a child that is not ours.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dlr::kernel {

class ChildReaper {
 public:
  ChildReaper() = default;
  // Stops the thread; children still running are left to end on their own.
  ~ChildReaper();
  ChildReaper(const ChildReaper&) = delete;
  ChildReaper& operator=(const ChildReaper&) = delete;

  // Takes a child just started. Without pidfds (an old kernel) the child
  // is collected by the next call of any operation here instead.
  void watch(pid_t pid);
  // The exit code of an ended child (its signal number plus 128 when a
  // signal ended it); nullopt while it runs or for a pid never watched.
  std::optional<int> exitCode(pid_t pid);
  // Drops the status of a child nobody will ask about any more.
  void forget(pid_t pid);
  // Children that run, or ended and were not collected yet.
  std::size_t running();

 private:
  void serve();
  void collectUnwatched();
  void wake();

  std::mutex mutex_;
  std::map<int, pid_t> pidfds_;     // waited on by the thread
  std::vector<pid_t> unwatched_;    // no pidfd: collected by polling
  std::map<pid_t, int> exitCodes_;  // ended children not forgotten
  std::vector<pid_t> forgotten_;    // forgotten while still running
  int wakeFd_ = -1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dlr::kernel

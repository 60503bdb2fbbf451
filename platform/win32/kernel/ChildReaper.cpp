/*
 * Turns the end of each watched child into a stored exit code. watch() opens a pidfd and starts or
 * wakes the thread, whose serve() loop polls the descriptors, collects ended children and files
 * their codes for exitCode(). Children without a pidfd sit in a list that every public call sweeps
 * first. One mutex guards all of this state, and it is free while the thread sleeps in poll.
 */
#include "ChildReaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dlr::kernel {

namespace {

// The system call itself: glibc 2.36 declares its wrapper without C
// linkage for C++.
int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// exit(3) gives 3; a child killed by signal 9 gives 137.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

// Collects `pid` if it has ended; its status in *code.
bool collect(pid_t pid, int& code) {
  int status = 0;
  pid_t r = 0;
  do {
    // WNOHANG matters because the callers hold the mutex: a child still running must not block
    // them.
    r = ::waitpid(pid, &status, WNOHANG);
  } while (r == -1 && errno == EINTR);
  if (r == pid) {
    code = exitCodeOf(status);
    return true;
  }
  // ECHILD: someone else collected it; its status is gone.
  if (r == -1) {
    code = 0;
    return true;
  }
  return false;
}

}  // namespace

ChildReaper::~ChildReaper() {
  {
    // The lock has to be released before the join, since the thread takes it to see stopping_.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (thread_.joinable()) {
    wake();
    thread_.join();
  }
  collectUnwatched();
  // Closed only after the join, because the thread polls these descriptors.
  for (auto& [fd, pid] : pidfds_) ::close(fd);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ChildReaper::wake() {
  const std::uint64_t one = 1;
  (void)!::write(wakeFd_, &one, sizeof one);
}

void ChildReaper::watch(pid_t pid) {
  collectUnwatched();
  const int fd = openPidfd(pid);
  std::lock_guard lock(mutex_);
  if (fd >= 0 && wakeFd_ < 0) wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0 || wakeFd_ < 0) {
    if (fd >= 0) ::close(fd);
    unwatched_.push_back(pid);
    return;
  }
  // pidfds are close-on-exec from the start.
  pidfds_.emplace(fd, pid);
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { serve(); });
  } else {
    // The thread sleeps on an older copy of the set and would not notice the new child.
    wake();
  }
}

std::optional<int> ChildReaper::exitCode(pid_t pid) {
  collectUnwatched();
  std::lock_guard lock(mutex_);
  auto it = exitCodes_.find(pid);
  if (it == exitCodes_.end()) return std::nullopt;
  return it->second;
}

void ChildReaper::forget(pid_t pid) {
  collectUnwatched();
  std::lock_guard lock(mutex_);
  // With no code stored yet, the pid is noted so that collection drops the code.
  if (exitCodes_.erase(pid) == 0) forgotten_.push_back(pid);
}

std::size_t ChildReaper::running() {
  collectUnwatched();
  std::lock_guard lock(mutex_);
  return pidfds_.size() + unwatched_.size();
}

void ChildReaper::collectUnwatched() {
  std::lock_guard lock(mutex_);
  std::erase_if(unwatched_, [this](pid_t pid) {
    int code = 0;
    if (!collect(pid, code)) return false;
    if (std::erase(forgotten_, pid) == 0) exitCodes_[pid] = code;
    return true;
  });
}

void ChildReaper::serve() {
  std::vector<pollfd> fds;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      // Slot 0 is the wake-up descriptor, so children start at index 1 below.
      fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
      for (const auto& [fd, pid] : pidfds_) fds.push_back(pollfd{fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR
    std::uint64_t count = 0;
    // Resets the counter; otherwise poll would return at once every time.
    if (fds[0].revents) (void)!::read(wakeFd_, &count, sizeof count);
    std::lock_guard lock(mutex_);
    for (std::size_t i = 1; i < fds.size(); ++i) {
      // A pidfd turns readable when its process has ended.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto it = pidfds_.find(fds[i].fd);
      if (it == pidfds_.end()) continue;
      int code = 0;
      if (!collect(it->second, code)) continue;
      if (std::erase(forgotten_, it->second) == 0) exitCodes_[it->second] = code;
      ::close(it->first);
      pidfds_.erase(it);
    }
  }
}

}  // namespace dlr::kernel

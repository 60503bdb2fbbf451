// A session bus that takes every connection and never answers: a unix
// socket served by a thread that accepts and reads, and writes nothing.
// Point DBUS_SESSION_BUS_ADDRESS at address().
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace dlr::test {

class DeafBus {
 public:
  // Listens at once unless `later`: until listen() the address leads
  // nowhere, as when no bus runs.
  explicit DeafBus(const std::filesystem::path& socketPath, bool later = false) : path_(socketPath) {
    if (!later) listen();
  }
  bool listen() {
    if (listening_) return true;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    ::unlink(path_.c_str());
    listening_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                 ::listen(listener_, 16) == 0 && ::pipe2(stop_, O_CLOEXEC) == 0;
    if (listening_) thread_ = std::thread([this] { serve(); });
    return listening_;
  }
  ~DeafBus() {
    if (thread_.joinable()) {
      char byte = 0;
      (void)!::write(stop_[1], &byte, 1);
      thread_.join();
    }
    for (int fd : {listener_, stop_[0], stop_[1]}) {
      if (fd >= 0) ::close(fd);
    }
    ::unlink(path_.c_str());
  }
  DeafBus(const DeafBus&) = delete;
  DeafBus& operator=(const DeafBus&) = delete;

  bool listening() const { return listening_; }
  std::string address() const { return "unix:path=" + path_.string(); }
  // Connections taken so far.
  int accepted() const { return accepted_; }

 private:
  void serve() {
    std::vector<int> clients;
    for (;;) {
      std::vector<pollfd> fds{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (int c : clients) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) break;
      if (fds[1].revents & POLLIN) {
        int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          clients.push_back(c);
          ++accepted_;
        }
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        char buffer[512];
        if (::read(fds[i].fd, buffer, sizeof buffer) <= 0) {
          ::close(fds[i].fd);
          std::erase(clients, fds[i].fd);
        }
      }
    }
    for (int c : clients) ::close(c);
  }

  std::filesystem::path path_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  bool listening_ = false;
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

}  // namespace dlr::test

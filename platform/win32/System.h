// The one object that owns the whole state of the system layer: windows and
// queues, graphics objects, modules, and the host that shows them. Nothing
// else in the layer keeps mutable state of its own.
#pragma once

#include <memory>
#include <string>

#include "host/Host.h"

namespace dlr {

namespace gdi {
class GdiState;
}
namespace user {
class UserState;
}
namespace kernel {
class KernelState;
}

// State of the framework layer above this one. The system only owns it, so
// that it starts and ends with the windows and objects it refers to.
class LayerState {
 public:
  virtual ~LayerState() = default;
};

class System {
 public:
  // Starts the layer on a host, replacing any state left from before.
  static System& start(std::unique_ptr<host::Host> host);
  // Destroys every window and object and lets the host go.
  static void stop();
  // The running system, or null before start: every call of the interface
  // then fails the way the real one does for a bad handle.
  static System* current();

  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  host::Host& host() { return *host_; }
  gdi::GdiState& gdi() { return *gdi_; }
  user::UserState& user() { return *user_; }
  kernel::KernelState& kernel() { return *kernel_; }
  // Empty when the desktop has what windows need; otherwise one line for
  // the user saying what is missing (no usable font) and how to install it.
  std::string startProblem();
  // Empty until the framework layer first needs its state.
  std::unique_ptr<LayerState>& framework() { return framework_; }

 private:
  explicit System(std::unique_ptr<host::Host> host);

  std::unique_ptr<host::Host> host_;
  std::unique_ptr<gdi::GdiState> gdi_;
  std::unique_ptr<kernel::KernelState> kernel_;
  std::unique_ptr<user::UserState> user_;
  std::unique_ptr<LayerState> framework_;
};

}  // namespace dlr

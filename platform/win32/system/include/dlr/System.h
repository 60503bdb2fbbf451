// The one object that owns the whole state of the system layer: windows and
// queues, graphics objects, modules, and the host that shows them. Nothing
// else in the layer keeps mutable state of its own. Each area defines its
// state privately and finds it here by its slot, so that no area needs
// another's internals to reach its own state.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "dlr/host/Host.h"

namespace dlr {

// The state of one area (or of the framework layer above the system),
// opaque to everyone but the area that defines it.
class AreaState {
 public:
  virtual ~AreaState() = default;
};

// The slots, in the order the states are made; they go in reverse order,
// so the framework (which refers to windows and objects by handle only)
// goes first, then the windows, whose destruction releases device
// contexts and objects. Accessibility, which only observes the windows,
// goes before them.
enum class Area : std::size_t { Gdi, Kernel, Registry, Shell, User, Access, Framework, Count };

class System {
 public:
  // Starts the layer on a host, replacing any state left from before; every
  // area's state is made before the new system is current (Start.cpp).
  static System& start(std::unique_ptr<host::Host> host);
  // Destroys every window and object and lets the host go.
  static void stop();
  // The running system, or null before start: every call of the interface
  // then fails the way the real one does for a bad handle. Inline: every
  // call of the interface asks, often several times.
  static System* current() { return current_; }

  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  host::Host& host() { return *host_; }
  // The dpi the host reports, 96 without a host.
  int dpi() const { return host_ ? host_->dpi() : 96; }
  // An area's state; empty until it is made (the framework's on first use).
  std::unique_ptr<AreaState>& slot(Area area) { return slots_[static_cast<std::size_t>(area)]; }
  // Empty when the desktop has what windows need; otherwise one line for
  // the user saying what is missing (no usable font) and how to install it.
  std::string startProblem();

 private:
  explicit System(std::unique_ptr<host::Host> host);
  // Makes `system` the current one.
  static System& install(std::unique_ptr<System> system);

  std::unique_ptr<host::Host> host_;
  std::array<std::unique_ptr<AreaState>, static_cast<std::size_t>(Area::Count)> slots_;

  // The installed system (System.cpp owns it); null once it is destroyed.
  static inline System* current_ = nullptr;
};

// The state of `area` in the running system as the area's own type, or null
// when the system is not running.
template <typename State>
State* currentState(Area area) {
  System* system = System::current();
  return system ? static_cast<State*>(system->slot(area).get()) : nullptr;
}

}  // namespace dlr

#include "Beeper.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

namespace dlr::host::x11 {
namespace {

// The sound library's public interface, by its documented values.
constexpr int kSuccess = 0;
constexpr const char* kSoname = "libcanberra.so.0";
constexpr const char* kEventId = "event.id";
constexpr const char* kEventDescription = "event.description";

}  // namespace

Beeper::~Beeper() {
  if (context_ && destroy_) destroy_(context_);
  // The library stays loaded: its threads may still be winding down.
}

void Beeper::beep(xcb_connection_t* connection) {
  if (playSoundEvent()) return;
  if (connection && !xcb_connection_has_error(connection)) {
    xcb_bell(connection, 0);
    xcb_flush(connection);
  }
}

bool Beeper::load() {
  library_ = dlopen(kSoname, RTLD_LAZY | RTLD_LOCAL);
  if (!library_) return false;
  using CreateFn = int (*)(void**);
  using OpenFn = int (*)(void*);
  auto create = reinterpret_cast<CreateFn>(dlsym(library_, "ca_context_create"));
  auto open = reinterpret_cast<OpenFn>(dlsym(library_, "ca_context_open"));
  destroy_ = reinterpret_cast<int (*)(void*)>(dlsym(library_, "ca_context_destroy"));
  play_ = reinterpret_cast<int (*)(void*, unsigned, ...)>(dlsym(library_, "ca_context_play"));
  if (!create || !open || !destroy_ || !play_) return false;
  if (create(&context_) != kSuccess) {
    context_ = nullptr;
    return false;
  }
  // Opening picks a backend now, so a machine without sound fails once here.
  return open(context_) == kSuccess;
}

bool Beeper::playSoundEvent() {
  if (failed_) return false;
  if (!context_ && !load()) {
    failed_ = true;
    return false;
  }
  // A failure (no sound device, no theme sound) repeats on every try, and
  // the sound library may print about it each time: fall back from now on.
  if (play_(context_, 0, kEventId, "dialog-warning", kEventDescription, "Warning", nullptr) != kSuccess) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace dlr::host::x11

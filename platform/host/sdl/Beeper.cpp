#include "host/sdl/Beeper.h"

#include "host/sdl/X11Calls.h"

#include <canberra.h>
#include <unistd.h>

namespace dlr::host::sdl {

Beeper::~Beeper() {
  if (sound_) ca_context_destroy(sound_);
}

void Beeper::beep(SDL_Window* anyWindow, X11Calls& x11) {
  if (playSoundEvent()) return;
  if (x11.bell(anyWindow)) return;
  if (isatty(STDERR_FILENO)) {
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, "\a", 1);
  }
}

bool Beeper::playSoundEvent() {
  if (soundFailed_) return false;
  if (!sound_) {
    if (ca_context_create(&sound_) != CA_SUCCESS) {
      sound_ = nullptr;
      soundFailed_ = true;
      return false;
    }
    // Opening picks a backend now, so a machine without sound fails once here.
    if (ca_context_open(sound_) != CA_SUCCESS) {
      soundFailed_ = true;
      return false;
    }
  }
  // A failure (no sound device, no theme sound) repeats on every try, and
  // the sound library may print about it each time: fall back from now on.
  if (ca_context_play(sound_, 0, CA_PROP_EVENT_ID, "dialog-warning", CA_PROP_EVENT_DESCRIPTION, "Warning",
                      nullptr) != CA_SUCCESS) {
    soundFailed_ = true;
    return false;
  }
  return true;
}

}  // namespace dlr::host::sdl

// The warning sound: the desktop's "dialog-warning" sound event, else the X
// bell, else the terminal bell.
#pragma once

struct SDL_Window;
struct ca_context;

namespace dlr::host::sdl {

class X11Calls;

class Beeper {
 public:
  Beeper() = default;
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;
  ~Beeper();

  // anyWindow (may be null) tells which display's bell to ring.
  void beep(SDL_Window* anyWindow, X11Calls& x11);

 private:
  bool playSoundEvent();

  ca_context* sound_ = nullptr;
  bool soundFailed_ = false;  // no sound server: do not try again on every beep
};

}  // namespace dlr::host::sdl

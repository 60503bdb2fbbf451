// The warning sound: the desktop's "dialog-warning" sound event through the
// sound library, loaded the first time a beep is asked for (most runs never
// beep and need not load it with all it pulls in); else the X bell.
#pragma once

struct xcb_connection_t;

namespace dlr::host::x11 {

class Beeper {
 public:
  Beeper() = default;
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;
  ~Beeper();

  void beep(xcb_connection_t* connection);

 private:
  bool playSoundEvent();
  bool load();

  void* library_ = nullptr;
  void* context_ = nullptr;  // the sound library's context
  int (*destroy_)(void*) = nullptr;
  int (*play_)(void*, unsigned, ...) = nullptr;
  bool failed_ = false;  // no library, no sound server: do not try again on every beep
};

}  // namespace dlr::host::x11

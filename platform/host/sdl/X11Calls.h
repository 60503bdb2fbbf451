// The few Xlib calls that SDL offers no way to make, taken from the X library
// SDL itself already loaded. Every call fails harmlessly off X11.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace dlr::host::sdl {

class X11Calls {
 public:
  X11Calls() = default;
  X11Calls(const X11Calls&) = delete;
  X11Calls& operator=(const X11Calls&) = delete;
  ~X11Calls();

  // Rings the bell of the window's display.
  bool bell(SDL_Window* window);
  // The pointer in screen coordinates and its buttons (SDL_BUTTON masks),
  // asked from the server. SDL's own global state can be stale on X11.
  bool queryPointer(SDL_Window* window, int& x, int& y, std::uint32_t& buttons);
  // The file descriptor of the window's X connection, or -1.
  int connectionFd(SDL_Window* window);
  // The X window id of an SDL window, or 0 off X11.
  static unsigned long windowId(SDL_Window* window);
  // For an X button press or release: its window and the pointer's screen
  // position when the server made it.
  static bool buttonEvent(const SDL_SysWMmsg& msg, unsigned long& window, int& x, int& y);
  // For an X DestroyNotify: the window that is gone.
  static bool destroyEvent(const SDL_SysWMmsg& msg, unsigned long& window);
  // Another client may destroy our windows; the requests still on their way
  // to them then fail, and Xlib's default answer to that is to end the
  // program. From here on such failures (no such window or drawable) are
  // passed over; every other error goes to the handler there was before.
  bool tolerateLostWindows();

 private:
  bool load();

  void* library_ = nullptr;
  bool failed_ = false;
  void* bell_ = nullptr;
  void* flush_ = nullptr;
  void* queryPointer_ = nullptr;
  void* connectionNumber_ = nullptr;
  void* setErrorHandler_ = nullptr;
};

}  // namespace dlr::host::sdl

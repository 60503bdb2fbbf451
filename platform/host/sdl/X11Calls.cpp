/*
 * Reaches Xlib through function pointers fetched at run time and unpacks raw X events that SDL
 * passes along. Calls that need a window first get its display and X id through x11WindowOf, then
 * make sure load() has succeeded, and only then cast a stored pointer to its real type and call
 * it. The event readers and windowId need no library. The error handler is state of the whole
 * process and outlives any X11Calls object.
 */
#include "host/sdl/X11Calls.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace dlr::host::sdl {
namespace {

using BellFn = int (*)(Display*, int);
using FlushFn = int (*)(Display*);
using ConnectionNumberFn = int (*)(Display*);
using QueryPointerFn = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);

// Xlib keeps one error handler for the whole process, so the one it had
// before ours is kept the same way.
ErrorHandler previousErrorHandler = nullptr;

// Returning 0 lets Xlib carry on as if the request had merely had no effect.
int passOverLostWindows(Display* display, XErrorEvent* error) {
  if (error && (error->error_code == BadWindow || error->error_code == BadDrawable)) return 0;
  return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

bool x11WindowOf(SDL_Window* window, X11Window& out) {
  if (!window) return false;
  SDL_SysWMinfo info;
  // SDL reads this version to learn which layout of the struct the caller was built with, so it
  // must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  out.display = info.info.x11.display;
  out.window = info.info.x11.window;
  return out.display != nullptr;
}

}  // namespace

X11Calls::~X11Calls() {
  if (library_) SDL_UnloadObject(library_);
}

bool X11Calls::load() {
  if (library_) return true;
  // One failure is final for this object; later calls do not search for the library again.
  if (failed_) return false;
  // Already in the process through SDL: this only takes a reference.
  library_ = SDL_LoadObject("libX11.so.6");
  if (library_) {
    bell_ = SDL_LoadFunction(library_, "XBell");
    flush_ = SDL_LoadFunction(library_, "XFlush");
    queryPointer_ = SDL_LoadFunction(library_, "XQueryPointer");
    connectionNumber_ = SDL_LoadFunction(library_, "XConnectionNumber");
    setErrorHandler_ = SDL_LoadFunction(library_, "XSetErrorHandler");
  }
  // All or nothing: callers check only load(), so a single missing function must fail the whole
  // load.
  if (!library_ || !bell_ || !flush_ || !queryPointer_ || !connectionNumber_ || !setErrorHandler_) {
    if (library_) SDL_UnloadObject(library_);
    library_ = nullptr;
    failed_ = true;
    return false;
  }
  return true;
}

bool X11Calls::bell(SDL_Window* window) {
  X11Window x;
  if (!x11WindowOf(window, x) || !load()) return false;
  reinterpret_cast<BellFn>(bell_)(x.display, 0);
  // XBell only puts the request in Xlib's output buffer; the flush sends it now.
  reinterpret_cast<FlushFn>(flush_)(x.display);
  return true;
}

bool X11Calls::queryPointer(SDL_Window* window, int& x, int& y, std::uint32_t& buttons) {
  X11Window w;
  if (!x11WindowOf(window, w) || !load()) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  // On failure x, y and buttons keep the caller's values.
  if (!reinterpret_cast<QueryPointerFn>(queryPointer_)(w.display, w.window, &root, &child, &rootX, &rootY, &winX, &winY,
                                                       &mask)) {
    return false;  // the pointer is on another screen
  }
  x = rootX;
  y = rootY;
  buttons = 0;
  // X and SDL use different bits for the same buttons: left and right held arrive as 0x100 | 0x400
  // and leave as 1 | 4 = 5.
  if (mask & Button1Mask) buttons |= SDL_BUTTON_LMASK;
  if (mask & Button2Mask) buttons |= SDL_BUTTON_MMASK;
  if (mask & Button3Mask) buttons |= SDL_BUTTON_RMASK;
  return true;
}

unsigned long X11Calls::windowId(SDL_Window* window) {
  X11Window w;
  return x11WindowOf(window, w) ? w.window : 0;
}

bool X11Calls::buttonEvent(const SDL_SysWMmsg& msg, unsigned long& window, int& x, int& y) {
  if (msg.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg.msg.x11.event;
  if (e.type != ButtonPress && e.type != ButtonRelease) return false;
  window = e.xbutton.window;
  x = e.xbutton.x_root;
  y = e.xbutton.y_root;
  return true;
}

bool X11Calls::destroyEvent(const SDL_SysWMmsg& msg, unsigned long& window) {
  if (msg.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg.msg.x11.event;
  if (e.type != DestroyNotify) return false;
  window = e.xdestroywindow.window;
  return true;
}

bool X11Calls::tolerateLostWindows() {
  if (!load()) return false;
  const ErrorHandler before = reinterpret_cast<SetErrorHandlerFn>(setErrorHandler_)(&passOverLostWindows);
  // A second call gets our own handler back. Storing that would make passOverLostWindows call
  // itself without end on any other error.
  if (before != &passOverLostWindows) previousErrorHandler = before;
  return true;
}

int X11Calls::connectionFd(SDL_Window* window) {
  X11Window w;
  if (!x11WindowOf(window, w) || !load()) return -1;
  return reinterpret_cast<ConnectionNumberFn>(connectionNumber_)(w.display);
}

}  // namespace dlr::host::sdl

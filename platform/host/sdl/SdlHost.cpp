#include "host/sdl/SdlHost.h"

#include "host/sdl/Beeper.h"
#include "host/sdl/SdlKeys.h"
#include "host/sdl/X11Calls.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

namespace dlr::host {
namespace {

// X11 coordinates are 16-bit, and SDL reads some large values as "centred"
// or "undefined": keep rectangles well inside both.
constexpr int kMaxCoord = 30000;
constexpr int kMaxExtent = 16384;
constexpr int kMaxCursorSide = 256;
constexpr int kMaxIconSide = 1024;
// SDL reports X focus changes up to 200 ms late. Focus losses within this
// time after we moved focus ourselves are our own doing, not the desktop's.
constexpr std::uint64_t kOwnFocusMoveMs = 600;
// How long after gaining focus the key events that SDL makes from the
// X keymap may still arrive.
constexpr std::uint64_t kFocusReconcileMs = 50;

bool isModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
      return true;
    default:
      return false;
  }
}
// Keeps deadlines from overflowing for "practically forever" timeouts.
constexpr std::int64_t kMaxWaitMs = std::int64_t{1} << 40;
// While the pointer is captured SDL may report nothing (see pollCapture);
// the pointer is then read this often instead.
constexpr std::int64_t kCapturePollMs = 10;
// A button change read that way is also reported by SDL when it can: its
// report within this time is the same press, not a new one.
constexpr std::uint64_t kSameButtonMs = 250;

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string describeVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!isSet(name)) return std::string(name) + " is unset";
  return std::string(name) + " is \"" + value + "\"";
}

std::string displayVariables() { return describeVariable("DISPLAY") + ", " + describeVariable("WAYLAND_DISPLAY"); }

std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Rect clampRect(const Rect& r) {
  return Rect{std::clamp(r.x, -kMaxCoord, kMaxCoord), std::clamp(r.y, -kMaxCoord, kMaxCoord),
              std::clamp(r.w, 1, kMaxExtent), std::clamp(r.h, 1, kMaxExtent)};
}

bool validImage(const Image& image, int maxSide) {
  return image.width > 0 && image.height > 0 && image.width <= maxSide && image.height <= maxSide &&
         image.argb.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// A copy of the image's pixels in a surface of SDL's own, or null.
SDL_Surface* surfaceFromImage(const Image& image) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                image.argb.data() + static_cast<std::size_t>(y) * image.width,
                static_cast<std::size_t>(image.width) * 4);
  }
  return surface;
}

SDL_SystemCursor sdlCursorFor(SystemCursor cursor) {
  switch (cursor) {
    case SystemCursor::IBeam:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Wait:
      return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Cross:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::Hand:
      return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::SizeAll:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::No:
      return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::Arrow:
    case SystemCursor::Help:  // SDL has no help cursor
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

struct SdlSurface {
  SDL_Window* window = nullptr;
  unsigned long xWindow = 0;  // 0 off X11
  SurfaceKind kind = SurfaceKind::TopLevel;
  Rect rect;  // on the screen, as of the events taken from SDL so far
  bool visible = false;
  bool presented = false;  // the window surface holds pixels worth showing again
  bool wholeNext = true;   // the window surface is new: copy all of it next time
  SDL_Surface* target = nullptr;
};

class SdlHost final : public Host {
 public:
  static std::unique_ptr<Host> open(std::string& error);

  SdlHost() : mods_(static_cast<std::uint16_t>(SDL_GetModState())) {
    SDL_StartTextInput();
    const char* driver = SDL_GetCurrentVideoDriver();
    // The X events themselves, for the real position of buttons (see xButton_).
    if (driver && std::strcmp(driver, "x11") == 0) {
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
      x11_.tolerateLostWindows();
    }
  }
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  const char* name() const override { return "sdl"; }
  Size screenSize() const override;
  int dpi() const override;

  SurfaceId createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) override;
  void destroySurface(SurfaceId id) override;
  void setSurfaceRect(SurfaceId id, const Rect& screenRect) override;
  void showSurface(SurfaceId id, bool visible) override;
  void raiseSurface(SurfaceId id) override;
  void setSurfaceTitle(SurfaceId id, const std::string& title) override;
  void setSurfaceIcon(SurfaceId id, const Image& icon) override;
  void present(SurfaceId id, const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) override;
  void setKeyboardFocus(SurfaceId id) override;

  bool pollEvent(Event& out) override;
  bool waitEvent(std::int64_t timeoutMs) override;
  std::int64_t nowMs() override { return static_cast<std::int64_t>(SDL_GetTicks64()); }

  void setCapture(bool on) override;
  void setCursor(SystemCursor cursor) override;
  void setCursorImage(const Image& image) override;

  std::string clipboardText() override;
  void setClipboardText(const std::string& utf8) override;

  void beep() override;

 private:
  SdlSurface* find(SurfaceId id);
  // Converts everything SDL has queued, so that pointer positions are taken
  // against the window positions they were reported at.
  void drain();
  void translate(const SDL_Event& e);
  void translateWindowEvent(const SDL_WindowEvent& e);
  void pushPointer(EventType type, std::uint32_t windowId, int x, int y, Button button, int wheel);
  void pushScreenPointer(EventType type, SurfaceId surface, int x, int y, Button button, int wheel);
  void noteXButton(const SDL_SysWMmsg& msg);
  void noteXDestroy(const SDL_SysWMmsg& msg);
  // Screen position for an SDL button or wheel event.
  bool buttonPosition(std::uint32_t windowId, int localX, int localY, SurfaceId& surface, int& x, int& y);
  void pollCapture();
  // Blocks until input may be there or the time passed (-1: no limit).
  // False when it could not wait at all.
  bool waitForInput(std::int64_t timeoutMs);
  // The pointer on the screen now, and its buttons (SDL_BUTTON masks).
  std::uint32_t globalPointer(int& x, int& y);
  SDL_Window* anyWindow() const;
  SurfaceId keySurface(std::uint32_t windowId) const;
  // Moves X focus to a surface of ours. That may raise it (window managers
  // do), so popups are raised again afterwards.
  void giveFocus(SdlSurface& s);
  void restoreFocus(const SdlSurface* except);
  void raisePopups();
  void copyPixels(SDL_Surface* target, const std::uint32_t* pixels, int width, int x, int y, int w, int h);

  std::map<SurfaceId, SdlSurface> surfaces_;
  std::unordered_map<std::uint32_t, SurfaceId> byWindow_;  // SDL window ID -> surface
  SurfaceId nextId_ = 1;
  SurfaceId focus_ = kNoSurface;       // the system's keyboard focus, whatever X thinks
  std::vector<SurfaceId> popupOrder_;  // visible popups and tooltips, bottom to top
  std::deque<Event> pending_;
  std::uint16_t mods_ = 0;  // modifier state as of the last key event taken
  bool captureWanted_ = false;
  // The pointer as last reported, to read changes while captured.
  bool pointerKnown_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
  std::uint32_t buttonsDown_ = 0;  // SDL_BUTTON masks
  struct ReadButton {
    std::uint64_t at = 0;  // 0: none pending
    bool down = false;
  };
  std::array<ReadButton, 3> readButtons_{};  // left, middle, right
  std::uint64_t ownFocusMoveUntil_ = 0;
  // On gaining focus SDL compares its key state with the X server's keymap
  // of that moment and reports the differences as key events. The keymap
  // may be older than key releases already taken (a popup shown while Alt
  // was still held), so its modifier presses are stale: they are dropped
  // until the first event that is not a key, or this time (ms).
  std::uint64_t focusReconcileUntil_ = 0;
  // SDL gives a button or wheel event the position of the last motion, in
  // window coordinates: stale once the system moved the window since (the
  // end of a caption drag). On X11 the X button event that SDL makes it
  // from comes just before it and has the real screen position.
  std::unordered_map<unsigned long, SurfaceId> byXWindow_;
  struct XButton {
    bool valid = false;  // only for the SDL event right after it
    SurfaceId surface = kNoSurface;
    int x = 0;
    int y = 0;
  };
  XButton xButton_;
  // The last motion SDL reported, in its window's coordinates, and where we
  // put it on the screen.
  struct LastMotion {
    std::uint32_t windowId = 0;
    int localX = 0;
    int localY = 0;
    int screenX = 0;
    int screenY = 0;
  };
  LastMotion lastMotion_;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> systemCursors_{};
  SDL_Cursor* imageCursor_ = nullptr;
  Image imageCursorSource_;
  sdl::X11Calls x11_;
  sdl::Beeper beeper_;
};

std::unique_ptr<Host> SdlHost::open(std::string& error) {
  // The window surface without GL: fast first frame, small footprint.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Closing a window is the system's decision, not the end of the session.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only drivers with windows on a desktop, and only those the environment
  // names: probing Wayland without it prints to stderr. X11 first, where
  // windows can be placed. SDL_VIDEODRIVER still overrides.
  std::string drivers;
  if (isSet("DISPLAY")) drivers = "x11";
  if (isSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty() && !isSet("SDL_VIDEODRIVER")) {
    error = "no display to show windows on: DISPLAY and WAYLAND_DISPLAY are both unset";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());

  SDL_ClearError();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = oneLine("cannot open a display (" + displayVariables() + "): " + SDL_GetError());
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    error = oneLine("no display to show windows on (" + displayVariables() + "; SDL offers only the \"" +
                    (driver ? driver : "none") + "\" video driver)");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlHost>();
}

SdlHost::~SdlHost() {
  for (auto& [id, s] : surfaces_) SDL_DestroyWindow(s.window);
  surfaces_.clear();
  for (SDL_Cursor* c : systemCursors_) {
    if (c) SDL_FreeCursor(c);
  }
  if (imageCursor_) SDL_FreeCursor(imageCursor_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

Size SdlHost::screenSize() const {
  SDL_Rect bounds;
  SDL_ClearError();
  if (SDL_GetDisplayBounds(0, &bounds) != 0) return Size{};
  return Size{bounds.w, bounds.h};
}

int SdlHost::dpi() const {
  float diagonal = 0, horizontal = 0, vertical = 0;
  SDL_ClearError();
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0) return 96;
  float value = horizontal > 0 ? horizontal : diagonal;
  if (!std::isfinite(value) || value <= 0) return 96;
  // Below 96 is a screen that reports its size wrongly, not a smaller scale.
  return std::clamp(static_cast<int>(std::lround(value)), 96, 960);
}

SdlSurface* SdlHost::find(SurfaceId id) {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

SurfaceId SdlHost::createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) {
  const Rect r = clampRect(screenRect);
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  switch (kind) {
    case SurfaceKind::TopLevel:
      break;
    case SurfaceKind::Popup:
      flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
      break;
    case SurfaceKind::Tooltip:
      flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
      break;
    default:
      return kNoSurface;
  }
  if (nextId_ == kNoSurface) return kNoSurface;  // every id handed out once already
  SDL_ClearError();
  SDL_Window* window = SDL_CreateWindow(title.c_str(), r.x, r.y, r.w, r.h, flags);
  if (!window) return kNoSurface;
  const SurfaceId id = nextId_++;
  SdlSurface& s = surfaces_[id];
  s.window = window;
  s.xWindow = sdl::X11Calls::windowId(window);
  s.kind = kind;
  s.rect = r;
  byWindow_[SDL_GetWindowID(window)] = id;
  if (s.xWindow != 0) byXWindow_[s.xWindow] = id;
  return id;
}

void SdlHost::destroySurface(SurfaceId id) {
  SdlSurface* s = find(id);
  if (!s) return;
  drain();
  const bool wasVisible = s->visible;
  SDL_Window* window = s->window;
  byWindow_.erase(SDL_GetWindowID(window));
  byXWindow_.erase(s->xWindow);
  std::erase(popupOrder_, id);
  surfaces_.erase(id);
  if (focus_ == id) focus_ = kNoSurface;
  SDL_DestroyWindow(window);
  if (wasVisible) restoreFocus(nullptr);
}

void SdlHost::setSurfaceRect(SurfaceId id, const Rect& screenRect) {
  SdlSurface* s = find(id);
  if (!s) return;
  const Rect r = clampRect(screenRect);
  drain();
  if (r.x != s->rect.x || r.y != s->rect.y) SDL_SetWindowPosition(s->window, r.x, r.y);
  if (r.w != s->rect.w || r.h != s->rect.h) {
    SDL_SetWindowSize(s->window, r.w, r.h);
    s->wholeNext = true;
  }
  s->rect = r;
}

void SdlHost::showSurface(SurfaceId id, bool visible) {
  SdlSurface* s = find(id);
  if (!s) return;
  if (visible == s->visible) {
    if (visible && s->kind != SurfaceKind::TopLevel) raisePopups();
    return;
  }
  s->visible = visible;
  if (visible) {
    SDL_ShowWindow(s->window);
    if (s->kind == SurfaceKind::TopLevel) {
      if (focus_ == id) {
        giveFocus(*s);
      } else {
        raisePopups();
      }
    } else {
      std::erase(popupOrder_, id);
      popupOrder_.push_back(id);
      // Without a window manager showing a window moves focus to it; a popup
      // must leave focus with its owner.
      restoreFocus(s);
      raisePopups();
    }
  } else {
    SDL_HideWindow(s->window);
    std::erase(popupOrder_, id);
    // Hiding the focused X window leaves focus nowhere.
    restoreFocus(s);
  }
}

void SdlHost::raiseSurface(SurfaceId id) {
  SdlSurface* s = find(id);
  if (!s || !s->visible) return;
  if (s->kind == SurfaceKind::TopLevel) {
    SDL_RaiseWindow(s->window);
  } else {
    std::erase(popupOrder_, id);
    popupOrder_.push_back(id);
  }
  raisePopups();
}

void SdlHost::setSurfaceTitle(SurfaceId id, const std::string& title) {
  if (SdlSurface* s = find(id)) SDL_SetWindowTitle(s->window, title.c_str());
}

void SdlHost::setSurfaceIcon(SurfaceId id, const Image& icon) {
  SdlSurface* s = find(id);
  if (!s || !validImage(icon, kMaxIconSide)) return;
  SDL_Surface* surface = surfaceFromImage(icon);
  if (!surface) return;
  SDL_SetWindowIcon(s->window, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
}

void SdlHost::copyPixels(SDL_Surface* target, const std::uint32_t* pixels, int width, int x, int y, int w, int h) {
  const Uint32 format = target->format->format;
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width + x;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    const std::uint32_t opaque = format == SDL_PIXELFORMAT_ARGB8888 ? 0xff000000u : 0u;
    for (int row = 0; row < h; ++row) {
      auto* dst = reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y + row) * target->pitch) + x;
      const std::uint32_t* line = src + static_cast<std::size_t>(row) * width;
      if (opaque == 0) {
        std::memcpy(dst, line, static_cast<std::size_t>(w) * 4);
      } else {
        for (int i = 0; i < w; ++i) dst[i] = line[i] | opaque;
      }
    }
    return;
  }
  SDL_ConvertPixels(
      w, h, SDL_PIXELFORMAT_RGB888, src, width * 4, format,
      base + static_cast<std::size_t>(y) * target->pitch + static_cast<std::size_t>(x) * target->format->BytesPerPixel,
      target->pitch);
}

void SdlHost::present(SurfaceId id, const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) {
  SdlSurface* s = find(id);
  if (!s || !pixels || width <= 0 || height <= 0) return;
  SDL_ClearError();
  SDL_Surface* target = SDL_GetWindowSurface(s->window);
  if (!target) return;
  if (target != s->target) {
    s->target = target;
    s->wholeNext = true;
  }
  const int cw = std::min(width, target->w);
  const int ch = std::min(height, target->h);
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  std::vector<SDL_Rect> rects;
  if (s->wholeNext) {
    copyPixels(target, pixels, width, 0, 0, cw, ch);
  } else {
    rects.reserve(dirty.size());
    for (const Rect& r : dirty) {
      const int x0 = std::max(0, r.x);
      const int y0 = std::max(0, r.y);
      const int x1 = static_cast<int>(std::min<std::int64_t>(cw, std::int64_t{r.x} + r.w));
      const int y1 = static_cast<int>(std::min<std::int64_t>(ch, std::int64_t{r.y} + r.h));
      if (x1 <= x0 || y1 <= y0) continue;
      copyPixels(target, pixels, width, x0, y0, x1 - x0, y1 - y0);
      rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (s->wholeNext) {
    SDL_UpdateWindowSurface(s->window);
    s->wholeNext = false;
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(s->window, rects.data(), static_cast<int>(rects.size()));
  }
  s->presented = true;
}

void SdlHost::giveFocus(SdlSurface& s) {
  if (!s.visible) return;
  SDL_ClearError();
  if (SDL_SetWindowInputFocus(s.window) == 0) ownFocusMoveUntil_ = SDL_GetTicks64() + kOwnFocusMoveMs;
  raisePopups();
}

void SdlHost::restoreFocus(const SdlSurface* except) {
  SdlSurface* f = find(focus_);
  if (f && f != except && f->visible) {
    giveFocus(*f);
  } else {
    raisePopups();
  }
}

void SdlHost::raisePopups() {
  for (SurfaceId id : popupOrder_) {
    SdlSurface* p = find(id);
    if (p && p->visible) SDL_RaiseWindow(p->window);
  }
}

void SdlHost::setKeyboardFocus(SurfaceId id) {
  if (id == kNoSurface) {
    focus_ = kNoSurface;
    return;
  }
  SdlSurface* s = find(id);
  if (!s) return;
  focus_ = id;
  // Moving X focus raises the window: only when it is really elsewhere.
  if (s->visible && SDL_GetKeyboardFocus() != s->window) giveFocus(*s);
}

void SdlHost::drain() {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) translate(e);
}

bool SdlHost::pollEvent(Event& out) {
  SDL_Event e;
  while (pending_.empty() && SDL_PollEvent(&e)) translate(e);
  if (pending_.empty()) pollCapture();
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

bool SdlHost::waitEvent(std::int64_t timeoutMs) {
  const bool forever = timeoutMs < 0;
  const std::uint64_t deadline = forever ? 0 : SDL_GetTicks64() + std::min(timeoutMs, kMaxWaitMs);
  for (;;) {
    // Everything SDL has is converted and kept for pollEvent.
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
    if (pending_.empty()) pollCapture();
    if (!pending_.empty()) return true;
    std::int64_t wait = -1;
    if (!forever) {
      const std::uint64_t now = SDL_GetTicks64();
      if (now >= deadline) return true;
      wait = static_cast<std::int64_t>(deadline - now);
    }
    if (captureWanted_) wait = wait < 0 ? kCapturePollMs : std::min(wait, kCapturePollMs);
    if (!waitForInput(wait) && forever && !captureWanted_) {
      return true;  // cannot wait: let the caller go round its loop instead of spinning here
    }
  }
}

bool SdlHost::waitForInput(std::int64_t timeoutMs) {
  const int ms = static_cast<int>(std::min<std::int64_t>(timeoutMs, INT_MAX));
  // On X11 wait on the connection ourselves. SDL_WaitEvent* would arm SDL's
  // wake-up, which sends an event to a window through a second connection;
  // when that window is destroyed meanwhile (a popup closing, the program
  // ending) the X error ends the process.
  if (const int fd = x11_.connectionFd(anyWindow()); fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) >= 0 || errno == EINTR;
  }
  // Elsewhere, or with no window yet, SDL's own wait is safe.
  SDL_Event e;
  SDL_ClearError();
  const int got = SDL_WaitEventTimeout(&e, ms < 0 ? -1 : ms);
  if (got) translate(e);
  return got != 0 || ms >= 0;
}

SurfaceId SdlHost::keySurface(std::uint32_t windowId) const {
  // Keys go to the system's focus window whichever X window had focus.
  if (focus_ != kNoSurface) return focus_;
  auto it = byWindow_.find(windowId);
  return it == byWindow_.end() ? kNoSurface : it->second;
}

void SdlHost::pushPointer(EventType type, std::uint32_t windowId, int x, int y, Button button, int wheel) {
  auto it = byWindow_.find(windowId);
  if (it == byWindow_.end()) {
    int gx = 0, gy = 0;
    globalPointer(gx, gy);
    pushScreenPointer(type, kNoSurface, gx, gy, button, wheel);
    return;
  }
  const SdlSurface& s = surfaces_.at(it->second);
  pushScreenPointer(type, it->second, s.rect.x + x, s.rect.y + y, button, wheel);
}

void SdlHost::pushScreenPointer(EventType type, SurfaceId surface, int x, int y, Button button, int wheel) {
  if (type == EventType::PointerMove && pointerKnown_ && x == pointerX_ && y == pointerY_) return;
  if (type == EventType::ButtonDown || type == EventType::ButtonUp) {
    const std::uint32_t mask = SDL_BUTTON(static_cast<int>(button));
    const bool down = type == EventType::ButtonDown;
    ReadButton& read = readButtons_[static_cast<int>(button) - 1];
    if (read.at != 0 && read.down == down && SDL_GetTicks64() - read.at < kSameButtonMs) {
      read.at = 0;  // SDL's report of a change pollCapture already gave
      return;
    }
    read.at = 0;
    buttonsDown_ = down ? (buttonsDown_ | mask) : (buttonsDown_ & ~mask);
  }
  pointerKnown_ = true;
  pointerX_ = x;
  pointerY_ = y;
  Event ev;
  ev.type = type;
  ev.surface = surface;
  ev.x = x;
  ev.y = y;
  ev.button = button;
  ev.wheel = wheel;
  ev.mods = sdl::modifiersFor(mods_);
  pending_.push_back(std::move(ev));
}

// SDL 2.26 on X11 drops its pointer grab when the grab itself makes the
// pointer "enter" the window, i.e. when capture starts with the pointer
// outside; from then on it reports nothing. So while captured, read the
// pointer and its buttons directly whenever SDL has nothing to say.
void SdlHost::pollCapture() {
  if (!captureWanted_) return;
  int x = 0, y = 0;
  const std::uint32_t buttons = globalPointer(x, y);
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL)) return;  // SDL reports by itself
  if (!pointerKnown_ || x != pointerX_ || y != pointerY_) {
    pushScreenPointer(EventType::PointerMove, focus_, x, y, Button::Left, 0);
  }
  for (Button b : {Button::Left, Button::Middle, Button::Right}) {
    const std::uint32_t mask = SDL_BUTTON(static_cast<int>(b));
    if (((buttons ^ buttonsDown_) & mask) == 0) continue;
    const bool down = (buttons & mask) != 0;
    pushScreenPointer(down ? EventType::ButtonDown : EventType::ButtonUp, focus_, x, y, b, 0);
    readButtons_[static_cast<int>(b) - 1] = ReadButton{SDL_GetTicks64(), down};
  }
}

void SdlHost::translate(const SDL_Event& e) {
  // The reconciling key events come right after the focus change.
  const bool keyEvent = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  if (keyEvent ? !isModifierKey(e.key.keysym.sym) : e.type != SDL_WINDOWEVENT) focusReconcileUntil_ = 0;
  // A noted X button event belongs to the SDL event right after it only.
  const XButton xButton = xButton_;
  xButton_.valid = false;
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // Leaving a window, SDL reports the pointer clamped to its edge: ask
      // where it really is, which tells the system it is outside.
      SDL_Event next;
      auto it = byWindow_.find(e.motion.windowID);
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_WINDOWEVENT &&
          next.window.event == SDL_WINDOWEVENT_LEAVE && next.window.windowID == e.motion.windowID) {
        int x = 0, y = 0;
        globalPointer(x, y);
        pushScreenPointer(EventType::PointerMove, it == byWindow_.end() ? kNoSurface : it->second, x, y, Button::Left,
                          0);
        break;
      }
      pushPointer(EventType::PointerMove, e.motion.windowID, e.motion.x, e.motion.y, Button::Left, 0);
      if (it != byWindow_.end()) {
        const SdlSurface& s = surfaces_.at(it->second);
        lastMotion_ =
            LastMotion{e.motion.windowID, e.motion.x, e.motion.y, s.rect.x + e.motion.x, s.rect.y + e.motion.y};
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Button button;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          button = Button::Left;
          break;
        case SDL_BUTTON_MIDDLE:
          button = Button::Middle;
          break;
        case SDL_BUTTON_RIGHT:
          button = Button::Right;
          break;
        default:
          return;
      }
      const EventType type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
      xButton_ = xButton;
      SurfaceId surface = kNoSurface;
      int x = 0, y = 0;
      if (buttonPosition(e.button.windowID, e.button.x, e.button.y, surface, x, y)) {
        pushScreenPointer(type, surface, x, y, button, 0);
      } else {
        pushPointer(type, e.button.windowID, e.button.x, e.button.y, button, 0);
      }
      xButton_.valid = false;
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;  // sideways scrolling has no event of ours
      xButton_ = xButton;
      SurfaceId surface = kNoSurface;
      int x = 0, y = 0;
      if (buttonPosition(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY, surface, x, y)) {
        pushScreenPointer(EventType::Wheel, surface, x, y, Button::Left, notches);
      } else {
        pushPointer(EventType::Wheel, e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY, Button::Left, notches);
      }
      xButton_.valid = false;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.type == SDL_KEYDOWN && e.key.timestamp <= focusReconcileUntil_ && isModifierKey(e.key.keysym.sym)) {
        break;
      }
      mods_ = e.key.keysym.mod;
      const int vk = sdl::virtualKeyFor(e.key.keysym.sym, e.key.keysym.scancode, mods_);
      if (vk == 0) break;
      Event ev;
      ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      ev.surface = keySurface(e.key.windowID);
      ev.vk = vk;
      ev.repeat = e.key.repeat != 0;
      ev.mods = sdl::modifiersFor(mods_);
      pending_.push_back(std::move(ev));
      break;
    }
    case SDL_TEXTINPUT: {
      // Alt+key is a shortcut; X still types the character (Alt+Space: " ").
      if (mods_ & KMOD_ALT) break;
      std::string text;
      for (const char* p = e.text.text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != 0x7f) text.push_back(*p);
      }
      if (text.empty()) break;
      Event ev;
      ev.type = EventType::Text;
      ev.surface = keySurface(e.text.windowID);
      ev.mods = sdl::modifiersFor(mods_);
      ev.text = std::move(text);
      pending_.push_back(std::move(ev));
      break;
    }
    case SDL_WINDOWEVENT:
      translateWindowEvent(e.window);
      break;
    case SDL_SYSWMEVENT:
      if (e.syswm.msg) {
        noteXButton(*e.syswm.msg);
        noteXDestroy(*e.syswm.msg);
      }
      break;
    case SDL_QUIT: {
      Event ev;
      ev.type = EventType::Quit;
      pending_.push_back(std::move(ev));
      break;
    }
    default:
      break;
  }
}

// A window that another client destroyed is asked to close, as a close
// from the desktop would; what is still drawn to it goes nowhere.
void SdlHost::noteXDestroy(const SDL_SysWMmsg& msg) {
  unsigned long window = 0;
  if (!sdl::X11Calls::destroyEvent(msg, window)) return;
  auto it = byXWindow_.find(window);
  if (it == byXWindow_.end()) return;
  Event ev;
  ev.type = EventType::CloseRequest;
  ev.surface = it->second;
  byXWindow_.erase(it);
  pending_.push_back(std::move(ev));
}

void SdlHost::noteXButton(const SDL_SysWMmsg& msg) {
  unsigned long window = 0;
  int x = 0, y = 0;
  if (!sdl::X11Calls::buttonEvent(msg, window, x, y)) return;
  auto it = byXWindow_.find(window);
  if (it == byXWindow_.end()) return;
  xButton_ = XButton{true, it->second, x, y};
}

bool SdlHost::buttonPosition(std::uint32_t windowId, int localX, int localY, SurfaceId& surface, int& x, int& y) {
  auto it = byWindow_.find(windowId);
  if (it == byWindow_.end()) return false;
  surface = it->second;
  if (xButton_.valid && xButton_.surface == surface) {
    x = xButton_.x;
    y = xButton_.y;
  } else if (lastMotion_.windowId == windowId && lastMotion_.localX == localX && lastMotion_.localY == localY) {
    x = lastMotion_.screenX;  // SDL repeats the last motion's position
    y = lastMotion_.screenY;
  } else {
    const SdlSurface& s = surfaces_.at(surface);
    x = s.rect.x + localX;
    y = s.rect.y + localY;
  }
  return true;
}

void SdlHost::translateWindowEvent(const SDL_WindowEvent& e) {
  auto it = byWindow_.find(e.windowID);
  if (it == byWindow_.end()) return;
  const SurfaceId id = it->second;
  SdlSurface& s = surfaces_.at(id);
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: {
      Event ev;
      ev.type = EventType::CloseRequest;
      ev.surface = id;
      pending_.push_back(std::move(ev));
      break;
    }
    case SDL_WINDOWEVENT_MOVED:
      s.rect.x = e.data1;
      s.rect.y = e.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      s.rect.w = e.data1;
      s.rect.h = e.data2;
      s.wholeNext = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // The window surface still holds the last frame: show it again.
      if (s.presented && !s.wholeNext) SDL_UpdateWindowSurface(s.window);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (id == focus_) ownFocusMoveUntil_ = 0;
      focusReconcileUntil_ = e.timestamp + kFocusReconcileMs;
      // Capture needs a focused window of ours; it may have failed without one.
      if (captureWanted_) SDL_CaptureMouse(SDL_TRUE);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      if (SDL_GetTicks64() < ownFocusMoveUntil_ || SDL_GetKeyboardFocus() != nullptr) break;
      Event ev;
      ev.type = EventType::FocusLost;
      ev.surface = id;
      pending_.push_back(std::move(ev));
      break;
    }
    default:
      break;
  }
}

void SdlHost::setCapture(bool on) {
  captureWanted_ = on;
  SDL_ClearError();
  SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::setCursor(SystemCursor cursor) {
  const SDL_SystemCursor which = sdlCursorFor(cursor);
  SDL_Cursor*& c = systemCursors_[which];
  if (!c) {
    SDL_ClearError();
    c = SDL_CreateSystemCursor(which);
    if (!c) return;
  }
  SDL_SetCursor(c);
}

void SdlHost::setCursorImage(const Image& image) {
  if (!validImage(image, kMaxCursorSide)) return;
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  const int hotX = std::clamp(image.hotX, 0, image.width - 1);
  const int hotY = std::clamp(image.hotY, 0, image.height - 1);
  // The system sets the cursor on every pointer move: reuse an unchanged one.
  if (imageCursor_ && imageCursorSource_.width == image.width && imageCursorSource_.height == image.height &&
      imageCursorSource_.hotX == hotX && imageCursorSource_.hotY == hotY &&
      std::equal(image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count),
                 imageCursorSource_.argb.begin())) {
    SDL_SetCursor(imageCursor_);
    return;
  }
  SDL_Surface* surface = surfaceFromImage(image);
  if (!surface) return;
  SDL_ClearError();
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
  SDL_FreeSurface(surface);
  if (!cursor) return;
  SDL_SetCursor(cursor);
  if (imageCursor_) SDL_FreeCursor(imageCursor_);
  imageCursor_ = cursor;
  imageCursorSource_.width = image.width;
  imageCursorSource_.height = image.height;
  imageCursorSource_.hotX = hotX;
  imageCursorSource_.hotY = hotY;
  imageCursorSource_.argb.assign(image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string SdlHost::clipboardText() {
  SDL_ClearError();
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string result(text);
  SDL_free(text);
  return result;
}

void SdlHost::setClipboardText(const std::string& utf8) {
  SDL_ClearError();
  SDL_SetClipboardText(utf8.c_str());
}

SDL_Window* SdlHost::anyWindow() const {
  SDL_Window* window = nullptr;
  for (const auto& [id, s] : surfaces_) {
    window = s.window;
    if (s.visible) break;
  }
  return window;
}

std::uint32_t SdlHost::globalPointer(int& x, int& y) {
  std::uint32_t buttons = 0;
  // SDL caches this on X11 and the cache goes stale; ask the server there.
  if (x11_.queryPointer(anyWindow(), x, y, buttons)) return buttons;
  return SDL_GetGlobalMouseState(&x, &y);
}

void SdlHost::beep() { beeper_.beep(anyWindow(), x11_); }

}  // namespace

std::unique_ptr<Host> createSdlHost(std::string& error) { return SdlHost::open(error); }

}  // namespace dlr::host

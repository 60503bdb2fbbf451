// Where pixels go and input comes from. The system layer owns all behaviour;
// a host only shows surfaces and reports raw input in screen coordinates.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dlr::host {

using SurfaceId = std::uint32_t;
constexpr SurfaceId kNoSurface = 0;

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct Size {
  int w = 0;
  int h = 0;
};

enum class SurfaceKind {
  TopLevel,  // a window with a desktop entry (no decoration: we draw our own caption)
  Popup,     // a drop-down list or menu: above its owner, no desktop entry
  Tooltip,   // like a popup, never takes input focus
};

// Pixels are 0x00RRGGBB, one uint32 each, rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB; alpha 0 is transparent
  int hotX = 0;
  int hotY = 0;
};

// Pixel memory a host lends a surface's backing store: the desktop's server
// reads it in place, so presenting copies nothing. `pixels` holds `count`
// pixels (0x00RRGGBB, rows top-down, no padding) and stays valid until the
// object is destroyed, whatever happens to the surface or the connection.
class SurfacePixels {
 public:
  virtual ~SurfacePixels() = default;
  SurfacePixels(const SurfacePixels&) = delete;
  SurfacePixels& operator=(const SurfacePixels&) = delete;

  std::uint32_t* const pixels;
  const std::size_t count;

 protected:
  SurfacePixels(std::uint32_t* pixels, std::size_t count) : pixels(pixels), count(count) {}
};

enum class SystemCursor { Arrow, IBeam, Wait, Cross, Hand, SizeAll, No, Help };

enum Modifier : std::uint32_t {
  kModShift = 1,
  kModCtrl = 2,
  kModAlt = 4,
};

enum class EventType {
  PointerMove,
  ButtonDown,
  ButtonUp,
  Wheel,
  KeyDown,  // vk holds a virtual-key code of the system interface
  KeyUp,
  Text,          // text holds UTF-8 typed text (printable characters only)
  CloseRequest,  // the desktop asks a top-level surface to close
  FocusLost,     // the desktop took keyboard focus from our surfaces
  FocusGained,   // the desktop gave keyboard focus to this top-level surface
  Quit,          // the session ends
  Moved,         // the desktop moved a top-level surface: x, y is its new corner
  Resized,       // the desktop resized a top-level surface: width, height is its new size
};

enum class Button { Left = 1, Middle = 2, Right = 3 };

// One notch of a wheel, in the units of Event::wheel; a high-resolution
// wheel reports parts of it.
constexpr int kWheelNotch = 120;

struct Event {
  EventType type = EventType::PointerMove;
  SurfaceId surface = kNoSurface;
  int x = 0;  // screen coordinates, for pointer events
  int y = 0;
  Button button = Button::Left;
  int wheel = 0;  // positive away from the user, in 1/kWheelNotch of a notch
  int width = 0;  // for Resized
  int height = 0;
  int vk = 0;
  bool repeat = false;
  std::uint32_t mods = 0;
  std::string text;
};

class Host {
 public:
  virtual ~Host() = default;

  virtual const char* name() const = 0;
  virtual Size screenSize() const = 0;
  // Dots per inch of the screen; 96 is scale 1.
  virtual int dpi() const = 0;

  virtual SurfaceId createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) = 0;
  virtual void destroySurface(SurfaceId id) = 0;
  virtual void setSurfaceRect(SurfaceId id, const Rect& screenRect) = 0;
  virtual void showSurface(SurfaceId id, bool visible) = 0;
  virtual void raiseSurface(SurfaceId id) = 0;
  virtual void setSurfaceTitle(SurfaceId id, const std::string& title) = 0;
  virtual void setSurfaceIcon(SurfaceId id, const Image& icon) = 0;
  // The same picture at several sizes, for the desktop to show each where
  // it fits; a host that keeps one image takes the largest.
  virtual void setSurfaceIcons(SurfaceId id, std::span<const Image> icons) {
    const Image* largest = nullptr;
    for (const Image& image : icons)
      if (!largest || image.width > largest->width) largest = &image;
    if (largest) setSurfaceIcon(id, *largest);
  }
  // Whether the desktop may resize a top-level surface (its window has a
  // sizing border). One that may not is fixed at the size it is given.
  virtual void setSurfaceResizable(SurfaceId id, bool resizable) {}
  // Memory for the pixels of a top-level surface of width x height, or none
  // (the caller keeps its own): see SurfacePixels. A present from there may
  // read the pixels after it returns, so every pixel changed after a
  // present must be in a later one's rectangles.
  virtual std::unique_ptr<SurfacePixels> surfacePixels(SurfaceId id, int width, int height) { return nullptr; }
  // Copies the given rectangles of a surface's pixels to the screen. The
  // pixel buffer has the surface's size; rects are in surface coordinates.
  virtual void present(SurfaceId id, const std::uint32_t* pixels, int width, int height,
                       std::span<const Rect> dirty) = 0;
  virtual void setKeyboardFocus(SurfaceId id) = 0;

  // Takes the next input event, if any, without waiting.
  virtual bool pollEvent(Event& out) = 0;
  // Takes the next input event that has been read already, if any: unlike
  // pollEvent it never reads from the desktop's connection. A caller that
  // waits when this finds nothing saves a read that would find nothing.
  virtual bool takeReadEvent(Event& out) { return pollEvent(out); }
  // Waits until an event is available or timeoutMs passed (-1: no limit).
  // Returns false when nothing can ever arrive (a headless host with no
  // script left), so a modal loop can end instead of hanging.
  virtual bool waitEvent(std::int64_t timeoutMs) = 0;
  // As waitEvent, and also ends when one of `fds` (another library's
  // descriptors, served by the same loop) is ready, with revents set. This
  // default only looks at them before the wait.
  virtual bool waitEventOrReady(std::int64_t timeoutMs, std::span<pollfd> fds) {
    if (!fds.empty() && ::poll(fds.data(), fds.size(), 0) > 0) return true;
    return waitEvent(timeoutMs);
  }
  // Milliseconds on the host's clock (virtual on the headless host).
  virtual std::int64_t nowMs() = 0;

  // Hands a move by the pointer (its button held down at x, y) to the
  // desktop's window manager, which reports where it ends as Moved events.
  // False when there is none to do it: the caller moves the surface itself.
  virtual bool moveByDesktop(SurfaceId id, int x, int y) { return false; }

  // Pointer capture: pointer events keep coming while outside our surfaces.
  virtual void setCapture(bool on) = 0;
  virtual void setCursor(SystemCursor cursor) = 0;
  virtual void setCursorImage(const Image& image) = 0;

  virtual std::string clipboardText() = 0;  // UTF-8
  virtual void setClipboardText(const std::string& utf8) = 0;

  virtual void beep() = 0;

  // What the system does while the host waits on another client (a paste
  // from a slow clipboard owner): it serves paints and timers. Called every
  // few milliseconds during such a wait; empty: nothing is served.
  virtual void setWaitService(std::function<void()> serve) {}
  // Whether the desktop's accessibility bus has been started (on X11 the
  // launcher's AT_SPI_BUS on the root window): without it no assistive
  // technology can be listening.
  virtual bool accessibilityBusRunning() { return false; }
};

}  // namespace dlr::host

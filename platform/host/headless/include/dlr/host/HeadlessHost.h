// An offscreen screen for tests: surfaces live in memory, input is injected
// by the test at screen coordinates, and time is a virtual clock that moves
// only when the test or a wait moves it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dlr/host/Host.h"

namespace dlr::host {

class HeadlessHost final : public Host {
 public:
  // 0x00RRGGBB of the screen where no surface is shown.
  static constexpr std::uint32_t kDesktopPixel = 0x008080;

  struct SurfaceState {
    SurfaceKind kind = SurfaceKind::TopLevel;
    Rect rect;
    bool visible = false;
    std::string title;
    Image icon;
    std::vector<Image> icons;  // every size of the last setSurfaceIcons
    // The pixels last presented, rect.w x rect.h, 0x00RRGGBB.
    std::vector<std::uint32_t> pixels;
    int presentCalls = 0;
    bool resizable = false;
  };

  explicit HeadlessHost(int width = 1280, int height = 1024, int dpi = 96);

  // ---- Host ----
  const char* name() const override { return "headless"; }
  Size screenSize() const override { return size_; }
  int dpi() const override { return dpi_; }

  SurfaceId createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) override;
  void destroySurface(SurfaceId id) override;
  void setSurfaceRect(SurfaceId id, const Rect& screenRect) override;
  void showSurface(SurfaceId id, bool visible) override;
  void raiseSurface(SurfaceId id) override;
  void setSurfaceTitle(SurfaceId id, const std::string& title) override;
  void setSurfaceIcon(SurfaceId id, const Image& icon) override;
  void setSurfaceIcons(SurfaceId id, std::span<const Image> icons) override;
  void setSurfaceResizable(SurfaceId id, bool resizable) override;
  void present(SurfaceId id, const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) override;
  void setKeyboardFocus(SurfaceId id) override { focus_ = id; }

  bool pollEvent(Event& out) override;
  // With events queued: true at once. Otherwise the idle handler, if any,
  // runs: it may inject events or post messages and return true, or return
  // false to end the wait (false). Then a finite timeout moves the clock to
  // its end and returns true; with no timeout the result is true after an
  // idle handler that said so, false without one.
  // Waits that pass more than the idle time limit without any event in
  // between return false, so a loop kept busy by timers still ends.
  bool waitEvent(std::int64_t timeoutMs) override;
  std::int64_t nowMs() override { return now_; }

  void setCapture(bool on) override { captured_ = on; }
  void setCursor(SystemCursor cursor) override;
  void setCursorImage(const Image& image) override;

  std::string clipboardText() override { return clipboard_; }
  void setClipboardText(const std::string& utf8) override { clipboard_ = utf8; }

  void beep() override { ++beeps_; }

  // ---- Screen ----
  void setScreenSize(int width, int height);
  void setDpi(int dpi) { dpi_ = dpi; }
  // The composited screen: visible surfaces, top-most first, over the desktop.
  std::uint32_t screenPixel(int x, int y) const;
  // Writes the screen, or a part of it, as a PNG file; false on failure.
  bool savePng(const std::string& path) const;
  bool savePng(const std::string& path, const Rect& area) const;

  // ---- Surfaces ----
  const SurfaceState* surface(SurfaceId id) const;
  // Live surfaces, top-most first.
  const std::vector<SurfaceId>& zOrder() const { return zOrder_; }
  // The top-most visible surface holding a screen point, or kNoSurface.
  SurfaceId surfaceAt(int x, int y) const;
  // Pixels copied by present() since the last reset (each dirty pixel once
  // per call), and the calls.
  std::int64_t presentedPixels() const { return presentedPixels_; }
  int presentCalls() const { return presentCalls_; }
  void resetPresentStats();

  // ---- Input, at screen coordinates ----
  void moveTo(int x, int y);
  void press(Button button = Button::Left);
  void release(Button button = Button::Left);
  void click(int x, int y, Button button = Button::Left);
  void doubleClick(int x, int y, Button button = Button::Left);
  // Press at `from`, `steps` moves along the straight line, the last one at
  // `to`, then release there.
  void drag(int fromX, int fromY, int toX, int toY, int steps = 8, Button button = Button::Left);
  // Whole notches at the pointer, with the modifiers of the last key event.
  void wheel(int notches);
  // A wheel's turn of `delta` (kWheelNotch a notch; a high-resolution wheel
  // sends less) with the modifiers held, which later pointer events keep.
  void wheelDelta(int delta, std::uint32_t mods = 0);
  void keyDown(int vk, std::uint32_t mods = 0, bool repeat = false);
  void keyUp(int vk, std::uint32_t mods = 0);
  void key(int vk, std::uint32_t mods = 0);
  // One Text event per character (UTF-8 code point) of `utf8`.
  void typeText(const std::string& utf8, std::uint32_t mods = 0);
  void closeRequest(SurfaceId id);
  void focusLost();
  // The desktop gives the focus to a surface, as a switch back to the
  // program does.
  void focusGained(SurfaceId id);
  // The desktop resizes a surface, as a window manager's maximize does,
  // whether or not it is resizable.
  void resizeByDesktop(SurfaceId id, int width, int height);
  void quit();
  std::size_t pendingEvents() const { return events_.size(); }

  // ---- Clock ----
  void advance(std::int64_t ms);
  void setIdleHandler(std::function<bool()> handler) { idle_ = std::move(handler); }
  void setIdleTimeLimit(std::int64_t ms) { idleLimitMs_ = ms; }

  // ---- Recorded state ----
  bool captured() const { return captured_; }
  SystemCursor cursor() const { return cursor_; }
  // Set by setCursorImage, cleared by setCursor.
  bool cursorIsImage() const { return cursorIsImage_; }
  const Image& cursorImage() const { return cursorImage_; }
  int cursorChanges() const { return cursorChanges_; }
  int beepCount() const { return beeps_; }
  SurfaceId focusSurface() const { return focus_; }
  int pointerX() const { return pointerX_; }
  int pointerY() const { return pointerY_; }

 private:
  SurfaceState* find(SurfaceId id);
  // The screen's pixels in a rectangle that lies on it.
  std::vector<std::uint32_t> composite(int x0, int y0, int w, int h) const;
  void push(Event e);
  void pointerEvent(EventType type, Button button, int wheel = 0);

  Size size_;
  int dpi_;
  std::map<SurfaceId, SurfaceState> surfaces_;
  std::vector<SurfaceId> zOrder_;  // top-most first
  SurfaceId nextId_ = 1;
  SurfaceId focus_ = kNoSurface;

  std::deque<Event> events_;
  int pointerX_ = 0;
  int pointerY_ = 0;
  std::uint32_t buttonMods_ = 0;  // modifiers of the last key event, for pointer events

  std::int64_t now_ = 0;
  std::function<bool()> idle_;
  std::int64_t idleLimitMs_ = 10 * 60 * 1000;
  std::int64_t idleSpentMs_ = 0;  // clock moved by waits since the last event

  bool captured_ = false;
  SystemCursor cursor_ = SystemCursor::Arrow;
  bool cursorIsImage_ = false;
  Image cursorImage_;
  int cursorChanges_ = 0;
  std::string clipboard_;
  int beeps_ = 0;

  std::int64_t presentedPixels_ = 0;
  int presentCalls_ = 0;
};

}  // namespace dlr::host

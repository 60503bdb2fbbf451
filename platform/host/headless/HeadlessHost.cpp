/*
 * Simulates a desktop in memory: surfaces are pixel buffers stacked in zOrder_, input is a queue
 * of events, and time is a counter. The injecting methods build an Event, aim it at the surface
 * under the pointer or at the focused one, and push() it for pollEvent() to hand out. present()
 * copies drawn pixels into a surface, and screenPixel() and savePng() read the stack back as a
 * screen. Pointer position, modifiers and focus persist between calls, so the order of injected
 * input matters.
 */
#include "dlr/host/HeadlessHost.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace dlr::host {

namespace {

// Screen coordinates beyond this are nonsense; keeps the arithmetic in range.
constexpr int kMaxCoord = 1 << 20;
// Bounds a surface's buffer to 16384 by 16384 pixels and, with kMaxCoord, keeps x + w of a clamped
// rectangle well inside int.
constexpr int kMaxExtent = 1 << 14;

// Negative sizes become 0, so the buffer sizes computed from the result can't go negative.
Rect clampRect(const Rect& r) {
  return Rect{std::clamp(r.x, -kMaxCoord, kMaxCoord), std::clamp(r.y, -kMaxCoord, kMaxCoord),
              std::clamp(r.w, 0, kMaxExtent), std::clamp(r.h, 0, kMaxExtent)};
}

// The right and bottom edges are exclusive: a rectangle at x 10 with width 5 holds 10 to 14.
bool inside(const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// Decodes one UTF-8 sequence; returns its length (at least 1, also for bad bytes).
std::size_t sequenceLength(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so two bytes. A stray
  // continuation byte counts as one.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > s.size()) return s.size() - i;
  for (std::size_t k = 1; k < n; ++k) {
    // A broken sequence ends before the offending byte, which then starts the next one: E2 82
    // followed by 'A' yields 2.
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return k;
  }
  return n;
}

}  // namespace

// A zero or negative size becomes 1 and a dpi that isn't positive becomes 96, so the screen has at
// least one pixel.
HeadlessHost::HeadlessHost(int width, int height, int dpi)
    : size_{std::clamp(width, 1, kMaxExtent), std::clamp(height, 1, kMaxExtent)}, dpi_(dpi > 0 ? dpi : 96) {}

HeadlessHost::SurfaceState* HeadlessHost::find(SurfaceId id) {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

const HeadlessHost::SurfaceState* HeadlessHost::surface(SurfaceId id) const {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

SurfaceId HeadlessHost::createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) {
  // Ids count upwards and aren't reused after a destroy; once the counter reaches kNoSurface,
  // creation fails for good.
  if (nextId_ == kNoSurface) return kNoSurface;
  const SurfaceId id = nextId_++;
  SurfaceState& s = surfaces_[id];
  s.kind = kind;
  s.rect = clampRect(screenRect);
  s.title = title;
  s.pixels.assign(static_cast<std::size_t>(s.rect.w) * s.rect.h, 0);
  // The front of zOrder_ is the top of the stack, so a new surface starts above the others. Each
  // id in zOrder_ must have an entry in surfaces_, since the readers look it up with at(), which
  // throws on a missing key.
  zOrder_.insert(zOrder_.begin(), id);
  return id;
}

void HeadlessHost::destroySurface(SurfaceId id) {
  if (surfaces_.erase(id) == 0) return;
  // Events already queued for the surface stay in the queue, so a polled event may name an id that
  // no longer exists.
  std::erase(zOrder_, id);
  if (focus_ == id) focus_ = kNoSurface;
}

void HeadlessHost::setSurfaceRect(SurfaceId id, const Rect& screenRect) {
  SurfaceState* s = find(id);
  if (!s) return;
  const Rect r = clampRect(screenRect);
  // A plain move skips this and keeps the buffer. Going from 4x3 to 6x2 copies 4 pixels of 2 rows,
  // the second from index 4 to index 6, and the new columns stay 0.
  if (r.w != s->rect.w || r.h != s->rect.h) {
    // Like a real window surface: the old content stays where it still fits.
    std::vector<std::uint32_t> next(static_cast<std::size_t>(r.w) * r.h, 0);
    const int w = std::min(r.w, s->rect.w);
    const int h = std::min(r.h, s->rect.h);
    for (int y = 0; y < h; ++y) {
      std::copy_n(s->pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->rect.w, w,
                  next.begin() + static_cast<std::ptrdiff_t>(y) * r.w);
    }
    s->pixels = std::move(next);
  }
  s->rect = r;
}

void HeadlessHost::showSurface(SurfaceId id, bool visible) {
  if (SurfaceState* s = find(id)) s->visible = visible;
}

void HeadlessHost::raiseSurface(SurfaceId id) {
  if (!find(id)) return;
  std::erase(zOrder_, id);
  zOrder_.insert(zOrder_.begin(), id);
}

void HeadlessHost::setSurfaceTitle(SurfaceId id, const std::string& title) {
  if (SurfaceState* s = find(id)) s->title = title;
}

void HeadlessHost::setSurfaceIcon(SurfaceId id, const Image& icon) {
  if (SurfaceState* s = find(id)) {
    s->icon = icon;
    s->icons.assign(1, icon);
  }
}

void HeadlessHost::setSurfaceIcons(SurfaceId id, std::span<const Image> icons) {
  // The full list is stored after the base call, so it also replaces the single entry that
  // setSurfaceIcon() leaves in icons.
  Host::setSurfaceIcons(id, icons);
  if (SurfaceState* s = find(id)) s->icons.assign(icons.begin(), icons.end());
}

void HeadlessHost::setSurfaceResizable(SurfaceId id, bool resizable) {
  if (SurfaceState* s = find(id)) s->resizable = resizable;
}

// Copies the dirty parts of the caller's buffer, whose rows are width pixels long, into the
// surface, whose rows are rect.w long; the two sizes may differ, and only their common area is
// written. A call with no dirty rectangles still counts as a present.
void HeadlessHost::present(SurfaceId id, const std::uint32_t* pixels, int width, int height,
                           std::span<const Rect> dirty) {
  SurfaceState* s = find(id);
  if (!s || !pixels || width <= 0 || height <= 0) return;
  ++presentCalls_;
  ++s->presentCalls;
  const int cw = std::min(width, s->rect.w);
  const int ch = std::min(height, s->rect.h);
  for (const Rect& r : dirty) {
    const int x0 = std::max(0, r.x);
    const int y0 = std::max(0, r.y);
    // Summed in 64 bits, as the caller's rectangle isn't clamped. With 100 common columns, a
    // rectangle at x -5 of width 20 gives x0 0 and x1 15.
    const int x1 = static_cast<int>(std::min<std::int64_t>(cw, std::int64_t{r.x} + r.w));
    const int y1 = static_cast<int>(std::min<std::int64_t>(ch, std::int64_t{r.y} + r.h));
    if (x1 <= x0 || y1 <= y0) continue;
    for (int y = y0; y < y1; ++y) {
      std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * width + x0, x1 - x0,
                  s->pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->rect.w + x0);
    }
    // Counts copied pixels, so where dirty rectangles overlap the shared pixels count twice.
    presentedPixels_ += std::int64_t{x1 - x0} * (y1 - y0);
  }
}

// Clears the host's totals; the presentCalls of each surface keep counting.
void HeadlessHost::resetPresentStats() {
  presentedPixels_ = 0;
  presentCalls_ = 0;
}

bool HeadlessHost::pollEvent(Event& out) {
  if (events_.empty()) return false;
  out = std::move(events_.front());
  events_.pop_front();
  idleSpentMs_ = 0;
  return true;
}

// Returns at once instead of sleeping: true means the caller should look for work again, false
// that the wait is over. Queued events win, then the idle handler gets its turn, and otherwise a
// finite timeout is spent by moving the virtual clock. A negative timeout means no limit, which
// without a handler can't be met and gives false.
bool HeadlessHost::waitEvent(std::int64_t timeoutMs) {
  if (!events_.empty()) return true;
  if (idle_) {
    if (!idle_()) return false;
    // It may have posted messages rather than injected events: the caller
    // looks again either way.
    if (!events_.empty() || timeoutMs < 0) return true;
  } else if (timeoutMs < 0) {
    return false;
  }
  // Limits the virtual time spent waiting with no event in between, so a loop that lives on timers
  // alone still ends. Queuing or polling an event sets the sum back to 0.
  if (idleSpentMs_ + timeoutMs > idleLimitMs_) return false;
  idleSpentMs_ += timeoutMs;
  now_ += timeoutMs;
  return true;
}

void HeadlessHost::advance(std::int64_t ms) {
  // Zero and negative steps are ignored, so the clock can't run backwards here. The step doesn't
  // count towards the idle limit.
  if (ms > 0) now_ += ms;
}

void HeadlessHost::setCursor(SystemCursor cursor) {
  cursor_ = cursor;
  cursorIsImage_ = false;
  ++cursorChanges_;
}

void HeadlessHost::setCursorImage(const Image& image) {
  cursorImage_ = image;
  cursorIsImage_ = true;
  ++cursorChanges_;
}

void HeadlessHost::setScreenSize(int width, int height) {
  size_ = Size{std::clamp(width, 1, kMaxExtent), std::clamp(height, 1, kMaxExtent)};
}

// Walks from the top down, so the first visible hit is the surface the user would see there.
// Hidden surfaces let the point through.
SurfaceId HeadlessHost::surfaceAt(int x, int y) const {
  for (SurfaceId id : zOrder_) {
    const SurfaceState& s = surfaces_.at(id);
    if (s.visible && inside(s.rect, x, y)) return id;
  }
  return kNoSurface;
}

std::uint32_t HeadlessHost::screenPixel(int x, int y) const {
  // Off the screen the answer is 0, whereas a point on it that no visible surface covers gives
  // kDesktopPixel.
  if (x < 0 || y < 0 || x >= size_.w || y >= size_.h) return 0;
  const SurfaceId id = surfaceAt(x, y);
  if (id == kNoSurface) return kDesktopPixel;
  const SurfaceState& s = surfaces_.at(id);
  // Surface pixels are addressed relative to the surface's own corner, and the mask drops the top
  // byte, which isn't part of the colour.
  return s.pixels[static_cast<std::size_t>(y - s.rect.y) * s.rect.w + (x - s.rect.x)] & 0xFFFFFF;
}

bool HeadlessHost::savePng(const std::string& path) const { return savePng(path, Rect{0, 0, size_.w, size_.h}); }

// Paints the visible surfaces over a desktop-coloured w by h buffer whose first pixel is screen
// point (x0, y0). Each surface is clipped to that area, so one lying wholly outside leaves an
// empty loop.
std::vector<std::uint32_t> HeadlessHost::composite(int x0, int y0, int w, int h) const {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, kDesktopPixel);
  // Bottom-most first, so that the surfaces above cover it.
  for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
    const SurfaceState& s = surfaces_.at(*it);
    if (!s.visible) continue;
    const int left = std::max(x0, s.rect.x);
    const int top = std::max(y0, s.rect.y);
    const int right = std::min(x0 + w, s.rect.x + s.rect.w);
    const int bottom = std::min(y0 + h, s.rect.y + s.rect.h);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        out[static_cast<std::size_t>(y - y0) * w + (x - x0)] =
            s.pixels[static_cast<std::size_t>(y - s.rect.y) * s.rect.w + (x - s.rect.x)] & 0xFFFFFF;
      }
    }
  }
  return out;
}

bool HeadlessHost::savePng(const std::string& path, const Rect& area) const {
  // Clips the area to the screen: on one 100 wide, x -10 with width 50 leaves columns 0 to 39. An
  // area with nothing left fails before a file is created.
  const int x0 = std::max(0, area.x);
  const int y0 = std::max(0, area.y);
  const int x1 = std::min(size_.w, area.x + std::max(0, area.w));
  const int y1 = std::min(size_.h, area.y + std::max(0, area.h));
  if (x1 <= x0 || y1 <= y0) return false;
  const int w = x1 - x0;
  const int h = y1 - y0;
  const std::vector<std::uint32_t> pixels = composite(x0, y0, w, h);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Allocated before setjmp, so that a libpng error jumping back doesn't skip the vector's
  // construction or destruction.
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  // With no error handlers given, libpng reports a failure in the calls below by jumping back
  // here, where setjmp then returns nonzero. The file closes itself on each return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * w + x];
      png_byte* out = &row[static_cast<std::size_t>(x) * 3];
      // PNG wants the bytes in the order red, green, blue; the casts keep the low eight bits of
      // each shift.
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---- Input ----

void HeadlessHost::push(Event e) {
  // New input ends an idle stretch, so the waiting allowance starts afresh.
  idleSpentMs_ = 0;
  events_.push_back(std::move(e));
}

// Pointer events go to the topmost visible surface under the pointer at the time of injection, or
// to kNoSurface over the bare desktop. They carry the modifiers last set by a key call or
// wheelDelta().
void HeadlessHost::pointerEvent(EventType type, Button button, int wheel) {
  Event e;
  e.type = type;
  e.surface = surfaceAt(pointerX_, pointerY_);
  e.x = pointerX_;
  e.y = pointerY_;
  e.button = button;
  e.wheel = wheel;
  e.mods = buttonMods_;
  push(std::move(e));
}

void HeadlessHost::moveTo(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  pointerEvent(EventType::PointerMove, Button::Left);
}

void HeadlessHost::press(Button button) { pointerEvent(EventType::ButtonDown, button); }

void HeadlessHost::release(Button button) { pointerEvent(EventType::ButtonUp, button); }

void HeadlessHost::click(int x, int y, Button button) {
  moveTo(x, y);
  press(button);
  release(button);
}

// The second press follows without a move or a clock step, so both clicks share the same place and
// virtual time.
void HeadlessHost::doubleClick(int x, int y, Button button) {
  click(x, y, button);
  press(button);
  release(button);
}

void HeadlessHost::drag(int fromX, int fromY, int toX, int toY, int steps, Button button) {
  moveTo(fromX, fromY);
  press(button);
  // At least one move is made, which also avoids a division by zero.
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing, in 64 bits, makes the last step land exactly on the target:
    // from 0 to 10 in 4 steps gives 2, 5, 7, 10.
    const int x = fromX + static_cast<int>((static_cast<std::int64_t>(toX) - fromX) * i / steps);
    const int y = fromY + static_cast<int>((static_cast<std::int64_t>(toY) - fromY) * i / steps);
    moveTo(x, y);
  }
  release(button);
}

void HeadlessHost::wheel(int notches) { pointerEvent(EventType::Wheel, Button::Left, notches * kWheelNotch); }

void HeadlessHost::wheelDelta(int delta, std::uint32_t mods) {
  buttonMods_ = mods;
  pointerEvent(EventType::Wheel, Button::Left, delta);
}

void HeadlessHost::keyDown(int vk, std::uint32_t mods, bool repeat) {
  // Remembered for later pointer events: a click after keyDown() carries these modifiers until
  // another key call or wheelDelta() replaces them.
  buttonMods_ = mods;
  Event e;
  e.type = EventType::KeyDown;
  e.surface = focus_;
  e.vk = vk;
  e.repeat = repeat;
  e.mods = mods;
  push(std::move(e));
}

void HeadlessHost::keyUp(int vk, std::uint32_t mods) {
  buttonMods_ = mods;
  Event e;
  e.type = EventType::KeyUp;
  e.surface = focus_;
  e.vk = vk;
  e.mods = mods;
  push(std::move(e));
}

void HeadlessHost::key(int vk, std::uint32_t mods) {
  keyDown(vk, mods);
  keyUp(vk, mods);
}

// Queues one Text event per UTF-8 sequence, without key events and without changing the remembered
// modifiers. Since sequenceLength() returns at least 1 here, malformed bytes can't stall the loop.
void HeadlessHost::typeText(const std::string& utf8, std::uint32_t mods) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = sequenceLength(utf8, i);
    Event e;
    e.type = EventType::Text;
    e.surface = focus_;
    e.mods = mods;
    e.text = utf8.substr(i, n);
    push(std::move(e));
    i += n;
  }
}

// Only asks: the surface stays until destroySurface() is called for it.
void HeadlessHost::closeRequest(SurfaceId id) {
  Event e;
  e.type = EventType::CloseRequest;
  e.surface = id;
  push(std::move(e));
}

void HeadlessHost::focusLost() {
  Event e;
  e.type = EventType::FocusLost;
  e.surface = focus_;
  push(std::move(e));
}

void HeadlessHost::focusGained(SurfaceId id) {
  // Set before the event is queued, so keys injected next already go to this surface, even if the
  // program hasn't polled the event yet.
  focus_ = id;
  Event e;
  e.type = EventType::FocusGained;
  e.surface = id;
  push(std::move(e));
}

void HeadlessHost::resizeByDesktop(SurfaceId id, int width, int height) {
  const SurfaceState* s = find(id);
  if (!s) return;
  // The surface changes size before the event is queued, so a program handling Resized can present
  // at the new size at once.
  setSurfaceRect(id, Rect{s->rect.x, s->rect.y, width, height});
  Event e;
  e.type = EventType::Resized;
  e.surface = id;
  e.width = width;
  e.height = height;
  push(std::move(e));
}

void HeadlessHost::quit() {
  Event e;
  e.type = EventType::Quit;
  push(std::move(e));
}

}  // namespace dlr::host

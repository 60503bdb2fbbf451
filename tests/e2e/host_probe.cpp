// Drives the desktop host alone, for the e2e tests: a 300 x 200 surface of
// four coloured quadrants at a known screen position. Every event is printed
// to stdout, one line each, so a test can check what the host delivered.
//
//   left click      XOR a white line across the row clicked; only that row is
//                   presented. The bottom-right 8 x 8 block of the buffer is
//                   inverted too but never presented: it must not reach the
//                   screen.
//   right button    pointer capture while held;  G  capture on / off
//   middle button   drag the surface along, as a caption does
//   P / T           show or hide a popup / tooltip over the bottom-right corner
//   R               raise the surface (popups and tooltips stay above it)
//   M               move the surface 50 right and 30 down
//   S               size the surface 40 wider and 20 taller (its picture
//                   stays the same: only the window's size is tested)
//   B               beep;  C  clipboard round trip
//   V               paste: print what the clipboard holds (its length and
//                   first 40 bytes when longer than that)
//   L               copy 300,000 bytes of text (digits, a line each 100)
//   U               a burst of one-row updates, more than the host stages at
//                   once: every row turns kBurstAll, then the odd rows
//                   kBurstOdd, each row presented on its own
//   W               grow the picture with the surface, 40 wider and 20
//                   taller: the old picture stays top-left, the new area is
//                   kGrownColour, all presented at once
//   Escape, close request, quit: exit 0
//
// Usage: host_probe [X Y [shared]]   (default 100 80). With "shared" the
// pixels are in memory the host lends the surface when it can (the ready
// line ends "pixels shared", else "pixels own").
#include "dlr/host/X11Host.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ProbePicture.h"

namespace {

using dlr::host::Event;
using dlr::host::EventType;
using dlr::host::Host;
using dlr::host::Rect;
using dlr::host::SurfaceId;
using dlr::host::SurfaceKind;

using namespace dlr::e2e::probe;

constexpr int kCanary = 8;

constexpr int kVkEscape = 0x1B;
constexpr int kVkB = 'B';
constexpr int kVkC = 'C';
constexpr int kVkG = 'G';
constexpr int kVkP = 'P';
constexpr int kVkR = 'R';
constexpr int kVkM = 'M';
constexpr int kVkS = 'S';
constexpr int kVkT = 'T';
constexpr int kVkV = 'V';
constexpr int kVkL = 'L';
constexpr int kVkU = 'U';
constexpr std::uint32_t kBurstAll = 0x208040;
constexpr std::uint32_t kBurstOdd = 0x802040;
constexpr int kVkW = 'W';
constexpr std::size_t kLargeText = 300000;

void say(const char* format, auto... args) {
  std::printf(format, args...);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

const char* buttonName(dlr::host::Button b) {
  switch (b) {
    case dlr::host::Button::Left:
      return "left";
    case dlr::host::Button::Middle:
      return "middle";
    case dlr::host::Button::Right:
      return "right";
  }
  return "?";
}

// A plain-coloured surface that can be shown and hidden by a key.
struct Overlay {
  SurfaceId id = dlr::host::kNoSurface;
  Rect rect;
  std::uint32_t colour = 0;
  bool shown = false;

  void toggle(Host& host, SurfaceKind kind, const char* name) {
    if (id == dlr::host::kNoSurface) {
      id = host.createSurface(kind, rect, name);
      if (id == dlr::host::kNoSurface) {
        say("error cannot create %s", name);
        return;
      }
    }
    shown = !shown;
    host.showSurface(id, shown);
    if (shown) {
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.w) * rect.h, colour);
      const Rect all{0, 0, rect.w, rect.h};
      host.present(id, pixels.data(), rect.w, rect.h, {&all, 1});
    }
    say("%s %s", name, shown ? "on" : "off");
  }
};

// The main surface's pixels: in memory the host lends, or in a vector.
struct Picture {
  int width = 0;
  int height = 0;
  std::unique_ptr<dlr::host::SurfacePixels> lent;
  std::vector<std::uint32_t> own;
  std::uint32_t* pixels = nullptr;

  void make(Host& host, SurfaceId id, bool share, int w, int h) {
    width = w;
    height = h;
    lent = share ? host.surfacePixels(id, w, h) : nullptr;
    if (lent && lent->count >= static_cast<std::size_t>(w) * h) {
      pixels = lent->pixels;
    } else {
      lent.reset();
      own.assign(static_cast<std::size_t>(w) * h, 0);
      pixels = own.data();
    }
  }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const char* kind() const { return lent ? "shared" : "own"; }
  void present(Host& host, SurfaceId id, const Rect& r) const { host.present(id, pixels, width, height, {&r, 1}); }
};

dlr::host::Image makeIcon(int size, std::uint32_t argb) {
  dlr::host::Image image;
  image.width = size;
  image.height = size;
  image.argb.assign(static_cast<std::size_t>(size) * size, argb);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  int originX = 100;
  int originY = 80;
  if (argc >= 3) {
    originX = std::atoi(argv[1]);
    originY = std::atoi(argv[2]);
  }
  const bool share = argc >= 4 && std::string(argv[3]) == "shared";

  std::string error;
  std::unique_ptr<Host> host = dlr::host::createX11Host(error);
  if (!host) {
    std::fprintf(stderr, "host_probe: %s\n", error.c_str());
    return 1;
  }

  const SurfaceId main = host->createSurface(SurfaceKind::TopLevel, {originX, originY, kWidth, kHeight}, "host_probe");
  if (main == dlr::host::kNoSurface) {
    std::fprintf(stderr, "host_probe: cannot create a surface\n");
    return 1;
  }
  Picture picture;
  picture.make(*host, main, share, kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool right = x >= kWidth / 2;
      const bool bottom = y >= kHeight / 2;
      picture.at(x, y) = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
    }
  }
  const dlr::host::Image icons[] = {makeIcon(16, 0xFF2060A0), makeIcon(32, 0xFF102030)};
  host->setSurfaceIcons(main, icons);
  host->showSurface(main, true);
  host->setKeyboardFocus(main);
  const Rect whole{0, 0, kWidth, kHeight};
  picture.present(*host, main, whole);
  host->setCursor(dlr::host::SystemCursor::Cross);
  dlr::host::Image cursor = makeIcon(16, 0xFF000000);
  cursor.hotX = 8;
  cursor.hotY = 8;
  host->setCursorImage(cursor);
  host->setCursorImage(cursor);  // unchanged: reused

  const dlr::host::Size screen = host->screenSize();
  say("ready %u screen %dx%d dpi %d host %s pixels %s", main, screen.w, screen.h, host->dpi(), host->name(),
      picture.kind());

  // Said once a paste: the host served the program while the paste waited.
  bool served = false;
  host->setWaitService([&served] {
    if (!served) say("served");
    served = true;
  });

  bool captured = false;
  bool dragging = false;
  int anchorX = 0;  // the pointer's offset from the surface's corner while dragged
  int anchorY = 0;
  Overlay popup{.rect = {originX + 200, originY + 150, 150, 100}, .colour = kPopupColour};
  Overlay tooltip{.rect = {originX + 20, originY + 180, 120, 40}, .colour = kTooltipColour};

  for (;;) {
    host->waitEvent(-1);
    Event ev;
    while (host->pollEvent(ev)) {
      switch (ev.type) {
        case EventType::PointerMove:
          say("move %d %d", ev.x, ev.y);
          if (dragging && (ev.x - anchorX != originX || ev.y - anchorY != originY)) {
            originX = ev.x - anchorX;
            originY = ev.y - anchorY;
            host->setSurfaceRect(main, {originX, originY, kWidth, kHeight});
            say("moved %d %d", originX, originY);
          }
          break;
        case EventType::ButtonDown:
        case EventType::ButtonUp: {
          const bool down = ev.type == EventType::ButtonDown;
          say("%s %s %d %d mods %u surface %u", down ? "down" : "up", buttonName(ev.button), ev.x, ev.y, ev.mods,
              ev.surface);
          if (ev.button == dlr::host::Button::Middle) {
            dragging = down;
            anchorX = ev.x - originX;
            anchorY = ev.y - originY;
            host->setCapture(down);
          } else if (ev.button == dlr::host::Button::Right) {
            host->setCapture(down);
          } else if (down && ev.button == dlr::host::Button::Left && ev.surface == main) {
            const int row = ev.y - originY;
            if (row >= 0 && row < picture.height) {
              for (int x = 0; x < picture.width; ++x) picture.at(x, row) ^= 0xFFFFFF;
              for (int y = kHeight - kCanary; y < kHeight; ++y) {
                for (int x = kWidth - kCanary; x < kWidth; ++x) picture.at(x, y) ^= 0xFFFFFF;
              }
              picture.present(*host, main, Rect{0, row, picture.width, 1});
              say("row %d", row);
            }
          }
          break;
        }
        case EventType::Wheel:
          say("wheel %d %d %d mods %u", ev.wheel, ev.x, ev.y, ev.mods);
          break;
        case EventType::KeyDown:
          say("key 0x%02X mods %u repeat %d surface %u", ev.vk, ev.mods, ev.repeat ? 1 : 0, ev.surface);
          if (ev.repeat) break;
          if (ev.vk == kVkEscape) {
            say("bye");
            return 0;
          }
          if (ev.mods != 0) break;
          if (ev.vk == kVkP) popup.toggle(*host, SurfaceKind::Popup, "popup");
          if (ev.vk == kVkT) tooltip.toggle(*host, SurfaceKind::Tooltip, "tooltip");
          if (ev.vk == kVkM) {
            originX += 50;
            originY += 30;
            host->setSurfaceRect(main, {originX, originY, kWidth, kHeight});
            say("moved %d %d", originX, originY);
          }
          if (ev.vk == kVkS) {
            host->setSurfaceRect(main, {originX, originY, kWidth + 40, kHeight + 20});
            say("sized %d %d", kWidth + 40, kHeight + 20);
          }
          if (ev.vk == kVkR) {
            host->raiseSurface(main);
            say("raised");
          }
          if (ev.vk == kVkB) {
            const auto start = std::chrono::steady_clock::now();
            host->beep();
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            say("beep %lld ms", static_cast<long long>(ms.count()));
          }
          if (ev.vk == kVkG) {
            captured = !captured;
            host->setCapture(captured);
            say("capture %s", captured ? "on" : "off");
          }
          if (ev.vk == kVkV) {
            served = false;
            const std::string text = host->clipboardText();
            if (text.size() > 40) {
              say("paste %zu %s", text.size(), text.substr(0, 40).c_str());
            } else {
              say("paste %s", text.c_str());
            }
          }
          if (ev.vk == kVkL) {
            std::string text;
            for (std::size_t i = 0; text.size() < kLargeText; ++i) text += (i % 100 == 99) ? '\n' : char('0' + i % 10);
            host->setClipboardText(text);
            say("copied %zu", text.size());
          }
          if (ev.vk == kVkU) {
            for (int pass = 0; pass < 2; ++pass) {
              for (int row = pass; row < kHeight; row += pass + 1) {
                const std::uint32_t colour = pass == 0 ? kBurstAll : kBurstOdd;
                for (int x = 0; x < kWidth; ++x) picture.at(x, row) = colour;
                picture.present(*host, main, Rect{0, row, kWidth, 1});
              }
            }
            say("burst");
          }
          if (ev.vk == kVkW) {
            Picture grown;
            grown.make(*host, main, share, picture.width + 40, picture.height + 20);
            for (int y = 0; y < grown.height; ++y) {
              for (int x = 0; x < grown.width; ++x) {
                grown.at(x, y) = x < picture.width && y < picture.height ? picture.at(x, y) : kGrownColour;
              }
            }
            host->setSurfaceRect(main, {originX, originY, grown.width, grown.height});
            picture = std::move(grown);  // the old memory goes back to the host here
            picture.present(*host, main, Rect{0, 0, picture.width, picture.height});
            say("grown %d %d pixels %s", picture.width, picture.height, picture.kind());
          }
          if (ev.vk == kVkC) {
            host->setClipboardText("dialora \xE2\x9C\x93 probe");
            say("clip %s", host->clipboardText().c_str());
          }
          break;
        case EventType::KeyUp:
          say("keyup 0x%02X mods %u", ev.vk, ev.mods);
          break;
        case EventType::Text:
          say("text %s%s", ev.text.c_str(), (ev.mods & dlr::host::kModAlt) ? " (alt)" : "");
          break;
        case EventType::CloseRequest:
          say("close %u", ev.surface);
          return 0;
        case EventType::FocusLost:
          say("focuslost %u", ev.surface);
          break;
        case EventType::FocusGained:
          say("focusgained %u", ev.surface);
          break;
        case EventType::Quit:
          say("quit");
          return 0;
        case EventType::Moved:
          // Believed, as the window system does: clicks are taken from here.
          originX = ev.x;
          originY = ev.y;
          say("desktop moved %d %d", ev.x, ev.y);
          break;
        case EventType::Resized:
          say("desktop resized %d %d", ev.width, ev.height);
          break;
      }
    }
  }
}

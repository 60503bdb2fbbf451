// The x11 host's class and what its parts share; private to the host. Its
// parts: start-up and the connection (X11Host.cpp), the surfaces' windows
// and their properties (Surfaces.cpp), what the server and the window
// manager say of them (SurfaceEvents.cpp), presenting (Present.cpp), the
// pointer and the keys (Input.cpp), cursors (Cursors.cpp), the clipboard
// (Clipboard.cpp), and the event loop and its waits (EventLoop.cpp).
#pragma once

#include "dlr/host/Host.h"

#include "Beeper.h"
#include "CoreKeyboard.h"
#include "KeyInput.h"
#include "Paste.h"
#include "PixelFormat.h"
#include "Selection.h"

#include <poll.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct xkb_context;

namespace dlr::host::x11 {

// X coordinates are 16-bit: keep rectangles well inside.
constexpr int kMaxCoord = 30000;
constexpr int kMaxExtent = 16384;
constexpr int kMaxCursorSide = 256;
constexpr int kMaxIconSide = 1024;

// Whether the variable is set and not empty.
bool isSet(const char* name);
// Ends the process once the display is gone (X11Host.cpp).
[[noreturn]] void displayLost();
std::int64_t monotonicMs();
bool validImage(const Image& image, int maxSide);
// Termination signals become a Quit event (EventLoop.cpp).
void installQuitSignals();

struct Atoms {
  xcb_atom_t wmProtocols = 0;
  xcb_atom_t wmDeleteWindow = 0;
  xcb_atom_t motifHints = 0;
  xcb_atom_t clipboard = 0;
  xcb_atom_t transfer = 0;     // our property for what the clipboard's owner sends
  xcb_atom_t transferAlt = 0;  // ... every other paste, so that an abandoned owner's late pieces go elsewhere
  x11::SelectionAtoms selection;
};

class X11Host;

// A top-level surface's pixels in a segment the server has attached:
// presents show them through a pixmap over it, or put from there with no
// copy (X11Host::surfacePixels).
struct SharedPixels final : SurfacePixels {
  SharedPixels(X11Host* host, xcb_shm_seg_t segment, std::uint32_t* memory, int width, int height)
      : SurfacePixels(memory, static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
        host(host),
        segment(segment),
        width(width),
        height(height) {}
  ~SharedPixels() override;

  X11Host* host;  // null once the host is gone
  const xcb_shm_seg_t segment;
  const int width;
  const int height;
  // A pixmap over the segment, when the server makes those: the window's
  // background, so that a present only asks the server to show it.
  xcb_pixmap_t pixmap = 0;
};

struct XSurface {
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  SurfaceKind kind = SurfaceKind::TopLevel;
  Rect rect;  // on the screen
  bool visible = false;
  bool mapped = false;  // the server said so
  xcb_window_t parent = 0;
  // Where the window is as of the events taken so far: what the server's
  // (or, framed, the manager's) notices said, checked against each pointer
  // event's own window-relative position.
  int serverX = 0;
  int serverY = 0;
  bool toldMoved = false;  // the system's idea of the position is a Moved event's, not its own
  // Positions we asked for lately: the server's notices of them may come
  // after newer requests, and are no news.
  std::array<std::pair<int, int>, 8> asked{};
  std::size_t askedNext = 0;
  void noteAsked(int x, int y) {
    asked[askedNext] = {x, y};
    askedNext = (askedNext + 1) % asked.size();
  }
  bool wasAsked(int x, int y) const { return std::find(asked.begin(), asked.end(), std::pair{x, y}) != asked.end(); }
  bool askedLast(int x, int y) const { return asked[(askedNext + asked.size() - 1) % asked.size()] == std::pair{x, y}; }
  // The last frame, on the server: the window's background, so that the
  // server itself repaints what was covered.
  xcb_pixmap_t pixmap = 0;
  int pixmapWidth = 0;
  int pixmapHeight = 0;
  // A pixmap over a segment is never put into. While its memory is lent
  // the memory frees it; once given back, the surface frees it when
  // another background has replaced it.
  bool pixmapInSegment = false;
  const SharedPixels* pixmapOf = nullptr;
  bool resizable = false;  // the desktop may resize it
  // The request numbers of the last size and position we asked for: the
  // server's notices of older ones are no news.
  unsigned sizeRequest = 0;
  unsigned moveRequest = 0;
  // The size the system last asked for. A desktop that resized the window
  // all the same keeps its size until the system asks for another: a move
  // alone must not send the old size back and race the desktop.
  int askedWidth = 0;
  int askedHeight = 0;
};

class X11Host final : public Host {
 public:
  static std::unique_ptr<Host> open(std::string& error);

  X11Host(xcb_connection_t* connection, xcb_screen_t* screen, int screenNumber)
      : c_(connection), screen_(screen), screenNumber_(screenNumber) {}
  ~X11Host() override;
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;

  bool setUp(std::string& error);

  const char* name() const override { return "x11"; }
  Size screenSize() const override { return Size{screen_->width_in_pixels, screen_->height_in_pixels}; }
  int dpi() const override;

  SurfaceId createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) override;
  void destroySurface(SurfaceId id) override;
  void setSurfaceRect(SurfaceId id, const Rect& screenRect) override;
  void showSurface(SurfaceId id, bool visible) override;
  void raiseSurface(SurfaceId id) override;
  void setSurfaceTitle(SurfaceId id, const std::string& title) override;
  void setSurfaceIcon(SurfaceId id, const Image& icon) override;
  void setSurfaceIcons(SurfaceId id, std::span<const Image> icons) override;
  void setSurfaceResizable(SurfaceId id, bool resizable) override;
  std::unique_ptr<SurfacePixels> surfacePixels(SurfaceId id, int width, int height) override;
  void present(SurfaceId id, const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) override;
  void setKeyboardFocus(SurfaceId id) override;

  bool pollEvent(Event& out) override;
  bool takeReadEvent(Event& out) override;
  bool waitEvent(std::int64_t timeoutMs) override;
  bool waitEventOrReady(std::int64_t timeoutMs, std::span<pollfd> fds) override;
  std::int64_t nowMs() override { return monotonicMs(); }

  bool moveByDesktop(SurfaceId id, int x, int y) override;
  void setCapture(bool on) override;
  void setCursor(SystemCursor cursor) override;
  void setCursorImage(const Image& image) override;

  std::string clipboardText() override;
  void setClipboardText(const std::string& utf8) override;

  void beep() override { beeper_.beep(c_); }
  void setWaitService(std::function<void()> serve) override { waitService_ = std::move(serve); }
  bool accessibilityBusRunning() override;

  // SharedPixels' destructor: the segment is detached after the puts that
  // read it.
  void returnPixels(SharedPixels& memory);

 private:
  int readDpi() const;
  XSurface* find(SurfaceId id);
  SurfaceId surfaceOf(xcb_window_t window) const;
  void checkConnection() const {
    if (xcb_connection_has_error(c_)) displayLost();
  }
  // Takes what the server has sent, converting it; never blocks.
  void drain();
  // Converts what has been read from the socket already; no read.
  void takeQueued();
  void handle(xcb_generic_event_t* e);
  // The parts of createSurface: the window itself, then what the window
  // manager and the desktop read of it.
  xcb_window_t createWindow(SurfaceKind kind, const Rect& r);
  void setWindowProperties(xcb_window_t window, SurfaceKind kind, const Rect& r, const std::string& title);
  void handleKey(const xcb_key_press_event_t& e, bool down);
  void handleButton(const xcb_button_press_event_t& e, bool down);
  void handleFocusOut(const xcb_focus_out_event_t& e);
  void handleMotion(const xcb_motion_notify_event_t& m);
  void handleCrossing(const xcb_enter_notify_event_t& m);
  void handleFocusIn(const xcb_focus_in_event_t& f);
  void handleMap(const xcb_map_notify_event_t& m);
  void handleUnmap(const xcb_unmap_notify_event_t& u);
  void handleReparent(const xcb_reparent_notify_event_t& r);
  void handleConfigure(const xcb_configure_notify_event_t& c);
  void handleDestroy(const xcb_destroy_notify_event_t& d);
  void handleClientMessage(const xcb_client_message_event_t& m);
  void handleSelectionClear(const xcb_selection_clear_event_t& e);
  void handleSelectionRequest(const xcb_selection_request_event_t& e);
  void handlePropertyNotify(const xcb_property_notify_event_t& e);
  void handleXkb(xcb_generic_event_t* e);
  void pushPointer(EventType type, SurfaceId surface, int x, int y, Button button, int wheel, std::uint32_t mods);
  // Gives the window's surface (kNoSurface for none), which it looks up.
  SurfaceId checkOrigin(xcb_window_t window, int rootX, int rootY, int eventX, int eventY);
  void reportMoved(SurfaceId id, XSurface& s, int x, int y, bool always = false);
  // Also watches `extra`; sets `extraReady` when one of them is ready.
  bool waitReadable(int timeoutMs, std::span<pollfd> extra = {}, bool* extraReady = nullptr);
  void noteTime(xcb_timestamp_t t) {
    if (t != XCB_CURRENT_TIME) lastTime_ = t;
  }

  void setTitleProperties(xcb_window_t window, const std::string& title);
  void setSizeProperties(xcb_window_t window, const Rect& r, bool resizable);
  void giveFocus(XSurface& s);
  void restoreFocus(const XSurface* except);
  void raisePopups();
  void stackAbove(xcb_window_t window);
  void grabPointer();
  xcb_window_t ownerWindow() const;

  void ensurePixmap(XSurface& s, int width, int height);
  void releasePixmap(XSurface& s);
  // Sends a rectangle of pixels (rows of `stride` pixels) into a pixmap.
  void upload(XSurface& s, const std::uint32_t* pixels, int stride, int x, int y, int w, int h);
  void uploadNarrow(XSurface& s, const std::uint32_t* pixels, int stride, int x, int y, int w, int h);
  void putStaged(XSurface& s, int x, int y, int w, int h);
  int rowsPerPut(std::size_t rowBytes);
  bool ensureStaging();
  void waitForStaging();
  // A pixmap over a segment from its start, for attachSegment to make
  // where the server can: its id, or 0.
  struct SegmentPixmap {
    xcb_window_t window;  // of the screen and depth
    int width;
    int height;
    xcb_pixmap_t id = 0;
  };
  // A segment of `bytes` the server has attached, or false (and shared
  // memory off for good when the server cannot attach ours). A pixmap the
  // server refuses turns those off for good.
  bool attachSegment(std::size_t bytes, bool readOnly, xcb_shm_seg_t& segment, void*& memory,
                     SegmentPixmap* pixmap = nullptr);
  // Shows the surface's lent memory through its pixmap: no pixels sent.
  void presentInPlace(XSurface& s, const SharedPixels& memory, std::span<const Rect> dirty);
  // Puts rectangles of a surface's lent memory into its pixmap.
  void putShared(XSurface& s, const SharedPixels& memory, int x, int y, int w, int h);

  bool ensureKeyboard();
  bool loadKeymap();

  bool ensureClipboardWindow();
  void replaceClipboardWindow();
  void applyCursor(xcb_cursor_t cursor);

  xcb_connection_t* c_;
  xcb_screen_t* screen_;
  int screenNumber_;
  xcb_visualid_t visual_ = 0;
  std::uint8_t depth_ = 24;
  // How pixels are converted for a visual of 16 or 15 bits; none for 24.
  std::optional<x11::PixelFormat> narrowFormat_;
  xcb_colormap_t colormap_ = 0;
  xcb_ewmh_connection_t ewmh_{};
  bool ewmhReady_ = false;
  Atoms atoms_;
  mutable int dpi_ = 0;
  std::string programName_;
  std::string hostName_;

  std::map<SurfaceId, XSurface> surfaces_;
  std::unordered_map<xcb_window_t, SurfaceId> byWindow_;
  SurfaceId nextId_ = 1;
  SurfaceId focus_ = kNoSurface;  // the system's keyboard focus
  xcb_window_t xFocus_ = 0;       // ours that X says has focus, or 0
  // The request number and window of our last focus change: notices of
  // older ones for other windows are no news, the focus is on its way there.
  unsigned focusRequest_ = 0;
  xcb_window_t focusRequestWindow_ = 0;
  unsigned eventSequence_ = 0;         // of the event being handled
  std::vector<SurfaceId> popupOrder_;  // visible popups and tooltips, bottom to top
  std::deque<Event> pending_;
  // waitEvent read the socket just now: the next poll takes only what that
  // read brought, the one after reads again.
  bool justRead_ = false;
  std::vector<pollfd> pollFds_;  // the socket, the quit pipe and another library's descriptors
  xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
  bool captureWanted_ = false;
  xcb_window_t grabWindow_ = 0;
  bool pointerKnown_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
  bool managed_ = false;                // a window manager reparented a window of ours
  int wmMoves_ = 0;                     // the manager moves windows on request: 1 yes, -1 no, 0 not asked yet
  SurfaceId desktopMove_ = kNoSurface;  // being moved by the window manager

  // Presenting: a top-level window's pixels are in shared memory of their
  // own (no copy); other small updates go through a shared staging buffer
  // (one copy, no bytes through the socket), large ones and remote displays
  // through the socket.
  bool shmWorks_ = false;
  bool sharedPixmaps_ = false;  // the server makes pixmaps over our segments
  xcb_shm_seg_t stagingSegment_ = 0;
  std::uint32_t* staging_ = nullptr;
  std::size_t stagingUsed_ = 0;  // pixels handed to puts the server may not have done yet
  // The request number of the last put: the server takes requests in order
  // and reads a put's pixels while it does it, so anything it sends with a
  // number from there on says the staging buffer is free again. This costs
  // no completion event (a wake-up) per put.
  unsigned stagingSequence_ = 0;
  std::size_t maxRequestBytes_ = 0;
  std::vector<SharedPixels*> lent_;  // every surface's memory not given back yet

  // Keyboard, set up at the first key.
  bool keyboardTried_ = false;
  std::uint8_t xkbEvent_ = 0;
  std::int32_t keyboardDevice_ = -1;
  xkb_context* xkb_ = nullptr;
  std::unique_ptr<x11::KeyInput> keys_;
  std::unique_ptr<x11::CoreKeyboard> coreKeys_;  // without the keyboard extension
  std::bitset<256> keysDown_;

  // Clipboard.
  xcb_window_t clipboardWindow_ = 0;
  std::optional<x11::SelectionServer> selectionServer_;
  x11::Paste* paste_ = nullptr;  // the paste under way, fed the events it waits for
  bool pasteAlt_ = false;
  std::function<void()> waitService_;
  unsigned quitRequests_ = 0;  // termination requests seen, ever

  // Cursors.
  xcb_cursor_context_t* cursorContext_ = nullptr;
  bool cursorContextTried_ = false;
  std::array<xcb_cursor_t, 8> systemCursors_{};
  xcb_cursor_t imageCursor_ = 0;
  Image imageCursorSource_;
  xcb_cursor_t currentCursor_ = XCB_NONE;

  x11::Beeper beeper_;
};

}  // namespace dlr::host::x11

#include "dlr/host/X11Host.h"

#include "Beeper.h"
#include "CoreKeyboard.h"
#include "DpiChoice.h"
#include "KeyInput.h"
#include "Paste.h"
#include "PixelFormat.h"
#include "ResourceLines.h"
#include "Selection.h"
#include "X11Keys.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xcb_renderutil.h>
#include <xcb/xcb_xrm.h>
// The XKB binding names a field "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dlr::host {
namespace {

// An event as the type its response type names.
template <typename T>
const T* as(const xcb_generic_event_t* e) {
  return reinterpret_cast<const T*>(e);
}

// A 24-bit true-colour visual whose pixels are ours byte for byte (the
// root's if it is one), or 0.
xcb_visualid_t trueColorVisual(const xcb_setup_t* setup, xcb_screen_t* screen) {
  bool formatOk = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == 24 && f.data->bits_per_pixel == 32) formatOk = true;
  }
  if (!formatOk || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return 0;
  xcb_visualid_t visual = 0;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
    if (d.data->depth != 24) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      const xcb_visualtype_t& t = *v.data;
      if (t._class == XCB_VISUAL_CLASS_TRUE_COLOR && t.red_mask == 0xff0000 && t.green_mask == 0xff00 &&
          t.blue_mask == 0xff) {
        if (!visual || t.visual_id == screen->root_visual) visual = t.visual_id;
      }
    }
  }
  return visual;
}

// Without one, a true-colour visual of 16 or 15 bits a pixel (some remote
// desktops): the root's, else the deepest. Pixels are converted for it.
const xcb_visualtype_t* narrowTrueColorVisual(const xcb_setup_t* setup, xcb_screen_t* screen, std::uint8_t& depth) {
  const xcb_visualtype_t* best = nullptr;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != 16 && d.data->depth != 15) continue;
    bool formatOk = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
      if (f.data->depth == d.data->depth && f.data->bits_per_pixel == 16 && f.data->scanline_pad == 32) formatOk = true;
    }
    if (!formatOk) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      const xcb_visualtype_t& t = *v.data;
      if (t._class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
      const bool root = t.visual_id == screen->root_visual;
      if (!best || root || (d.data->depth > depth && best->visual_id != screen->root_visual)) {
        best = &t;
        depth = d.data->depth;
      }
    }
  }
  return best;
}

// The same-screen bit of a crossing event's same_screen_focus.
constexpr std::uint8_t kSameScreen = 2;

// X coordinates are 16-bit: keep rectangles well inside.
constexpr int kMaxCoord = 30000;
constexpr int kMaxExtent = 16384;
constexpr int kMaxCursorSide = 256;
constexpr int kMaxIconSide = 1024;
// Keeps deadlines from overflowing for "practically forever" timeouts.
constexpr std::int64_t kMaxWaitMs = std::int64_t{1} << 40;
// How long another client may take to hand over the clipboard, all pieces
// together (as long as the shell's open may wait for the desktop), and how
// often the system is served meanwhile.
constexpr std::int64_t kPasteDeadlineMs = 3000;
constexpr int kServeIntervalMs = 15;
// The resource database is read in pieces of this many 32-bit words, up to
// the most a property can sensibly hold.
constexpr std::uint32_t kResourcePieceWords = 1u << 16;
constexpr std::uint32_t kMaxResourceWords = 1u << 24;
// Pieces of clipboard text larger than this go by INCR.
constexpr std::size_t kMaxSelectionPiece = std::size_t{1} << 18;
// Updates up to this many pixels (a needle's sweep, a caret, a list's
// rows) go through shared memory; whole frames through the socket.
constexpr std::size_t kStagingPixels = std::size_t{1} << 16;

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string describeVariable(const char* name) {
  if (!isSet(name)) return std::string(name) + " is unset";
  return std::string(name) + " is \"" + std::getenv(name) + "\"";
}

std::string displayVariables() { return describeVariable("DISPLAY") + ", " + describeVariable("WAYLAND_DISPLAY"); }

const char* connectError(int code) {
  switch (code) {
    case XCB_CONN_ERROR:
      return "the server cannot be reached";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
      return "an extension is missing";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return "a request was too long";
    case XCB_CONN_CLOSED_PARSE_ERR:
      return "the display name cannot be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "the display has no such screen";
    default:
      return "the server refused the connection";
  }
}

// The end of the program when the display went away: nothing may touch the
// dead connection any more, and no destructor (the system's windows reach
// the host) may run, so the process ends here.
[[noreturn]] void displayLost() {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: lost the connection to the display (%s)\n", program_invocation_short_name,
               describeVariable("DISPLAY").c_str());
  std::fflush(stderr);
  _exit(1);
}

std::int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

Rect clampRect(const Rect& r) {
  return Rect{std::clamp(r.x, -kMaxCoord, kMaxCoord), std::clamp(r.y, -kMaxCoord, kMaxCoord),
              std::clamp(r.w, 1, kMaxExtent), std::clamp(r.h, 1, kMaxExtent)};
}

bool validImage(const Image& image, int maxSide) {
  return image.width > 0 && image.height > 0 && image.width <= maxSide && image.height <= maxSide &&
         image.argb.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// Signals that end the session become a Quit event: the handler only wakes
// the event loop through this pipe.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int) {
  const int saved = errno;
  const char byte = 'q';
  [[maybe_unused]] ssize_t n = write(quitPipe[1], &byte, 1);
  errno = saved;
}

void installQuitSignals() {
  if (quitPipe[0] >= 0) return;
  if (pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    quitPipe[0] = quitPipe[1] = -1;
    return;
  }
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    // A handler the program set itself stays.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = &onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

// The locale whose compose sequences apply, as the C library would pick it.
std::string composeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (isSet(name)) return std::getenv(name);
  }
  return "C";
}

struct Atoms {
  xcb_atom_t wmProtocols = 0;
  xcb_atom_t wmDeleteWindow = 0;
  xcb_atom_t motifHints = 0;
  xcb_atom_t clipboard = 0;
  xcb_atom_t transfer = 0;  // our property for what the clipboard's owner sends
  xcb_atom_t transferAlt = 0;  // ... every other paste, so that an abandoned owner's late pieces go elsewhere
  x11::SelectionAtoms selection;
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
  bool resizable = false;  // the desktop may resize it
  // The request numbers of the last size and position we asked for: the
  // server's notices of older ones are no news.
  unsigned sizeRequest = 0;
  unsigned moveRequest = 0;
};

// Whether the server sent an event before it took the request of that
// number (request numbers wrap).
bool before(unsigned eventSequence, unsigned request) { return static_cast<std::int32_t>(eventSequence - request) < 0; }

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
  void checkOrigin(xcb_window_t window, int rootX, int rootY, int eventX, int eventY);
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
  bool ensureStaging();
  void waitForStaging();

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
  SurfaceId focus_ = kNoSurface;       // the system's keyboard focus
  xcb_window_t xFocus_ = 0;            // ours that X says has focus, or 0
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

  // Presenting: small updates go through a shared staging buffer (one copy,
  // no bytes through the socket), large ones and remote displays through
  // the socket.
  bool shmWorks_ = false;
  int stagingId_ = -1;
  xcb_shm_seg_t stagingSegment_ = 0;
  std::uint32_t* staging_ = nullptr;
  std::size_t stagingUsed_ = 0;  // pixels handed to puts the server may not have done yet
  // The request number of the last put: the server takes requests in order
  // and reads a put's pixels while it does it, so anything it sends with a
  // number from there on says the staging buffer is free again. This costs
  // no completion event (a wake-up) per put.
  unsigned stagingSequence_ = 0;
  std::size_t maxRequestBytes_ = 0;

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

xcb_intern_atom_cookie_t intern(xcb_connection_t* c, const char* name) {
  return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t internReply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

std::unique_ptr<Host> X11Host::open(std::string& error) {
  if (!isSet("DISPLAY")) {
    error = isSet("WAYLAND_DISPLAY") ? "no X display to show windows on (" + displayVariables() +
                                           "): the program needs an X server; on Wayland that is XWayland"
                                     : "no display to show windows on: DISPLAY and WAYLAND_DISPLAY are both unset";
    return nullptr;
  }
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (const int code = xcb_connection_has_error(c)) {
    error = "cannot open a display (" + displayVariables() + "): " + connectError(code);
    xcb_disconnect(c);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem || !it.data) {
    error = "cannot open a display (" + displayVariables() + "): the display has no such screen";
    xcb_disconnect(c);
    return nullptr;
  }
  auto host = std::make_unique<X11Host>(c, it.data, screenNumber);
  if (!host->setUp(error)) return nullptr;
  return host;
}

bool X11Host::setUp(std::string& error) {
  // What is needed later is asked for now, all at once: one round trip.
  xcb_prefetch_extension_data(c_, &xcb_shm_id);
  xcb_prefetch_extension_data(c_, &xcb_xkb_id);
  xcb_prefetch_maximum_request_length(c_);
  xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(c_, &ewmh_);
  const std::array names{"WM_DELETE_WINDOW",
                         "_MOTIF_WM_HINTS",
                         "CLIPBOARD",
                         "_DIALORA_SELECTION",
                         "_DIALORA_SELECTION_B",
                         "TARGETS",
                         "MULTIPLE",
                         "TIMESTAMP",
                         "TEXT",
                         "INCR"};
  std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
  for (std::size_t i = 0; i < names.size(); ++i) cookies[i] = intern(c_, names[i]);

  visual_ = trueColorVisual(xcb_get_setup(c_), screen_);
  depth_ = 24;
  if (!visual_) {
    if (const xcb_visualtype_t* narrow = narrowTrueColorVisual(xcb_get_setup(c_), screen_, depth_)) {
      visual_ = narrow->visual_id;
      narrowFormat_.emplace(narrow->red_mask, narrow->green_mask, narrow->blue_mask,
                            xcb_get_setup(c_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST);
    }
  }

  ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, ewmhCookies, nullptr) != 0;
  const std::array<xcb_atom_t*, names.size()> targets{
      &atoms_.wmDeleteWindow, &atoms_.motifHints,        &atoms_.clipboard,          &atoms_.transfer,
      &atoms_.transferAlt,    &atoms_.selection.targets, &atoms_.selection.multiple, &atoms_.selection.timestamp,
      &atoms_.selection.text, &atoms_.selection.incr};
  for (std::size_t i = 0; i < names.size(); ++i) *targets[i] = internReply(c_, cookies[i]);
  checkConnection();
  if (!ewmhReady_) {
    error = "cannot open a display (" + displayVariables() + "): the server does not answer";
    return false;
  }
  if (!visual_) {
    error = "cannot show windows on this display (" + displayVariables() +
            "): it has no true-colour visual of 24, 16 or 15 bits";
    return false;
  }
  if (visual_ != screen_->root_visual) {
    colormap_ = xcb_generate_id(c_);
    xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root, visual_);
  }
  atoms_.wmProtocols = ewmh_.WM_PROTOCOLS;
  atoms_.selection.utf8String = ewmh_.UTF8_STRING;
  atoms_.selection.string = XCB_ATOM_STRING;
  atoms_.selection.atom = XCB_ATOM_ATOM;
  atoms_.selection.integer = XCB_ATOM_INTEGER;

  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
  shmWorks_ = shm && shm->present;
  const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c_, &xcb_xkb_id);
  if (!xkb || !xkb->present) {
    std::fprintf(stderr,
                 "%s: the display has no keyboard extension (XKEYBOARD): keys follow the core keyboard map, "
                 "without compose sequences or switching of layouts\n",
                 program_invocation_short_name);
  }

  programName_ = program_invocation_short_name;
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0) hostName_ = name;
  installQuitSignals();
  return true;
}

X11Host::~X11Host() {
  if (!xcb_connection_has_error(c_)) {
    for (auto& [id, s] : surfaces_) {
      releasePixmap(s);
      xcb_free_gc(c_, s.gc);
      xcb_destroy_window(c_, s.window);
    }
    if (staging_) xcb_shm_detach(c_, stagingSegment_);
    for (xcb_cursor_t cursor : systemCursors_) {
      if (cursor) xcb_free_cursor(c_, cursor);
    }
    if (imageCursor_) xcb_free_cursor(c_, imageCursor_);
    if (clipboardWindow_) xcb_destroy_window(c_, clipboardWindow_);
    xcb_flush(c_);
  }
  keys_.reset();
  if (xkb_) xkb_context_unref(xkb_);
  if (cursorContext_) xcb_cursor_context_free(cursorContext_);
  if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
  xcb_disconnect(c_);
  if (staging_) shmdt(staging_);
}

// Read once: the system asks on every metric, and a change of the desktop's
// scale takes effect at the next start.
int X11Host::dpi() const {
  if (dpi_ == 0) dpi_ = readDpi();
  return dpi_;
}

int X11Host::readDpi() const {
  x11::DpiSources sources;
  std::string xft;
  // Only the lines that can set Xft.dpi go to the parser, read in pieces.
  x11::ResourceLines lines("dpi");
  for (std::uint32_t offset = 0; offset < kMaxResourceWords;) {
    const auto cookie = xcb_get_property(c_, 0, screen_->root, XCB_ATOM_RESOURCE_MANAGER, XCB_GET_PROPERTY_TYPE_ANY,
                                         offset, kResourcePieceWords);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, nullptr);
    if (!reply) break;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    const bool last = reply->bytes_after == 0 || reply->format != 8 || length == 0;
    if (reply->format == 8) lines.feed({static_cast<const char*>(xcb_get_property_value(reply)), length});
    std::free(reply);
    if (last) break;
    offset += static_cast<std::uint32_t>(length / 4);
  }
  const std::string picked = lines.finish();
  if (xcb_xrm_database_t* db = picked.empty() ? nullptr : xcb_xrm_database_from_string(picked.c_str())) {
    char* value = nullptr;
    if (xcb_xrm_resource_get_string(db, "Xft.dpi", nullptr, &value) == 0 && value) {
      xft = value;
      sources.xftDpi = xft;
    }
    std::free(value);
    xcb_xrm_database_free(db);
  }
  checkConnection();
  if (isSet("GDK_SCALE")) sources.gdkScale = std::getenv("GDK_SCALE");
  sources.screenWidthPx = screen_->width_in_pixels;
  sources.screenWidthMm = screen_->width_in_millimeters;
  return x11::chooseDpi(sources);
}

XSurface* X11Host::find(SurfaceId id) {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : &it->second;
}

SurfaceId X11Host::surfaceOf(xcb_window_t window) const {
  auto it = byWindow_.find(window);
  return it == byWindow_.end() ? kNoSurface : it->second;
}

void X11Host::setTitleProperties(xcb_window_t window, const std::string& title) {
  const std::string latin1 = x11::utf8ToLatin1(title);
  xcb_icccm_set_wm_name(c_, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()), latin1.data());
  xcb_ewmh_set_wm_name(&ewmh_, window, static_cast<std::uint32_t>(title.size()), title.data());
}

xcb_window_t X11Host::createWindow(SurfaceKind kind, const Rect& r) {
  const bool popup = kind != SurfaceKind::TopLevel;
  const xcb_window_t window = xcb_generate_id(c_);
  // No exposures: the window's background is its last frame, and the
  // server repaints it by itself.
  std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                         XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
  if (kind == SurfaceKind::TopLevel) {
    events |= XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE;
  }
  // In the order of the value mask's bits.
  std::vector<std::uint32_t> values;
  std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL;
  values.push_back(XCB_BACK_PIXMAP_NONE);  // no flash of a background before the first frame
  values.push_back(0);
  if (popup) {
    mask |= XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER;
    values.push_back(1);
    values.push_back(1);
  }
  mask |= XCB_CW_EVENT_MASK;
  values.push_back(events);
  if (colormap_) {
    mask |= XCB_CW_COLORMAP;
    values.push_back(colormap_);
  }
  if (currentCursor_ != XCB_NONE) {
    mask |= XCB_CW_CURSOR;
    values.push_back(currentCursor_);
  }
  xcb_create_window(c_, depth_, window, screen_->root, static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                    static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    visual_, mask, values.data());
  return window;
}

void X11Host::setWindowProperties(xcb_window_t window, SurfaceKind kind, const Rect& r, const std::string& title) {
  setTitleProperties(window, title);
  // Instance and class: the program's name, as the desktop entry says.
  std::string wmClass = programName_ + '\0' + programName_ + '\0';
  xcb_icccm_set_wm_class(c_, window, static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
  xcb_ewmh_set_wm_pid(&ewmh_, window, static_cast<std::uint32_t>(getpid()));
  if (!hostName_.empty()) {
    xcb_icccm_set_wm_client_machine(c_, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(hostName_.size()),
                                    hostName_.data());
  }
  xcb_atom_t type = ewmh_._NET_WM_WINDOW_TYPE_NORMAL;
  if (kind == SurfaceKind::Popup) type = ewmh_._NET_WM_WINDOW_TYPE_POPUP_MENU;
  if (kind == SurfaceKind::Tooltip) type = ewmh_._NET_WM_WINDOW_TYPE_TOOLTIP;
  xcb_ewmh_set_wm_window_type(&ewmh_, window, 1, &type);
  if (kind == SurfaceKind::TopLevel) {
    // The manager asks whether we still answer before it offers to kill us.
    std::array<xcb_atom_t, 2> protocols{atoms_.wmDeleteWindow, ewmh_._NET_WM_PING};
    xcb_icccm_set_wm_protocols(c_, window, atoms_.wmProtocols, protocols.size(), protocols.data());
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(c_, window, &hints);
    setSizeProperties(window, r, false);
  }
}

void X11Host::setSizeProperties(xcb_window_t window, const Rect& r, bool resizable) {
  // Where the system put it, not where a window manager would; a window
  // without a sizing border keeps its size, so the manager offers neither
  // resizing nor maximizing.
  xcb_size_hints_t size{};
  xcb_icccm_size_hints_set_position(&size, 1, r.x, r.y);
  xcb_icccm_size_hints_set_size(&size, 1, r.w, r.h);
  if (!resizable) {
    xcb_icccm_size_hints_set_min_size(&size, r.w, r.h);
    xcb_icccm_size_hints_set_max_size(&size, r.w, r.h);
  }
  xcb_icccm_set_wm_normal_hints(c_, window, &size);
  // No decoration (the system draws its own caption and frame), and the
  // same functions in the older managers' terms.
  constexpr std::uint32_t kFunctions = 1, kDecorations = 2;
  constexpr std::uint32_t kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;
  const std::uint32_t functions = kMove | kMinimize | kClose | (resizable ? kResize | kMaximize : 0);
  const std::array<std::uint32_t, 5> motif{kFunctions | kDecorations, functions, 0, 0, 0};
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atoms_.motifHints, atoms_.motifHints, 32, motif.size(),
                      motif.data());
}

SurfaceId X11Host::createSurface(SurfaceKind kind, const Rect& screenRect, const std::string& title) {
  if (kind != SurfaceKind::TopLevel && kind != SurfaceKind::Popup && kind != SurfaceKind::Tooltip) return kNoSurface;
  if (nextId_ == kNoSurface) return kNoSurface;  // every id handed out once already
  checkConnection();
  const Rect r = clampRect(screenRect);
  const xcb_window_t window = createWindow(kind, r);
  setWindowProperties(window, kind, r, title);
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c_, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

  const SurfaceId id = nextId_++;
  XSurface& s = surfaces_[id];
  s.window = window;
  s.gc = gc;
  s.kind = kind;
  s.rect = r;
  s.asked.fill({r.x, r.y});
  s.serverX = r.x;
  s.serverY = r.y;
  s.parent = screen_->root;
  byWindow_[window] = id;
  return id;
}

void X11Host::destroySurface(SurfaceId id) {
  XSurface* s = find(id);
  if (!s) return;
  checkConnection();
  const bool wasVisible = s->visible;
  const xcb_window_t window = s->window;
  releasePixmap(*s);
  xcb_free_gc(c_, s->gc);
  byWindow_.erase(window);
  std::erase(popupOrder_, id);
  if (grabWindow_ == window) {
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    grabWindow_ = 0;
  }
  if (xFocus_ == window) xFocus_ = 0;
  surfaces_.erase(id);
  if (focus_ == id) focus_ = kNoSurface;
  xcb_destroy_window(c_, window);
  if (wasVisible) restoreFocus(nullptr);
  if (captureWanted_ && !grabWindow_) grabPointer();
  xcb_flush(c_);
}

void X11Host::setSurfaceRect(SurfaceId id, const Rect& screenRect) {
  XSurface* s = find(id);
  if (!s) return;
  checkConnection();
  const Rect r = clampRect(screenRect);
  std::uint16_t mask = 0;
  std::array<std::uint32_t, 4> values{};
  std::size_t n = 0;
  const bool moved = r.x != s->rect.x || r.y != s->rect.y;
  if (moved) {
    s->noteAsked(r.x, r.y);
    s->toldMoved = false;
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    values[n++] = static_cast<std::uint32_t>(r.x);
    values[n++] = static_cast<std::uint32_t>(r.y);
  }
  const bool sized = r.w != s->rect.w || r.h != s->rect.h;
  if (sized) {
    mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    values[n++] = static_cast<std::uint32_t>(r.w);
    values[n++] = static_cast<std::uint32_t>(r.h);
    // A fixed size changes in the hints first, or the manager holds the
    // window to the old one.
    if (s->kind == SurfaceKind::TopLevel) setSizeProperties(s->window, r, s->resizable);
  }
  s->rect = r;
  if (!mask) return;
  const unsigned request = xcb_configure_window(c_, s->window, mask, values.data()).sequence;
  if (sized) s->sizeRequest = request;
  if (moved) s->moveRequest = request;
  xcb_flush(c_);
}

xcb_window_t X11Host::ownerWindow() const {
  auto it = surfaces_.find(focus_);
  if (it != surfaces_.end() && it->second.kind == SurfaceKind::TopLevel) return it->second.window;
  for (const auto& [id, s] : surfaces_) {
    if (s.kind == SurfaceKind::TopLevel && s.visible) return s.window;
  }
  return XCB_NONE;
}

void X11Host::stackAbove(xcb_window_t window) {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void X11Host::showSurface(SurfaceId id, bool visible) {
  XSurface* s = find(id);
  if (!s) return;
  checkConnection();
  if (visible == s->visible) {
    if (visible && s->kind != SurfaceKind::TopLevel) raisePopups();
    xcb_flush(c_);
    return;
  }
  s->visible = visible;
  if (visible) {
    if (s->kind == SurfaceKind::TopLevel) {
      xcb_map_window(c_, s->window);
      if (focus_ == id) {
        giveFocus(*s);
      } else {
        raisePopups();
      }
    } else {
      std::erase(popupOrder_, id);
      popupOrder_.push_back(id);
      if (const xcb_window_t owner = ownerWindow()) xcb_icccm_set_wm_transient_for(c_, s->window, owner);
      // Override-redirect: mapped where and as it is, and X leaves the
      // keyboard focus with the owner.
      stackAbove(s->window);
      xcb_map_window(c_, s->window);
      raisePopups();
    }
  } else {
    xcb_unmap_window(c_, s->window);
    s->mapped = false;
    std::erase(popupOrder_, id);
    if (grabWindow_ == s->window) {
      grabWindow_ = 0;
      if (captureWanted_) grabPointer();
    }
    // Hiding the focused X window leaves focus nowhere.
    restoreFocus(s);
  }
  xcb_flush(c_);
}

void X11Host::raiseSurface(SurfaceId id) {
  XSurface* s = find(id);
  if (!s || !s->visible) return;
  checkConnection();
  if (s->kind == SurfaceKind::TopLevel) {
    stackAbove(s->window);
    if (managed_ && ewmhReady_) {
      xcb_ewmh_request_change_active_window(&ewmh_, screenNumber_, s->window, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL,
                                            lastTime_, XCB_NONE);
    }
  } else {
    std::erase(popupOrder_, id);
    popupOrder_.push_back(id);
  }
  raisePopups();
  xcb_flush(c_);
}

void X11Host::setSurfaceTitle(SurfaceId id, const std::string& title) {
  XSurface* s = find(id);
  if (!s) return;
  checkConnection();
  setTitleProperties(s->window, title);
  xcb_flush(c_);
}

void X11Host::setSurfaceIcon(SurfaceId id, const Image& icon) { setSurfaceIcons(id, std::span(&icon, 1)); }

// _NET_WM_ICON holds each image as width, height and its pixels, one after
// the other; the desktop picks the size it shows.
void X11Host::setSurfaceIcons(SurfaceId id, std::span<const Image> icons) {
  XSurface* s = find(id);
  if (!s) return;
  std::vector<std::uint32_t> data;
  for (const Image& icon : icons) {
    if (!validImage(icon, kMaxIconSide)) continue;
    const std::size_t count = static_cast<std::size_t>(icon.width) * icon.height;
    data.push_back(static_cast<std::uint32_t>(icon.width));
    data.push_back(static_cast<std::uint32_t>(icon.height));
    data.insert(data.end(), icon.argb.begin(), icon.argb.begin() + static_cast<std::ptrdiff_t>(count));
  }
  if (data.empty()) return;
  checkConnection();
  xcb_ewmh_set_wm_icon(&ewmh_, XCB_PROP_MODE_REPLACE, s->window, static_cast<std::uint32_t>(data.size()), data.data());
  xcb_flush(c_);
}

void X11Host::setSurfaceResizable(SurfaceId id, bool resizable) {
  XSurface* s = find(id);
  if (!s || s->kind != SurfaceKind::TopLevel || s->resizable == resizable) return;
  checkConnection();
  s->resizable = resizable;
  setSizeProperties(s->window, s->rect, resizable);
  xcb_flush(c_);
}

// ---- presenting ------------------------------------------------------------

void X11Host::releasePixmap(XSurface& s) {
  if (s.pixmap && !xcb_connection_has_error(c_)) xcb_free_pixmap(c_, s.pixmap);
  s.pixmap = 0;
  s.pixmapWidth = s.pixmapHeight = 0;
}

void X11Host::ensurePixmap(XSurface& s, int width, int height) {
  if (s.pixmap && s.pixmapWidth == width && s.pixmapHeight == height) return;
  releasePixmap(s);
  s.pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, depth_, s.pixmap, s.window, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  s.pixmapWidth = width;
  s.pixmapHeight = height;
}

bool X11Host::ensureStaging() {
  if (staging_) return true;
  if (!shmWorks_) return false;
  shmWorks_ = false;  // until it works
  const int id = shmget(IPC_PRIVATE, kStagingPixels * 4, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  // Read-only for the server. A remote server cannot reach our memory: the
  // failure turns shared memory off for good.
  const xcb_shm_seg_t segment = xcb_generate_id(c_);
  xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_checked(c_, segment, id, 1));
  checkConnection();
  shmctl(id, IPC_RMID, nullptr);  // gone with the last detach, also if we crash
  if (error) {
    std::free(error);
    shmdt(memory);
    return false;
  }
  stagingId_ = id;
  stagingSegment_ = segment;
  staging_ = static_cast<std::uint32_t*>(memory);
  shmWorks_ = true;
  return true;
}

void X11Host::waitForStaging() {
  if (stagingUsed_ == 0) return;
  // A round trip: once its answer is here, every put before it is done.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  checkConnection();
  stagingUsed_ = 0;
}

void X11Host::upload(XSurface& s, const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
  if (narrowFormat_) return uploadNarrow(s, pixels, stride, x, y, w, h);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  if (count <= kStagingPixels && ensureStaging()) {
    if (stagingUsed_ + count > kStagingPixels) waitForStaging();
    std::uint32_t* to = staging_ + stagingUsed_;
    for (int row = 0; row < h; ++row) {
      std::memcpy(to + static_cast<std::size_t>(row) * w, pixels + static_cast<std::size_t>(y + row) * stride + x,
                  rowBytes);
    }
    stagingSequence_ =
        xcb_shm_put_image(c_, s.pixmap, s.gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, 0,
                          static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, stagingSegment_,
                          static_cast<std::uint32_t>(stagingUsed_ * 4))
            .sequence;
    stagingUsed_ += count;
    return;
  }
  if (maxRequestBytes_ == 0) maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(c_)} * 4;
  const int rowsPerRequest = std::max<int>(1, static_cast<int>((maxRequestBytes_ - 64) / rowBytes));
  std::vector<std::uint32_t> rows;
  for (int top = y; top < y + h; top += rowsPerRequest) {
    const int n = std::min(rowsPerRequest, y + h - top);
    const std::uint32_t* from = pixels + static_cast<std::size_t>(top) * stride + x;
    if (w != stride) {
      rows.resize(static_cast<std::size_t>(w) * n);
      for (int row = 0; row < n; ++row) {
        std::memcpy(rows.data() + static_cast<std::size_t>(row) * w, from + static_cast<std::size_t>(row) * stride,
                    rowBytes);
      }
      from = rows.data();
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, s.pixmap, s.gc, static_cast<std::uint16_t>(w),
                  static_cast<std::uint16_t>(n), static_cast<std::int16_t>(x), static_cast<std::int16_t>(top), 0,
                  depth_, static_cast<std::uint32_t>(static_cast<std::size_t>(n) * rowBytes),
                  reinterpret_cast<const std::uint8_t*>(from));
  }
}

// upload() for a visual of 16 or 15 bits: the same two paths, with rows
// converted on the way.
void X11Host::uploadNarrow(XSurface& s, const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::size_t rowBytes = x11::PixelFormat::rowBytes(w);
  auto convertRows = [&](std::uint8_t* to, int top, int n) {
    for (int row = 0; row < n; ++row) {
      narrowFormat_->convert(pixels + static_cast<std::size_t>(top + row) * stride + x, to + row * rowBytes, w);
    }
  };
  // The staging buffer keeps 4 bytes a pixel: the padded 2-byte rows fit.
  if (count <= kStagingPixels && ensureStaging()) {
    if (stagingUsed_ + count > kStagingPixels) waitForStaging();
    convertRows(reinterpret_cast<std::uint8_t*>(staging_ + stagingUsed_), y, h);
    stagingSequence_ =
        xcb_shm_put_image(c_, s.pixmap, s.gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, 0,
                          static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, stagingSegment_,
                          static_cast<std::uint32_t>(stagingUsed_ * 4))
            .sequence;
    stagingUsed_ += count;
    return;
  }
  if (maxRequestBytes_ == 0) maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(c_)} * 4;
  const int rowsPerRequest = std::max<int>(1, static_cast<int>((maxRequestBytes_ - 64) / rowBytes));
  std::vector<std::uint8_t> rows;
  for (int top = y; top < y + h; top += rowsPerRequest) {
    const int n = std::min(rowsPerRequest, y + h - top);
    rows.assign(rowBytes * static_cast<std::size_t>(n), 0);
    convertRows(rows.data(), top, n);
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, s.pixmap, s.gc, static_cast<std::uint16_t>(w),
                  static_cast<std::uint16_t>(n), static_cast<std::int16_t>(x), static_cast<std::int16_t>(top), 0,
                  depth_, static_cast<std::uint32_t>(rows.size()), rows.data());
  }
}

void X11Host::present(SurfaceId id, const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) {
  XSurface* s = find(id);
  if (!s || !pixels || width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) return;
  checkConnection();
  const bool fresh = !(s->pixmap && s->pixmapWidth == width && s->pixmapHeight == height);
  ensurePixmap(*s, width, height);
  auto show = [&](int x, int y, int w, int h) {
    upload(*s, pixels, width, x, y, w, h);
    // The window shows its background there: the new pixels.
    xcb_clear_area(c_, 0, s->window, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                   static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
  };
  if (fresh) {
    upload(*s, pixels, width, 0, 0, width, height);
    xcb_change_window_attributes(c_, s->window, XCB_CW_BACK_PIXMAP, &s->pixmap);
    xcb_clear_area(c_, 0, s->window, 0, 0, 0, 0);
  } else {
    for (const Rect& r : dirty) {
      const int x0 = std::max(0, r.x);
      const int y0 = std::max(0, r.y);
      const int x1 = static_cast<int>(std::min<std::int64_t>(width, std::int64_t{r.x} + r.w));
      const int y1 = static_cast<int>(std::min<std::int64_t>(height, std::int64_t{r.y} + r.h));
      if (x1 > x0 && y1 > y0) show(x0, y0, x1 - x0, y1 - y0);
    }
  }
  xcb_flush(c_);
}

// ---- focus and stacking ----------------------------------------------------

void X11Host::giveFocus(XSurface& s) {
  if (!s.visible) return;
  // Fails harmlessly while a window manager has not mapped it yet; the
  // focus is given again once it shows (MapNotify).
  focusRequest_ = xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, s.window, XCB_CURRENT_TIME).sequence;
  focusRequestWindow_ = s.window;
  raisePopups();
}

void X11Host::restoreFocus(const XSurface* except) {
  XSurface* f = find(focus_);
  if (f && f != except && f->visible) {
    giveFocus(*f);
  } else {
    raisePopups();
  }
}

void X11Host::raisePopups() {
  for (SurfaceId id : popupOrder_) {
    XSurface* p = find(id);
    if (p && p->visible) stackAbove(p->window);
  }
}

void X11Host::setKeyboardFocus(SurfaceId id) {
  if (id == kNoSurface) {
    focus_ = kNoSurface;
    return;
  }
  XSurface* s = find(id);
  if (!s) return;
  checkConnection();
  focus_ = id;
  // Popups and tooltips never take X focus: keys reach the system through
  // their top-level, and the system routes them.
  if (s->kind != SurfaceKind::TopLevel) return;
  if (s->visible && xFocus_ != s->window) {
    giveFocus(*s);
    xcb_flush(c_);
  }
}

// ---- pointer ---------------------------------------------------------------

void X11Host::grabPointer() {
  xcb_window_t window = XCB_NONE;
  if (XSurface* f = find(focus_); f && f->visible && f->mapped) window = f->window;
  for (auto& [id, s] : surfaces_) {
    if (window == XCB_NONE && s.visible && s.mapped) window = s.window;
  }
  if (window == XCB_NONE) return;  // again when one shows
  // Events over our windows go to them as usual, the rest to this one; the
  // reply is not waited for.
  const auto cookie =
      xcb_grab_pointer(c_, 1, window,
                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                           XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  xcb_discard_reply(c_, cookie.sequence);
  grabWindow_ = window;
}

void X11Host::setCapture(bool on) {
  checkConnection();
  captureWanted_ = on;
  if (on) {
    grabPointer();
  } else {
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    grabWindow_ = 0;
  }
  xcb_flush(c_);
}

bool X11Host::moveByDesktop(SurfaceId id, int x, int y) {
  XSurface* s = find(id);
  if (!s || s->kind != SurfaceKind::TopLevel || !s->visible || !managed_) return false;
  checkConnection();
  if (wmMoves_ == 0) {
    xcb_ewmh_get_atoms_reply_t supported{};
    wmMoves_ = -1;
    if (xcb_ewmh_get_supported_reply(&ewmh_, xcb_ewmh_get_supported(&ewmh_, screenNumber_), &supported, nullptr)) {
      for (std::uint32_t i = 0; i < supported.atoms_len; ++i) {
        if (supported.atoms[i] == ewmh_._NET_WM_MOVERESIZE) wmMoves_ = 1;
      }
      xcb_ewmh_get_atoms_reply_wipe(&supported);
    }
    checkConnection();
  }
  if (wmMoves_ < 0) return false;
  // The manager grabs the pointer itself: ours (the button's) must go.
  xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
  grabWindow_ = 0;
  xcb_ewmh_request_wm_moveresize(&ewmh_, screenNumber_, s->window, x, y, XCB_EWMH_WM_MOVERESIZE_MOVE,
                                 XCB_BUTTON_INDEX_1, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
  xcb_flush(c_);
  desktopMove_ = id;
  // The manager takes the button's release too: the system sees it here.
  pushPointer(EventType::ButtonUp, id, x, y, Button::Left, 0, 0);
  return true;
}

void X11Host::pushPointer(EventType type, SurfaceId surface, int x, int y, Button button, int wheel,
                          std::uint32_t mods) {
  if (type == EventType::PointerMove && pointerKnown_ && x == pointerX_ && y == pointerY_) return;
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
  ev.mods = mods;
  pending_.push_back(std::move(ev));
}

void X11Host::handleButton(const xcb_button_press_event_t& e, bool down) {
  noteTime(e.time);
  if (e.same_screen && !(e.response_type & 0x80)) checkOrigin(e.event, e.root_x, e.root_y, e.event_x, e.event_y);
  const SurfaceId surface = surfaceOf(e.event);
  const std::uint32_t mods = x11::modifiersFromState(e.state);
  switch (e.detail) {
    case 1:
    case 2:
    case 3:
      pushPointer(down ? EventType::ButtonDown : EventType::ButtonUp, surface, e.root_x, e.root_y,
                  static_cast<Button>(e.detail), 0, mods);
      break;
    case 4:
    case 5:
      if (down) {
        const int delta = e.detail == 4 ? kWheelNotch : -kWheelNotch;
        pushPointer(EventType::Wheel, surface, e.root_x, e.root_y, Button::Left, delta, mods);
      }
      break;
    default:
      break;  // sideways scrolling and extra buttons have no event of ours
  }
}

// ---- cursors ---------------------------------------------------------------

void X11Host::applyCursor(xcb_cursor_t cursor) {
  if (cursor == currentCursor_) return;
  currentCursor_ = cursor;
  for (auto& [id, s] : surfaces_) xcb_change_window_attributes(c_, s.window, XCB_CW_CURSOR, &cursor);
  xcb_flush(c_);
}

void X11Host::setCursor(SystemCursor cursor) {
  checkConnection();
  // The arrow is the desktop's own: the window shows its parent's (the
  // root's) cursor, in the theme and size the desktop chose for it. A
  // server that draws the cursor itself then draws none of ours on top of
  // each drag step's pixels.
  if (cursor == SystemCursor::Arrow) {
    applyCursor(XCB_NONE);
    return;
  }
  const auto index = static_cast<std::size_t>(cursor);
  if (index >= systemCursors_.size()) return;
  if (!systemCursors_[index]) {
    if (!cursorContextTried_) {
      cursorContextTried_ = true;
      if (xcb_cursor_context_new(c_, screen_, &cursorContext_) < 0) cursorContext_ = nullptr;
    }
    if (!cursorContext_) return;
    // The theme's names, with the core cursor font's as the fallback.
    static constexpr std::array<const char*, 8> kNames{"left_ptr", "xterm", "watch",          "crosshair",
                                                       "hand2",    "fleur", "crossed_circle", "question_arrow"};
    const xcb_cursor_t loaded = xcb_cursor_load_cursor(cursorContext_, kNames[index]);
    if (loaded == XCB_NONE) return;
    systemCursors_[index] = loaded;
  }
  applyCursor(systemCursors_[index]);
}

void X11Host::setCursorImage(const Image& image) {
  if (!validImage(image, kMaxCursorSide)) return;
  checkConnection();
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  const int hotX = std::clamp(image.hotX, 0, image.width - 1);
  const int hotY = std::clamp(image.hotY, 0, image.height - 1);
  // The system sets the cursor on every pointer move: reuse an unchanged one.
  if (imageCursor_ && imageCursorSource_.width == image.width && imageCursorSource_.height == image.height &&
      imageCursorSource_.hotX == hotX && imageCursorSource_.hotY == hotY &&
      std::equal(image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count),
                 imageCursorSource_.argb.begin())) {
    applyCursor(imageCursor_);
    return;
  }
  const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c_);
  const xcb_render_pictforminfo_t* argb =
      formats ? xcb_render_util_find_standard_format(formats, XCB_PICT_STANDARD_ARGB_32) : nullptr;
  if (!argb) return;
  // The render extension takes premultiplied alpha.
  std::vector<std::uint32_t> premultiplied(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = image.argb[i];
    const std::uint32_t a = p >> 24;
    auto channel = [&](int shift) { return (((p >> shift) & 0xff) * a + 127) / 255; };
    premultiplied[i] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  const xcb_pixmap_t pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, 32, pixmap, screen_->root, static_cast<std::uint16_t>(image.width),
                    static_cast<std::uint16_t>(image.height));
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, pixmap, 0, nullptr);
  xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(image.width),
                static_cast<std::uint16_t>(image.height), 0, 0, 0, 32,
                static_cast<std::uint32_t>(premultiplied.size() * 4),
                reinterpret_cast<const std::uint8_t*>(premultiplied.data()));
  const xcb_render_picture_t picture = xcb_generate_id(c_);
  xcb_render_create_picture(c_, picture, pixmap, argb->id, 0, nullptr);
  const xcb_cursor_t cursor = xcb_generate_id(c_);
  xcb_render_create_cursor(c_, cursor, picture, static_cast<std::uint16_t>(hotX), static_cast<std::uint16_t>(hotY));
  xcb_render_free_picture(c_, picture);
  xcb_free_gc(c_, gc);
  xcb_free_pixmap(c_, pixmap);
  applyCursor(cursor);
  if (imageCursor_) xcb_free_cursor(c_, imageCursor_);
  imageCursor_ = cursor;
  imageCursorSource_.width = image.width;
  imageCursorSource_.height = image.height;
  imageCursorSource_.hotX = hotX;
  imageCursorSource_.hotY = hotY;
  imageCursorSource_.argb.assign(image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count));
  xcb_flush(c_);
}

// ---- keyboard --------------------------------------------------------------

bool X11Host::loadKeymap() {
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(xkb_, c_, keyboardDevice_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return false;
  xkb_state* state = xkb_x11_state_new_from_device(keymap, c_, keyboardDevice_);
  if (!state) {
    xkb_keymap_unref(keymap);
    return false;
  }
  if (keys_) {
    keys_->replace(keymap, state);
  } else {
    xkb_context* context = xkb_;
    keys_ = std::make_unique<x11::KeyInput>(keymap, state, [context]() {
      return xkb_compose_table_new_from_locale(context, composeLocale().c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    });
  }
  xkb_state_unref(state);
  xkb_keymap_unref(keymap);
  return true;
}

// The keymap is fetched at the first key: programs that are never typed
// into, and every start-up, go without it.
bool X11Host::ensureKeyboard() {
  if (keyboardTried_) return keys_ != nullptr || coreKeys_ != nullptr;
  keyboardTried_ = true;
  std::uint8_t firstEvent = 0;
  if (!xkb_x11_setup_xkb_extension(c_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
    checkConnection();
    // A server (or a proxy) without the extension: the core mapping.
    coreKeys_ = std::make_unique<x11::CoreKeyboard>(c_);
    checkConnection();
    return true;
  }
  xkbEvent_ = firstEvent;
  keyboardDevice_ = xkb_x11_get_core_keyboard_device_id(c_);
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (keyboardDevice_ < 0 || !xkb_ || !loadKeymap()) {
    checkConnection();
    return false;
  }
  // A held key repeats as presses alone, not release-press pairs.
  const std::uint32_t repeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  xcb_discard_reply(c_, xcb_xkb_per_client_flags(c_, XCB_XKB_ID_USE_CORE_KBD, repeat, repeat, 0, 0, 0).sequence);
  // Told when the desktop switches keymaps.
  const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  xcb_xkb_select_events(c_, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0xff, 0xff, nullptr);
  xcb_flush(c_);
  return true;
}

void X11Host::handleXkb(xcb_generic_event_t* e) {
  const auto xkbType = reinterpret_cast<const std::uint8_t*>(e)[1];
  if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) loadKeymap();
}

void X11Host::handleKey(const xcb_key_press_event_t& e, bool down) {
  noteTime(e.time);
  if (!ensureKeyboard()) return;
  std::uint32_t mods = x11::modifiersFromState(e.state);
  const bool repeat = down && keysDown_.test(e.detail);
  keysDown_.set(e.detail, down);
  x11::KeyInput::Key key;
  if (coreKeys_) {
    key = down ? coreKeys_->press(e.detail, e.state, mods) : coreKeys_->release(e.detail, e.state);
  } else {
    // The event's own state decides (the server's, as of this key):
    // modifiers, locks and the layout group of this key's moment.
    const std::uint32_t group = (e.state >> 13) & 3u;
    keys_->setState(e.state & 0xffu, 0, 0, 0, 0, static_cast<std::int32_t>(group));
    key = down ? keys_->press(e.detail, mods) : keys_->release(e.detail);
  }
  // A modifier key's own event carries its modifier while it is down.
  if (const std::uint32_t own = x11::modifierOfKeysym(key.keysym)) mods = down ? (mods | own) : (mods & ~own);
  SurfaceId surface = focus_ != kNoSurface ? focus_ : surfaceOf(e.event);
  if (key.vk != 0) {
    Event ev;
    ev.type = down ? EventType::KeyDown : EventType::KeyUp;
    ev.surface = surface;
    ev.vk = key.vk;
    ev.repeat = repeat;
    ev.mods = mods;
    pending_.push_back(std::move(ev));
  }
  if (!key.text.empty()) {
    Event ev;
    ev.type = EventType::Text;
    ev.surface = surface;
    ev.mods = mods;
    ev.text = std::move(key.text);
    pending_.push_back(std::move(ev));
  }
}

// ---- events ----------------------------------------------------------------

void X11Host::handleFocusOut(const xcb_focus_out_event_t& e) {
  if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB) return;
  if (e.detail == XCB_NOTIFY_DETAIL_INFERIOR || e.detail == XCB_NOTIFY_DETAIL_POINTER) return;
  if (xFocus_ == e.event) xFocus_ = 0;
  // Our own focus moves (a dialog closing, its owner taking focus back) are
  // already done on the server: ask where focus is now.
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
  checkConnection();
  const xcb_window_t now = reply ? reply->focus : XCB_NONE;
  std::free(reply);
  if (surfaceOf(now) != kNoSurface) return;
  const SurfaceId surface = surfaceOf(e.event);
  if (surface == kNoSurface) return;
  Event ev;
  ev.type = EventType::FocusLost;
  ev.surface = surface;
  pending_.push_back(std::move(ev));
}

void X11Host::handleMotion(const xcb_motion_notify_event_t& m) {
  desktopMove_ = kNoSurface;  // the pointer is ours again: the manager's move is over
  noteTime(m.time);
  if (m.same_screen && !(m.response_type & 0x80)) checkOrigin(m.event, m.root_x, m.root_y, m.event_x, m.event_y);
  pushPointer(EventType::PointerMove, surfaceOf(m.event), m.root_x, m.root_y, Button::Left, 0,
              x11::modifiersFromState(m.state));
}

void X11Host::handleCrossing(const xcb_enter_notify_event_t& m) {
  // Where the pointer went, exactly: leaving tells the system it is outside.
  if ((m.same_screen_focus & kSameScreen) && !(m.response_type & 0x80)) {
    checkOrigin(m.event, m.root_x, m.root_y, m.event_x, m.event_y);
  }
  pushPointer(EventType::PointerMove, surfaceOf(m.event), m.root_x, m.root_y, Button::Left, 0,
              x11::modifiersFromState(m.state));
}

void X11Host::handleFocusIn(const xcb_focus_in_event_t& f) {
  if (f.mode == XCB_NOTIFY_MODE_GRAB || f.mode == XCB_NOTIFY_MODE_UNGRAB) return;
  const SurfaceId surface = surfaceOf(f.event);
  if (surface != kNoSurface) xFocus_ = f.event;
  keysDown_.reset();  // keys released elsewhere were never seen going up
  // The focus came to this window from the desktop (a switch back to us,
  // the manager's activation, a restore), or as our own request: either
  // way the system activates it, which for our own request changes
  // nothing. A notice older than our last request is not where it ends,
  // unless that request asked for this window too (the server then says
  // nothing more).
  if (surface == kNoSurface || f.detail == XCB_NOTIFY_DETAIL_POINTER ||
      (before(eventSequence_, focusRequest_) && f.event != focusRequestWindow_)) {
    return;
  }
  Event ev;
  ev.type = EventType::FocusGained;
  ev.surface = surface;
  pending_.push_back(std::move(ev));
}

void X11Host::handleMap(const xcb_map_notify_event_t& m) {
  XSurface* s = find(surfaceOf(m.window));
  if (!s) return;
  s->mapped = true;
  if (s->kind == SurfaceKind::TopLevel && focus_ == surfaceOf(m.window) && xFocus_ != s->window) giveFocus(*s);
  if (captureWanted_ && !grabWindow_) grabPointer();
  xcb_flush(c_);
}

void X11Host::handleUnmap(const xcb_unmap_notify_event_t& u) {
  if (XSurface* s = find(surfaceOf(u.window))) s->mapped = false;
}

void X11Host::handleReparent(const xcb_reparent_notify_event_t& r) {
  const SurfaceId id = surfaceOf(r.window);
  XSurface* s = find(id);
  if (!s) return;
  s->parent = r.parent;
  if (r.parent != screen_->root) {
    managed_ = true;
    return;
  }
  // Given back to the root: the manager is gone (it exited, or the server
  // undid its frames when it died). The program moves its windows itself
  // again, the next manager is asked afresh, and the popups, now under the
  // window just put on top, are raised.
  managed_ = std::any_of(surfaces_.begin(), surfaces_.end(),
                         [&](const auto& entry) { return entry.second.parent != screen_->root; });
  if (!managed_) {
    wmMoves_ = 0;
    desktopMove_ = kNoSurface;
  }
  s->serverX = r.x;
  s->serverY = r.y;
  reportMoved(id, *s, r.x, r.y);
  raisePopups();
  xcb_flush(c_);
}

void X11Host::handleConfigure(const xcb_configure_notify_event_t& c) {
  XSurface* s = find(surfaceOf(c.window));
  if (!s) return;
  // Positions are the root's only without a frame around (the server's
  // own notices), or when a window manager says where the frame put us
  // (ICCCM: a synthetic notice). A synthetic notice to a window without a
  // frame is another client's forgery.
  const bool synthetic = (c.response_type & 0x80) != 0;
  const bool framed = s->parent != screen_->root;
  if (synthetic == framed) {
    s->serverX = c.x;
    s->serverY = c.y;
    // Once the notices of all of the system's own moves came, any move is news.
    const bool afterOurs = !before(eventSequence_, s->moveRequest) && !s->askedLast(c.x, c.y);
    reportMoved(surfaceOf(c.window), *s, c.x, c.y, afterOurs);
  }
  // The size the desktop gave it (a manager's maximize or resize, another
  // client's request), unless a size we asked for since is on its way.
  // Only the server tells sizes: a sent notice may be any client's forgery.
  if (synthetic || before(eventSequence_, s->sizeRequest) || (c.width == s->rect.w && c.height == s->rect.h)) {
    return;
  }
  s->rect.w = c.width;
  s->rect.h = c.height;
  Event ev;
  ev.type = EventType::Resized;
  ev.surface = surfaceOf(c.window);
  ev.width = c.width;
  ev.height = c.height;
  pending_.push_back(std::move(ev));
}

void X11Host::reportMoved(SurfaceId id, XSurface& s, int x, int y, bool always) {
  const bool moved = x != s.rect.x || y != s.rect.y;
  s.rect.x = x;
  s.rect.y = y;
  // Where the window manager put it (its move on our behalf, its own
  // placement) is news to the system; notices of the system's own
  // moves may come late and must not pull the window back.
  if (moved && (always || desktopMove_ == id || !s.wasAsked(x, y))) {
    s.toldMoved = true;
    Event ev;
    ev.type = EventType::Moved;
    ev.surface = id;
    ev.x = x;
    ev.y = y;
    pending_.push_back(std::move(ev));
  }
}

// A pointer event from the server (not one another client sent) tells where
// its window really is: its root position less the window-relative one. A
// notice that said otherwise was forged, or the manager's word is still on
// its way: the system learns the truth before it maps this event's position
// to the window.
void X11Host::checkOrigin(xcb_window_t window, int rootX, int rootY, int eventX, int eventY) {
  const SurfaceId id = surfaceOf(window);
  XSurface* s = find(id);
  if (!s || s->kind != SurfaceKind::TopLevel) return;
  const int x = rootX - eventX;
  const int y = rootY - eventY;
  if (x == s->serverX && y == s->serverY) return;
  s->serverX = x;
  s->serverY = y;
  reportMoved(id, *s, x, y, s->toldMoved);
}

void X11Host::handleDestroy(const xcb_destroy_notify_event_t& d) {
  // A window that another client destroyed is asked to close, as a
  // close from the desktop would; what is still sent to it goes nowhere.
  if (d.window == clipboardWindow_ && clipboardWindow_) return replaceClipboardWindow();
  auto it = byWindow_.find(d.window);
  if (it == byWindow_.end()) {
    if (selectionServer_) selectionServer_->forgetWindow(d.window);  // a requestor gone mid-transfer
    return;
  }
  Event ev;
  ev.type = EventType::CloseRequest;
  ev.surface = it->second;
  byWindow_.erase(it);
  if (XSurface* s = find(ev.surface)) {
    s->visible = false;
    s->mapped = false;
    if (grabWindow_ == d.window) grabWindow_ = 0;
    if (xFocus_ == d.window) xFocus_ = 0;
  }
  pending_.push_back(std::move(ev));
}

void X11Host::handleClientMessage(const xcb_client_message_event_t& m) {
  if (m.type != atoms_.wmProtocols || m.format != 32) return;
  if (m.data.data32[0] == ewmh_._NET_WM_PING) {
    // Answered as it came, to the root: we are alive. Only for our own
    // windows, so the root hears nothing on a stranger's behalf.
    if (surfaceOf(m.window) == kNoSurface || m.data.data32[2] != m.window) return;
    xcb_client_message_event_t pong = m;
    pong.response_type = XCB_CLIENT_MESSAGE;
    pong.window = screen_->root;
    xcb_send_event(c_, 0, screen_->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&pong));
    xcb_flush(c_);
    return;
  }
  if (m.data.data32[0] != atoms_.wmDeleteWindow) return;
  const SurfaceId id = surfaceOf(m.window);
  if (id == kNoSurface) return;
  Event ev;
  ev.type = EventType::CloseRequest;
  ev.surface = id;
  pending_.push_back(std::move(ev));
}

void X11Host::handleSelectionClear(const xcb_selection_clear_event_t& e) {
  if (!selectionServer_ || !selectionServer_->owns() || e.selection != atoms_.clipboard ||
      e.owner != clipboardWindow_ || !selectionServer_->takenSince(e.time)) {
    return;
  }
  // Any client can send this event: the server's word on the owner decides.
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr);
  checkConnection();
  const bool stillOurs = reply && reply->owner == clipboardWindow_;
  std::free(reply);
  if (!stillOurs) selectionServer_->lose();
}

// One named handler per event type; the event is cast to its type here.
void X11Host::handle(xcb_generic_event_t* e) {
  const std::uint8_t type = e->response_type & 0x7f;
  if (stagingUsed_ > 0 && static_cast<std::int32_t>(e->full_sequence - stagingSequence_) >= 0) stagingUsed_ = 0;
  eventSequence_ = e->full_sequence;
  if (paste_ && paste_->take(e)) return;
  if (type == 0) return;  // errors: requests to windows another client destroyed, and the like
  if (xkbEvent_ && type == xkbEvent_) return handleXkb(e);
  switch (type) {
    case XCB_MOTION_NOTIFY:
      return handleMotion(*as<xcb_motion_notify_event_t>(e));
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      return handleCrossing(*as<xcb_enter_notify_event_t>(e));
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      desktopMove_ = kNoSurface;
      return handleButton(*as<xcb_button_press_event_t>(e), type == XCB_BUTTON_PRESS);
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      return handleKey(*as<xcb_key_press_event_t>(e), type == XCB_KEY_PRESS);
    case XCB_FOCUS_IN:
      return handleFocusIn(*as<xcb_focus_in_event_t>(e));
    case XCB_FOCUS_OUT:
      return handleFocusOut(*as<xcb_focus_out_event_t>(e));
    case XCB_MAP_NOTIFY:
      return handleMap(*as<xcb_map_notify_event_t>(e));
    case XCB_UNMAP_NOTIFY:
      return handleUnmap(*as<xcb_unmap_notify_event_t>(e));
    case XCB_REPARENT_NOTIFY:
      return handleReparent(*as<xcb_reparent_notify_event_t>(e));
    case XCB_CONFIGURE_NOTIFY:
      return handleConfigure(*as<xcb_configure_notify_event_t>(e));
    case XCB_DESTROY_NOTIFY:
      return handleDestroy(*as<xcb_destroy_notify_event_t>(e));
    case XCB_CLIENT_MESSAGE:
      return handleClientMessage(*as<xcb_client_message_event_t>(e));
    case XCB_SELECTION_REQUEST:
      return handleSelectionRequest(*as<xcb_selection_request_event_t>(e));
    case XCB_SELECTION_CLEAR:
      return handleSelectionClear(*as<xcb_selection_clear_event_t>(e));
    case XCB_PROPERTY_NOTIFY:
      return handlePropertyNotify(*as<xcb_property_notify_event_t>(e));
    case XCB_MAPPING_NOTIFY:
      if (coreKeys_) coreKeys_->mappingChanged(*reinterpret_cast<xcb_mapping_notify_event_t*>(e));
      return;
    default:
      return;
  }
}

void X11Host::drain() {
  // One read of the socket; what it brought is taken without further reads.
  xcb_generic_event_t* e = xcb_poll_for_event(c_);
  while (e) {
    handle(e);
    std::free(e);
    e = xcb_poll_for_queued_event(c_);
  }
  checkConnection();
}

void X11Host::takeQueued() {
  while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) {
    handle(e);
    std::free(e);
  }
  checkConnection();
}

bool X11Host::pollEvent(Event& out) {
  if (pending_.empty()) {
    if (justRead_) {
      justRead_ = false;
      takeQueued();
    } else {
      drain();
    }
  }
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

bool X11Host::takeReadEvent(Event& out) {
  if (pending_.empty()) takeQueued();
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

bool X11Host::waitReadable(int timeoutMs, std::span<pollfd> extra, bool* extraReady) {
  std::array<pollfd, 2> own{pollfd{xcb_get_file_descriptor(c_), POLLIN, 0}, pollfd{quitPipe[0], POLLIN, 0}};
  const nfds_t count = quitPipe[0] >= 0 ? 2 : 1;
  pollfd* fds = own.data();
  nfds_t total = count;
  if (!extra.empty()) {
    // The other library's descriptors follow ours in one poll.
    pollFds_.assign(own.begin(), own.begin() + count);
    pollFds_.insert(pollFds_.end(), extra.begin(), extra.end());
    fds = pollFds_.data();
    total = pollFds_.size();
  }
  const int n = poll(fds, total, timeoutMs);
  if (n < 0) return errno == EINTR;
  if (!extra.empty()) {
    for (std::size_t i = 0; i < extra.size(); ++i) {
      extra[i].revents = fds[count + i].revents;
      if (extra[i].revents && extraReady) *extraReady = true;
    }
  }
  if (count == 2 && (fds[1].revents & POLLIN)) {
    char buffer[16];
    while (read(quitPipe[0], buffer, sizeof buffer) > 0) {
    }
    ++quitRequests_;
    Event ev;
    ev.type = EventType::Quit;
    pending_.push_back(std::move(ev));
  }
  return true;
}

bool X11Host::waitEvent(std::int64_t timeoutMs) { return waitEventOrReady(timeoutMs, {}); }

bool X11Host::waitEventOrReady(std::int64_t timeoutMs, std::span<pollfd> fds) {
  const bool forever = timeoutMs < 0;
  const std::int64_t deadline = forever ? 0 : monotonicMs() + std::min(timeoutMs, kMaxWaitMs);
  // The socket is read once poll says there is something; before that only
  // what was read already (by a flush, a reply's wait) is taken.
  bool readable = false;
  for (;;) {
    xcb_flush(c_);
    if (readable) {
      drain();
    } else {
      takeQueued();
    }
    if (!pending_.empty()) {
      justRead_ = readable;
      return true;
    }
    int wait = -1;
    if (!forever) {
      const std::int64_t now = monotonicMs();
      if (now >= deadline) return true;
      wait = static_cast<int>(std::min<std::int64_t>(deadline - now, INT_MAX));
    }
    bool extraReady = false;
    if (!waitReadable(wait, fds, &extraReady) && forever) return true;  // cannot wait: let the caller go round its loop
    if (extraReady) return true;
    readable = true;
  }
}

bool X11Host::accessibilityBusRunning() {
  // Only an atom that exists can name a property that is set.
  static constexpr char kName[] = "AT_SPI_BUS";
  const xcb_atom_t atom = internReply(c_, xcb_intern_atom(c_, 1, sizeof kName - 1, kName));
  if (atom == XCB_ATOM_NONE) return false;
  const auto cookie = xcb_get_property(c_, 0, screen_->root, atom, XCB_ATOM_STRING, 0, 0);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, nullptr);
  // Asked for no bytes: the property's type tells whether it is there.
  const bool set = reply && reply->type == XCB_ATOM_STRING;
  std::free(reply);
  return set;
}

// ---- clipboard -------------------------------------------------------------

bool X11Host::ensureClipboardWindow() {
  if (clipboardWindow_) return true;
  clipboardWindow_ = xcb_generate_id(c_);
  // Its destruction, by any client, is seen: the window is made again.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, clipboardWindow_, screen_->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const std::size_t maxRequest = std::size_t{xcb_get_maximum_request_length(c_)} * 4;
  selectionServer_.emplace(atoms_.selection, std::min(kMaxSelectionPiece, maxRequest - 64));
  return true;
}

// Another client destroyed the hidden window: the clipboard went with it
// (X gives a destroyed owner's selections to no one). A new window takes
// what we had copied, unless another client took the clipboard meanwhile.
void X11Host::replaceClipboardWindow() {
  const bool owned = selectionServer_ && selectionServer_->owns();
  std::string text = owned ? selectionServer_->text() : std::string();
  clipboardWindow_ = 0;
  selectionServer_.reset();
  ensureClipboardWindow();
  if (owned) setClipboardText(text);
}

void X11Host::setClipboardText(const std::string& utf8) {
  checkConnection();
  ensureClipboardWindow();
  xcb_set_selection_owner(c_, clipboardWindow_, atoms_.clipboard, lastTime_);
  selectionServer_->own(utf8, lastTime_);
  xcb_flush(c_);
}

void X11Host::handleSelectionRequest(const xcb_selection_request_event_t& e) {
  x11::SelectionServer::Answer answer;
  if (selectionServer_ && e.selection == atoms_.clipboard && e.owner == clipboardWindow_) {
    answer = selectionServer_->request(e.requestor, e.target, e.property, e.time);
  }
  if (answer.write) {
    const x11::PropertyWrite& w = *answer.write;
    const auto units = static_cast<std::uint32_t>(w.data.size() / (w.format / 8));
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w.window, w.property, w.type, static_cast<std::uint8_t>(w.format),
                        units, w.data.data());
  }
  if (answer.watchRequestor) {
    // Its deletions ask for the next piece; its end ends the transfer.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, e.requestor, XCB_CW_EVENT_MASK, &events);
  }
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = e.time;
  notify.requestor = e.requestor;
  notify.selection = e.selection;
  notify.target = e.target;
  notify.property = answer.notifyProperty;
  xcb_send_event(c_, 0, e.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  xcb_flush(c_);
}

void X11Host::handlePropertyNotify(const xcb_property_notify_event_t& e) {
  noteTime(e.time);
  if (!selectionServer_ || e.state != XCB_PROPERTY_DELETE || e.window == clipboardWindow_) return;
  if (std::optional<x11::PropertyWrite> w = selectionServer_->propertyDeleted(e.window, e.atom)) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w->window, w->property, w->type, 8,
                        static_cast<std::uint32_t>(w->data.size()), w->data.data());
    xcb_flush(c_);
  }
  if (selectionServer_->transfers() == 0 && surfaceOf(e.window) == kNoSurface) {
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(c_, e.window, XCB_CW_EVENT_MASK, &none);
  }
}

// The owner may answer slowly or never: the paste has one deadline for all
// its pieces, the system is served while it waits (paints, timers), and a
// termination request abandons it at once. What was typed waits its turn.
std::string X11Host::clipboardText() {
  checkConnection();
  if (paste_) return {};  // asked again by what the system served meanwhile
  ensureClipboardWindow();
  drain();  // another client may have taken the clipboard meanwhile
  if (selectionServer_->owns()) return selectionServer_->text();
  pasteAlt_ = !pasteAlt_;
  x11::Paste paste(c_, atoms_.selection, atoms_.clipboard, clipboardWindow_,
                   pasteAlt_ ? atoms_.transferAlt : atoms_.transfer, lastTime_);
  paste_ = &paste;
  const unsigned quits = quitRequests_;
  const std::int64_t deadline = monotonicMs() + kPasteDeadlineMs;
  paste.start();
  for (;;) {
    takeQueued();
    // Ended: answered, abandoned for the session's end, or our window is gone.
    if (paste.finished() || quitRequests_ != quits || paste.window() != clipboardWindow_) break;
    const std::int64_t now = monotonicMs();
    if (now >= deadline) break;
    if (waitService_) waitService_();
    if (paste.finished() || paste.window() != clipboardWindow_) break;
    xcb_flush(c_);
    waitReadable(static_cast<int>(std::min<std::int64_t>(deadline - now, kServeIntervalMs)));
    drain();
  }
  paste_ = nullptr;
  return paste.result();
}

}  // namespace

std::unique_ptr<Host> createX11Host(std::string& error) { return X11Host::open(error); }

}  // namespace dlr::host

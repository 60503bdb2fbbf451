// The x11 host's start-up and connection: the display and its screen, the
// visual, the atoms and extensions asked for at once, the end of the
// connection, and what is read of the root window (the dpi, whether an
// accessibility bus runs).
#include "dlr/host/X11Host.h"

#include "X11Host.h"

#include "DpiChoice.h"
#include "ResourceLines.h"

#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb_xrm.h>
// The XKB binding names a field "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dlr::host::x11 {
namespace {

// A 24-bit true-colour visual whose pixels are ours byte for byte (the
// root's if it is one), or 0.
xcb_visualid_t trueColorVisual(const xcb_setup_t* setup, xcb_screen_t* screen) {
  bool formatOk = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == 24 && f.data->bits_per_pixel == 32) formatOk = true;
  }
  // Pixels are sent unconverted, so the server has to take them as 32-bit little-endian words. On
  // a big-endian server the result is 0 and setUp() refuses the display.
  if (!formatOk || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return 0;
  xcb_visualid_t visual = 0;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual; xcb_depth_next(&d)) {
    if (d.data->depth != 24) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      const xcb_visualtype_t& t = *v.data;
      if (t._class == XCB_VISUAL_CLASS_TRUE_COLOR && t.red_mask == 0xff0000 && t.green_mask == 0xff00 &&
          t.blue_mask == 0xff) {
        // The first match is kept unless the root's own visual turns up later in the list. That
        // one is preferred because setUp() then needs no colormap.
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

// The resource database is read in pieces of this many 32-bit words, up to
// the most a property can sensibly hold.
constexpr std::uint32_t kResourcePieceWords = 1u << 16;
constexpr std::uint32_t kMaxResourceWords = 1u << 24;

}  // namespace

bool isSet(const char* name) {
  // An empty variable counts as unset, so an empty DISPLAY gives the same message in open() as
  // none at all.
  const char* value = std::getenv(name);
  return value && *value;
}

namespace {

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

}  // namespace

// The end of the program when the display went away: nothing may touch the
// dead connection any more, and no destructor (the system's windows reach
// the host) may run, so the process ends here.
[[noreturn]] void displayLost() {
  // _exit() below skips the clean-up of stdio, so buffered output has to be written here or it is
  // lost.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: lost the connection to the display (%s)\n", program_invocation_short_name,
               describeVariable("DISPLAY").c_str());
  std::fflush(stderr);
  _exit(1);
}

namespace {

xcb_intern_atom_cookie_t intern(xcb_connection_t* c, const char* name) {
  return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

// Frees the reply. Without one the result is XCB_NONE, and the caller gets no separate error.
xcb_atom_t internReply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

}  // namespace

std::unique_ptr<Host> X11Host::open(std::string& error) {
  if (!isSet("DISPLAY")) {
    error = isSet("WAYLAND_DISPLAY") ? "no X display to show windows on (" + displayVariables() +
                                           "): the program needs an X server; on Wayland that is XWayland"
                                     : "no display to show windows on: DISPLAY and WAYLAND_DISPLAY are both unset";
    return nullptr;
  }
  int screenNumber = 0;
  // xcb_connect() returns an object even when it failed, so the error is asked for separately and
  // the object still has to be disconnected.
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (const int code = xcb_connection_has_error(c)) {
    error = "cannot open a display (" + displayVariables() + "): " + connectError(code);
    xcb_disconnect(c);
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // The screens come as a list without an index, so the walk takes screenNumber steps: for display
  // :0.1 that is one.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem || !it.data) {
    error = "cannot open a display (" + displayVariables() + "): the display has no such screen";
    xcb_disconnect(c);
    return nullptr;
  }
  // From here on the host owns the connection; when setUp() fails, the destructor disconnects it.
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
  // Its answer comes before the atoms': whether it makes pixmaps over our
  // segments is asked in the same wait.
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c_, &xcb_shm_id);
  shmWorks_ = shm && shm->present;
  std::optional<xcb_shm_query_version_cookie_t> shmVersion;
  if (shmWorks_) shmVersion = xcb_shm_query_version(c_);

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
  if (shmVersion) {
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c_, *shmVersion, nullptr);
    // Our pixels are 32-bit rows: pixmaps of another layout are no use.
    sharedPixmaps_ = version && version->shared_pixmaps && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    std::free(version);
  }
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
    for (SharedPixels* lent : lent_) {
      if (lent->pixmap) xcb_free_pixmap(c_, lent->pixmap);
      xcb_shm_detach(c_, lent->segment);
    }
    for (xcb_cursor_t cursor : systemCursors_) {
      if (cursor) xcb_free_cursor(c_, cursor);
    }
    if (imageCursor_) xcb_free_cursor(c_, imageCursor_);
    if (clipboardWindow_) xcb_destroy_window(c_, clipboardWindow_);
    xcb_flush(c_);
  }
  // Memory still lent stays mapped for its holder until it is given back.
  for (SharedPixels* lent : lent_) lent->host = nullptr;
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

}  // namespace dlr::host::x11

namespace dlr::host {

std::unique_ptr<Host> createX11Host(std::string& error) { return x11::X11Host::open(error); }

}  // namespace dlr::host

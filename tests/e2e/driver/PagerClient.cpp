/*
 * Talks to the X server over its own Xlib connection, opened in the constructor and closed in the
 * destructor. When the connection fails, display_ stays null and each query or request returns an
 * empty result, false or nothing. Two methods read window properties, and two send client messages
 * built by hand. Only the ping waits for a reply, which it picks out of this connection's event
 * queue.
 */
#include "driver/PagerClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "driver/XSession.h"

namespace dlr::e2e {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }
// With False the atom is created when the server does not know it yet.
Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

}  // namespace

PagerClient::PagerClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

PagerClient::~PagerClient() {
  if (display_) XCloseDisplay(dpy(display_));
}

std::optional<PagerClient::SizeHints> PagerClient::sizeHints(unsigned long window) const {
  XSizeHints hints{};
  long supplied = 0;
  if (!display_ || !XGetWMNormalHints(dpy(display_), window, &hints, &supplied)) return std::nullopt;
  SizeHints h;
  // Only the fields whose flag is set carry meaning; the others stay 0 in the result.
  if (hints.flags & PMinSize) {
    h.minW = hints.min_width;
    h.minH = hints.min_height;
  }
  if (hints.flags & PMaxSize) {
    h.maxW = hints.max_width;
    h.maxH = hints.max_height;
  }
  return h;
}

std::set<std::string> PagerClient::atomList(unsigned long window, const char* property) const {
  std::set<std::string> names;
  if (!display_) return names;
  Display* d = dpy(display_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 1024 atoms are read. A property of another type
  // gives a count of 0, and so an empty set.
  if (XGetWindowProperty(d, window, atom(d, property), 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                         &data) != Success ||
      !data) {
    return names;
  }
  // Xlib hands back format 32 data as an array of longs, even where a long has 64 bits, which
  // matches Atom.
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count && format == 32; ++i) {
    if (char* name = XGetAtomName(d, atoms[i])) {
      names.insert(name);
      XFree(name);
    }
  }
  XFree(data);
  return names;
}

void PagerClient::requestMaximize(unsigned long window) const {
  if (!display_) return;
  Display* d = dpy(display_);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = atom(d, "_NET_WM_STATE");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 1;  // add
  ev.xclient.data.l[1] = static_cast<long>(atom(d, "_NET_WM_STATE_MAXIMIZED_VERT"));
  ev.xclient.data.l[2] = static_cast<long>(atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  ev.xclient.data.l[3] = 1;  // from a normal application
  // The message goes to the root window with the substructure masks, which is where a window
  // manager listens for such requests.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XSync(d, False);
}

bool PagerClient::pingAnswered(unsigned long window, long stamp, std::chrono::milliseconds timeout) const {
  if (!display_) return false;
  Display* d = dpy(display_);
  const Window root = DefaultRootWindow(d);
  // Selected before the ping is sent, so that a quick answer is not missed.
  XSelectInput(d, root, SubstructureNotifyMask);
  const Atom protocols = atom(d, "WM_PROTOCOLS");
  const Atom ping = atom(d, "_NET_WM_PING");
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(ping);
  ev.xclient.data.l[1] = stamp;
  ev.xclient.data.l[2] = static_cast<long>(window);
  // An empty event mask delivers the event to the client that created the window.
  XSendEvent(d, window, False, NoEventMask, &ev);
  XSync(d, False);
  return waitUntil(
      [&] {
        while (XPending(d) > 0) {
          XEvent in{};
          XNextEvent(d, &in);
          const XClientMessageEvent& m = in.xclient;
          // The answer is the same message with its window field changed to the root. The stamp
          // tells it from a late answer to an earlier ping, which is discarded here.
          if (in.type == ClientMessage && m.window == root && m.message_type == protocols &&
              static_cast<Atom>(m.data.l[0]) == ping && m.data.l[1] == stamp &&
              static_cast<Window>(m.data.l[2]) == window) {
            return true;
          }
        }
        return false;
      },
      timeout);
}

}  // namespace dlr::e2e

// What the X server and the window manager say of the x11 host's windows:
// focus in and out, mapping, reparenting, moves and sizes (checked against
// what was asked and against forgeries), destruction by another client, and
// the manager's close requests and pings.
#include "X11Host.h"

#include <cstdlib>

namespace dlr::host::x11 {
namespace {

// Whether the server sent an event before it took the request of that
// number (request numbers wrap).
bool before(unsigned eventSequence, unsigned request) { return static_cast<std::int32_t>(eventSequence - request) < 0; }

}  // namespace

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
SurfaceId X11Host::checkOrigin(xcb_window_t window, int rootX, int rootY, int eventX, int eventY) {
  const SurfaceId id = surfaceOf(window);
  XSurface* s = id != kNoSurface ? find(id) : nullptr;
  if (!s || s->kind != SurfaceKind::TopLevel) return id;
  const int x = rootX - eventX;
  const int y = rootY - eventY;
  if (x == s->serverX && y == s->serverY) return id;
  s->serverX = x;
  s->serverY = y;
  reportMoved(id, *s, x, y, s->toldMoved);
  return id;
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

}  // namespace dlr::host::x11

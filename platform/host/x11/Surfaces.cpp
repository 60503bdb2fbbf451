// The x11 host's surfaces as X windows: making, moving, showing, stacking
// and destroying them, the properties the window manager and the desktop
// read (title, class, type, size hints, icons), and the keyboard focus the
// system gives them.
#include "X11Host.h"

#include "X11Keys.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

namespace dlr::host::x11 {
namespace {

Rect clampRect(const Rect& r) {
  return Rect{std::clamp(r.x, -kMaxCoord, kMaxCoord), std::clamp(r.y, -kMaxCoord, kMaxCoord),
              std::clamp(r.w, 1, kMaxExtent), std::clamp(r.h, 1, kMaxExtent)};
}

}  // namespace

bool validImage(const Image& image, int maxSide) {
  return image.width > 0 && image.height > 0 && image.width <= maxSide && image.height <= maxSide &&
         image.argb.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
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
  s.askedWidth = r.w;
  s.askedHeight = r.h;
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
  const bool sized = r.w != s->askedWidth || r.h != s->askedHeight;
  if (sized) {
    mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    values[n++] = static_cast<std::uint32_t>(r.w);
    values[n++] = static_cast<std::uint32_t>(r.h);
    // A fixed size changes in the hints first, or the manager holds the
    // window to the old one.
    if (s->kind == SurfaceKind::TopLevel) setSizeProperties(s->window, r, s->resizable);
  }
  s->rect.x = r.x;
  s->rect.y = r.y;
  if (sized) {
    s->rect.w = s->askedWidth = r.w;
    s->rect.h = s->askedHeight = r.h;
  }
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

}  // namespace dlr::host::x11

// The x11 host's input: the pointer (buttons, the wheel, motion, crossings,
// the grab that captures it, a move handed to the window manager) and the
// keys (the keymap fetched at the first key, its changes, each key's
// virtual key and typed text).
#include "X11Host.h"

#include "X11Keys.h"

// The XKB binding names a field "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace dlr::host::x11 {
namespace {

// The same-screen bit of a crossing event's same_screen_focus.
constexpr std::uint8_t kSameScreen = 2;

// The locale whose compose sequences apply, as the C library would pick it.
std::string composeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (isSet(name)) return std::getenv(name);
  }
  return "C";
}

}  // namespace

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
  const SurfaceId surface = e.same_screen && !(e.response_type & 0x80)
                                ? checkOrigin(e.event, e.root_x, e.root_y, e.event_x, e.event_y)
                                : surfaceOf(e.event);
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

void X11Host::handleMotion(const xcb_motion_notify_event_t& m) {
  desktopMove_ = kNoSurface;  // the pointer is ours again: the manager's move is over
  noteTime(m.time);
  const SurfaceId surface = m.same_screen && !(m.response_type & 0x80)
                                ? checkOrigin(m.event, m.root_x, m.root_y, m.event_x, m.event_y)
                                : surfaceOf(m.event);
  pushPointer(EventType::PointerMove, surface, m.root_x, m.root_y, Button::Left, 0, x11::modifiersFromState(m.state));
}

void X11Host::handleCrossing(const xcb_enter_notify_event_t& m) {
  // Where the pointer went, exactly: leaving tells the system it is outside.
  if ((m.same_screen_focus & kSameScreen) && !(m.response_type & 0x80)) {
    checkOrigin(m.event, m.root_x, m.root_y, m.event_x, m.event_y);
  }
  pushPointer(EventType::PointerMove, surfaceOf(m.event), m.root_x, m.root_y, Button::Left, 0,
              x11::modifiersFromState(m.state));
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

}  // namespace dlr::host::x11

// Input: host events turned into messages, pointer routing by hit-testing,
// capture, key state, the cursor.
#include <algorithm>

#include "core/queue/InputRules.h"
#include "core/queue/Queue.h"
#include "core/tree/Metrics.h"
#include "dlr/common/Cp1252.h"

namespace dlr::user {

namespace {

// WM_MOUSEACTIVATE answers that the public header leaves out.
constexpr LRESULT kMaActivateAndEat = 2;
constexpr LRESULT kMaNoActivateAndEat = 4;

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

LPARAM pointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

void setKey(UserState& us, int vk, bool down) {
  BYTE& k = us.input.keys[static_cast<std::size_t>(vk & 0xFF)];
  if (down && !(k & 0x80)) k ^= 0x01;  // the toggle flips on each press
  k = down ? (k | 0x80) : (k & ~0x80);
}

bool isDown(const UserState& us, int vk) { return (us.input.keys[static_cast<std::size_t>(vk & 0xFF)] & 0x80) != 0; }

// The modifiers as the host saw them with the event.
void syncModifiers(UserState& us, std::uint32_t mods) {
  auto sync = [&](int generic, int left, bool down) {
    if (isDown(us, generic) != down) setKey(us, generic, down);
    if (!down) {
      setKey(us, left, false);
      setKey(us, left + 1, false);
    }
  };
  sync(VK_SHIFT, VK_LSHIFT, (mods & host::kModShift) != 0);
  sync(VK_CONTROL, VK_LCONTROL, (mods & host::kModCtrl) != 0);
  sync(VK_MENU, VK_LMENU, (mods & host::kModAlt) != 0);
}

WPARAM mouseKeys(const UserState& us) {
  WPARAM mk = 0;
  if (isDown(us, VK_LBUTTON)) mk |= MK_LBUTTON;
  if (isDown(us, VK_RBUTTON)) mk |= MK_RBUTTON;
  if (isDown(us, VK_MBUTTON)) mk |= MK_MBUTTON;
  if (isDown(us, VK_SHIFT)) mk |= MK_SHIFT;
  if (isDown(us, VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

// The deepest window under the point below `h` (which the point lies in),
// asking each candidate with WM_NCHITTEST; null when every window on the
// way answered HTTRANSPARENT.
HWND hitTestAt(UserState& us, HWND h, POINT pt, int& hit) {
  Window* w = us.window(h);
  if (!w) return nullptr;
  if (inside(clientRectOnScreen(us, *w), pt)) {
    for (HWND c : std::vector<HWND>(w->children)) {
      Window* cw = us.window(c);
      if (!cw || !(cw->style & WS_VISIBLE) || !inside(windowRectOnScreen(us, *cw), pt)) continue;
      if (cw->style & WS_DISABLED) {
        // A disabled child takes no input; its parent gets the message.
        const auto ht = static_cast<int>(SendMessageA(h, WM_NCHITTEST, 0, pointParam(pt)));
        if (!us.window(h) || ht == HTTRANSPARENT) return nullptr;
        hit = ht;
        return h;
      }
      if (HWND found = hitTestAt(us, c, pt, hit)) return found;
      // Transparent: the point goes on to the windows below.
    }
  }
  const auto ht = static_cast<int>(SendMessageA(h, WM_NCHITTEST, 0, pointParam(pt)));
  if (!us.window(h) || ht == HTTRANSPARENT) return nullptr;
  hit = ht;
  return h;
}

// A click on a disabled window that a modal window owns brings the modal
// window forward, with the warning sound.
void clickOnDisabled(UserState& us, HWND disabledTop) {
  for (HWND c : desktopOf(us).children) {
    Window* cw = us.window(c);
    if (cw && cw->owner == disabledTop && (cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED) &&
        cw->kind == host::SurfaceKind::TopLevel) {
      activateWindow(us, c, WA_ACTIVE);
      break;
    }
  }
  MessageBeep(0);
}

// The wheel turns for the window holding the capture, else for the one
// under the pointer, wherever the focus is (as the system routes it by
// default since Windows 10); DefWindowProc hands it on to the parents.
void wheelEvent(UserState& us, const host::Event& e, POINT pt) {
  HWND target = us.window(us.input.capture) ? us.input.capture : nullptr;
  if (!target) {
    int hit = HTCLIENT;
    target = windowAtPoint(us, pt, hit, nullptr);
  }
  if (!us.window(target)) return;
  const auto delta = static_cast<short>(std::clamp(e.wheel, -32768, 32767));
  postInput(us, target, WM_MOUSEWHEEL, MAKEWPARAM(mouseKeys(us), static_cast<WORD>(delta)), pointParam(pt));
}

// The client message of a move or a button going down or up, the button's
// key state set; false for a button the system has no message for.
bool pointerMessage(UserState& us, const host::Event& e, UINT& msg) {
  msg = WM_MOUSEMOVE;
  if (e.type == host::EventType::PointerMove) return true;
  int buttonVk = 0;
  switch (e.button) {
    case host::Button::Left:
      msg = WM_LBUTTONDOWN;
      buttonVk = VK_LBUTTON;
      break;
    case host::Button::Right:
      msg = WM_RBUTTONDOWN;
      buttonVk = VK_RBUTTON;
      break;
    case host::Button::Middle:
      msg = WM_MBUTTONDOWN;
      buttonVk = VK_MBUTTON;
      break;
    default:
      return false;
  }
  const bool down = e.type == host::EventType::ButtonDown;
  if (!down) ++msg;
  setKey(us, buttonVk, down);
  return true;
}

// The window that gets the pointer: the capture, else the one under it after
// it set its cursor. Null when none takes it.
HWND pointerTarget(UserState& us, POINT pt, UINT msg, bool press, int& hit) {
  hit = HTCLIENT;
  if (us.window(us.input.capture)) return us.input.capture;
  HWND disabledTop = nullptr;
  const HWND target = windowAtPoint(us, pt, hit, &disabledTop);
  if (!target) {
    if (press && disabledTop) clickOnDisabled(us, disabledTop);
    return nullptr;
  }
  SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, msg));
  return us.window(target) ? target : nullptr;
}

// A press in an inactive top-level window activates it as WM_MOUSEACTIVATE
// says; false when the press is eaten or the target went away.
bool activateOnPress(UserState& us, HWND target, int hit, UINT msg) {
  Window* top = topLevelOf(us, us.window(target));
  if (!top || top->handle == us.input.active || top->kind != host::SurfaceKind::TopLevel) return true;
  const HWND topHandle = top->handle;
  const LRESULT r = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle), MAKELPARAM(hit, msg));
  if ((r == MA_ACTIVATE || r == kMaActivateAndEat) && us.window(topHandle))
    activateWindow(us, topHandle, WA_CLICKACTIVE);
  return !(r == kMaActivateAndEat || r == kMaNoActivateAndEat || !us.window(target));
}

// A press becomes a double click when it repeats the last one close enough
// in time and place; the message to send.
UINT withDoubleClick(UserState& us, HWND target, UINT out, bool client, POINT pt) {
  const Window* tw = us.window(target);
  // Non-client double clicks come for every window, client ones only for
  // classes that ask for them.
  const bool wantsDouble = !client || (tw->cls->style & CS_DBLCLKS);
  ClickRecord& last = us.input.lastClick;
  const std::int64_t t = now();
  host::Host* host = currentHost();
  const int dpi = host ? host->dpi() : 96;
  const int cx = systemMetric(SM_CXDOUBLECLK, dpi, 0, 0);
  const int cy = systemMetric(SM_CYDOUBLECLK, dpi, 0, 0);
  if (wantsDouble && last.window == target && last.message == out &&
      isDoubleClick(last.time, last.pt, t, pt, kDoubleClickMs, cx, cy)) {
    last = ClickRecord{};
    return out + 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONDOWN by two
  }
  last = ClickRecord{target, out, t, pt};
  return out;
}

void pointerEvent(UserState& us, const host::Event& e) {
  const POINT pt{e.x, e.y};
  us.input.cursorPos = pt;
  syncModifiers(us, e.mods);
  if (e.type == host::EventType::Wheel) {
    wheelEvent(us, e, pt);
    return;
  }
  UINT msg = WM_MOUSEMOVE;
  if (!pointerMessage(us, e, msg)) return;
  const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
  const bool captured = us.window(us.input.capture) != nullptr;
  int hit = HTCLIENT;
  const HWND target = pointerTarget(us, pt, msg, press, hit);
  if (!target) return;

  const bool client = captured || hit == HTCLIENT;
  UINT out = client ? msg : msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  if (press) {
    if (!activateOnPress(us, target, hit, msg)) return;
    out = withDoubleClick(us, target, out, client, pt);
  }
  Window* tw = us.window(target);
  if (!tw) return;
  if (client) {
    const POINT o = clientOriginOnScreen(us, *tw);
    postInput(us, target, out, mouseKeys(us), pointParam(POINT{pt.x - o.x, pt.y - o.y}));
  } else {
    postInput(us, target, out, static_cast<WPARAM>(hit), pointParam(pt));
  }
}

void keyEvent(UserState& us, const host::Event& e) {
  const int vk = e.vk & 0xFF;
  if (vk == 0) return;
  const bool down = e.type == host::EventType::KeyDown;
  const bool wasDown = isDown(us, vk) || e.repeat;
  syncModifiers(us, e.mods);
  setKey(us, vk, down);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) setKey(us, VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) setKey(us, VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU) setKey(us, VK_MENU, down);
  const bool alt = isDown(us, VK_MENU);
  const bool ctrl = isDown(us, VK_CONTROL);
  const bool hasFocus = us.window(us.input.focus) != nullptr;
  // Without a focus window, keys go to the active window as system keys.
  const HWND target = hasFocus ? us.input.focus : us.input.active;
  if (!us.window(target)) return;
  const bool sys = !hasFocus || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || (alt && !ctrl);
  const UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  postInput(us, target, msg, static_cast<WPARAM>(vk), keyMessageLParam(vk, down, down ? wasDown : true, alt));
}

void textEvent(UserState& us, const host::Event& e) {
  // With Alt held the keys are shortcuts: WM_SYSCHAR comes from
  // TranslateMessage of WM_SYSKEYDOWN, not from text. Hosts report what
  // was typed with Alt held too: this is the one place it is dropped.
  if ((e.mods & host::kModAlt) || isDown(us, VK_MENU)) return;
  const bool hasFocus = us.window(us.input.focus) != nullptr;
  const HWND target = hasFocus ? us.input.focus : us.input.active;
  if (!us.window(target)) return;
  const std::string bytes = dlr::common::utf8ToCp1252(e.text, std::nullopt);
  for (char c : bytes) {
    postInput(us, target, hasFocus ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
  }
}

HWND windowOfSurface(UserState& us, host::SurfaceId id) {
  if (id == host::kNoSurface) return nullptr;
  for (HWND h : desktopOf(us).children) {
    Window* w = us.window(h);
    if (w && w->surface == id) return h;
  }
  return nullptr;
}

}  // namespace

HWND windowAtPoint(UserState& us, POINT pt, int& hit, HWND* disabledTop) {
  for (HWND top : std::vector<HWND>(desktopOf(us).children)) {
    Window* w = us.window(top);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !inside(windowRectOnScreen(us, *w), pt)) {
      continue;
    }
    if (w->style & WS_DISABLED) {
      if (disabledTop) *disabledTop = top;
      return nullptr;
    }
    if (HWND found = hitTestAt(us, top, pt, hit)) return found;
  }
  return nullptr;
}

bool takeHostEvent(UserState& us, bool readOnly) {
  host::Host* host = currentHost();
  host::Event e;
  if (!host || !(readOnly ? host->takeReadEvent(e) : host->pollEvent(e))) return false;
  switch (e.type) {
    case host::EventType::PointerMove:
    case host::EventType::ButtonDown:
    case host::EventType::ButtonUp:
    case host::EventType::Wheel:
      pointerEvent(us, e);
      break;
    case host::EventType::KeyDown:
    case host::EventType::KeyUp:
      keyEvent(us, e);
      break;
    case host::EventType::Text:
      textEvent(us, e);
      break;
    case host::EventType::CloseRequest:
      if (HWND h = windowOfSurface(us, e.surface)) PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case host::EventType::FocusLost:
      activateWindow(us, nullptr, WA_INACTIVE);
      break;
    case host::EventType::FocusGained:
      if (HWND h = windowOfSurface(us, e.surface)) activateFromDesktop(us, h);
      break;
    case host::EventType::Quit:
      us.queue.quit = true;
      us.queue.quitCode = 0;
      break;
    case host::EventType::Moved:
      // The window is where the desktop put it already: this only records it.
      if (HWND h = windowOfSurface(us, e.surface); h && us.layerCalls.movedByDesktop) {
        us.layerCalls.movedByDesktop(us, h, e.x, e.y);
      }
      break;
    case host::EventType::Resized:
      if (HWND h = windowOfSurface(us, e.surface); h && us.layerCalls.resizedByDesktop) {
        us.layerCalls.resizedByDesktop(us, h, e.width, e.height);
      }
      break;
  }
  return true;
}

void releaseCaptureIn(UserState& us, HWND root) {
  if (us.input.capture && isInSubtree(us, root, us.input.capture)) ReleaseCapture();
}

void synthesizeMouseMove(UserState& us) {
  host::Event e;
  e.type = host::EventType::PointerMove;
  e.x = us.input.cursorPos.x;
  e.y = us.input.cursorPos.y;
  if (isDown(us, VK_SHIFT)) e.mods |= host::kModShift;
  if (isDown(us, VK_CONTROL)) e.mods |= host::kModCtrl;
  if (isDown(us, VK_MENU)) e.mods |= host::kModAlt;
  pointerEvent(us, e);
}

void applyCursor(UserState& us, HCURSOR cursor) {
  host::Host* host = currentHost();
  if (!host) return;
  if (cursor && us.hooks.applyCursor) {
    auto hook = us.hooks.applyCursor;
    hook(*host, cursor);
  } else {
    host->setCursor(host::SystemCursor::Arrow);
  }
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

HWND WINAPI SetCapture(HWND hWnd) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  const HWND old = us->window(us->input.capture) ? us->input.capture : nullptr;
  if (!hWnd) {
    ReleaseCapture();
    return old;
  }
  Window* w = us->window(hWnd);
  if (!w || isDesktop(*w)) return nullptr;
  if (old == hWnd) return old;
  us->input.capture = hWnd;
  if (host::Host* host = currentHost()) host->setCapture(true);
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  const HWND old = us->window(us->input.capture) ? us->input.capture : nullptr;
  us->input.capture = nullptr;
  if (host::Host* host = currentHost()) host->setCapture(false);
  if (old) {
    us->input.mouseMovePending = true;
    SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  UserState* us = currentUser();
  return us && us->window(us->input.capture) ? us->input.capture : nullptr;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
  UserState* us = currentUser();
  if (!us || nVirtKey < 0 || nVirtKey > 0xFF) return 0;
  const BYTE k = us->input.keys[static_cast<std::size_t>(nVirtKey)];
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
  UserState* us = currentUser();
  if (!us || vKey < 0 || vKey > 0xFF) return 0;
  return (us->input.keys[static_cast<std::size_t>(vKey)] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  UserState* us = currentUser();
  if (!us || !lpPoint) return FALSE;
  *lpPoint = us->input.cursorPos;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
  UserState* us = currentUser();
  if (!us) return FALSE;
  const RECT s = screenRect();
  us->input.cursorPos = POINT{std::clamp<LONG>(X, s.left, std::max(s.left, s.right - 1)),
                              std::clamp<LONG>(Y, s.top, std::max(s.top, s.bottom - 1))};
  return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) { return kDoubleClickMs; }

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  const HCURSOR old = us->input.cursor;
  us->input.cursor = hCursor;
  if (hCursor != old || !hCursor) applyCursor(*us, hCursor);
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  UserState* us = currentUser();
  return us ? us->input.cursor : nullptr;
}

int WINAPI ShowCursor(BOOL bShow) {
  UserState* us = currentUser();
  if (!us) return 0;
  us->input.cursorShowCount += bShow ? 1 : -1;
  return us->input.cursorShowCount;
}

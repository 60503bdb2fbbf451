// The default window procedure.
#include <algorithm>
#include <cstring>
#include <vector>

#include <win32/gdi.h>
#include "core/ControlColor.h"
#include "core/Internal.h"
#include "core/tree/Metrics.h"
#include "dlr/common/Cp1252.h"

namespace dlr::user {

namespace {

constexpr std::size_t kMaxText = std::size_t{1} << 20;
constexpr WPARAM kIconSmall2 = 2;
constexpr int kDesktopIconSizes[] = {16, 32, 48};

int currentDpi() {
  host::Host* host = currentHost();
  return host ? host->dpi() : 96;
}

// The style alone is not enough: a WS_CHILD window that counts as top-level must not pass its
// messages to a parent.
bool isChildWindow(const UserState& us, const Window& w) { return (w.style & WS_CHILD) && !isTopLevel(us, w); }

HWND topLevelHandle(UserState& us, HWND h) {
  Window* top = topLevelOf(us, us.window(h));
  return top ? top->handle : nullptr;
}

// The frame shows a new state (active caption, title, icon): a window that
// draws its own frame gets WM_NCPAINT for it as well.
void redrawFrame(UserState& us, HWND h) {
  Window* w = us.window(h);
  if (!w || !isVisible(us, *w) || !hasNonClientArea(*w)) return;
  // Cleared before the message goes out, so a frame marked dirty again by the handler stays
  // marked.
  w->frameDirty = false;
  // A wParam of 1 asks for the whole frame instead of a region.
  SendMessageA(h, WM_NCPAINT, 1, 0);
}

// The desktop gets the window's icon at the sizes its panels, switchers and
// docks draw (_NET_WM_ICON): an icon of the classic system holds 16 and 32,
// and 48 is made from the nearest of those.
void updateHostIcon(UserState& us, Window& w) {
  host::Host* host = currentHost();
  if (!host || w.surface == host::kNoSurface || !us.hooks.iconImage) return;
  const HICON icon = w.bigIcon ? w.bigIcon : w.smallIcon;
  if (!icon) return;
  std::vector<host::Image> images;
  for (int size : kDesktopIconSizes) {
    host::Image image;
    if (us.hooks.iconImage(icon, size, image)) images.push_back(std::move(image));
  }
  if (!images.empty()) host->setSurfaceIcons(w.surface, images);
}

LRESULT sysCommand(UserState& us, HWND h, WPARAM wp, LPARAM lp) {
  if (us.hooks.sysCommand) {
    // The hook is copied before the call, so the function being run stays alive even if it
    // replaces the hook in UserState. The other hooks here are called the same way.
    auto hook = us.hooks.sysCommand;
    if (hook(h, wp, lp)) return 0;
  }
  // The low four bits carry extra detail and are masked off: SC_MOVE + HTCAPTION is 0xF012, which
  // becomes 0xF010, SC_MOVE.
  switch (wp & 0xFFF0) {
    case SC_CLOSE:
      SendMessageA(h, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(h, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(h, SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(h, SW_RESTORE);
      break;
    default:
      // SC_MOVE, SC_KEYMENU, SC_CONTEXTHELP and the rest belong to the
      // caption and menu parts, through the sysCommand hook.
      break;
  }
  return 0;
}

LRESULT ncMouse(UserState& us, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (us.hooks.ncMouse) {
    auto hook = us.hooks.ncMouse;
    LRESULT result = 0;
    if (hook(h, msg, wp, lp, result)) return result;
  }
  if (msg == WM_NCLBUTTONDOWN && wp == HTCAPTION) {
    // A press on the caption becomes a move command that carries the hit code in its low bits;
    // sysCommand leaves the move itself to its hook.
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lp);
  } else if (msg == WM_NCLBUTTONDBLCLK && wp == HTSYSMENU) {
    SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, lp);
  }
  return 0;
}

LRESULT ctlColor(UINT msg, WPARAM wp) {
  const auto dc = reinterpret_cast<HDC>(wp);
  // The brush returned and the background colour set in the device context come from the same
  // index, so the cells behind the text match the area around it.
  int background = COLOR_3DFACE;
  if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) background = COLOR_WINDOW;
  if (msg == WM_CTLCOLORSCROLLBAR) background = COLOR_SCROLLBAR;
  if (dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

// ---- The default handling of each message ----

LRESULT onNcCreate(UserState& us, HWND h, const CREATESTRUCTA* cs) {
  // The name goes straight to setWindowText, so no WM_SETTEXT is sent during creation. The TRUE
  // that follows lets creation go on.
  if (cs) setWindowText(us, h, cs->lpszName);
  return TRUE;
}

LRESULT onNcCalcSize(const Window& w, RECT* r) {
  // The rectangle comes in as the window's and leaves as the client's, in the same coordinates.
  // This serves both forms of the message, as NCCALCSIZE_PARAMS begins with that rectangle.
  if (r) *r = clientFromWindow(*r, nonClientInsets(frameStyleOf(w), frameMetrics(currentDpi())));
  return 0;
}

LRESULT onNcHitTest(UserState& us, HWND h, const Window& w, POINT pt) {
  LRESULT r = frameHitTest(windowRectOnScreen(us, w), frameStyleOf(w), frameMetrics(currentDpi()), pt);
  if (us.hooks.ncHitTest) {
    auto hook = us.hooks.ncHitTest;
    // The hook receives the computed hit code and its answer replaces it.
    r = hook(h, pt, r);
  }
  return r;
}

LRESULT onNcPaint(UserState& us, HWND h) {
  if (us.hooks.ncPaint) {
    auto hook = us.hooks.ncPaint;
    hook(h);
  }
  return 0;
}

LRESULT onNcActivate(UserState& us, HWND h, Window& w, bool active) {
  // Set before the redraw, so that WM_NCPAINT already finds the new state.
  w.captionActive = active;
  redrawFrame(us, h);
  return TRUE;
}

void storeText(UserState& us, HWND h, Window& w, LPCSTR text) {
  // In place: the text's own buffer is reused (assign copes with text
  // taken from the window itself).
  if (isTextPointer(text)) {
    w.text.assign(text, strnlen(text, kMaxText));
  } else {
    w.text.clear();
  }
  if (isTopLevel(us, w) && w.surface != host::kNoSurface) {
    if (host::Host* host = currentHost()) host->setSurfaceTitle(w.surface, dlr::common::cp1252ToUtf8(w.text));
  }
  if ((w.style & WS_CAPTION) == WS_CAPTION) redrawFrame(us, h);
  raiseEvent(us, EVENT_OBJECT_NAMECHANGE, h);
}

LRESULT onSetText(UserState& us, HWND h, Window& w, LPCSTR text) {
  storeText(us, h, w, text);
  return TRUE;
}

LRESULT onGetText(const Window& w, WPARAM room, char* buffer) {
  // A room of 0 must end here, or room - 1 would wrap round to a huge count. The room includes the
  // terminator: "Hello" with a room of 4 gives "Hel" and returns 3.
  if (!buffer || room == 0) return 0;
  const std::size_t n = std::min<std::size_t>(w.text.size(), room - 1);
  std::memcpy(buffer, w.text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT onPaint(HWND h) {
  PAINTSTRUCT ps;
  // Beginning and ending the paint is what validates the update region; without it WM_PAINT would
  // keep coming.
  if (BeginPaint(h, &ps)) EndPaint(h, &ps);
  return 0;
}

LRESULT onEraseBackground(HWND h, const Window& w, HDC dc) {
  // A brush handle, or COLOR_x + 1 for a system colour.
  const HBRUSH brush = w.cls->background;
  // The result 0 says that the background was not erased.
  if (!brush || !dc) return 0;
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, brush);
  return 1;
}

LRESULT onSetRedraw(Window& w, bool redraw) {
  w.redrawOff = !redraw;
  return 0;
}

LRESULT onClose(HWND h) {
  DestroyWindow(h);
  return 0;
}

// The context menu asked for by the keyboard: no point, the window says
// where it is.
constexpr LPARAM kKeyboardPoint = static_cast<LPARAM>(-1);

LRESULT onSysKeyDown(UserState& us, HWND h, WPARAM wp, LPARAM lp) {
  if (wp == VK_F4 && (lp & (1 << 29))) {
    if (HWND top = topLevelHandle(us, h)) SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000) && !(lp & (1 << 30))) {
    SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), kKeyboardPoint);
  }
  return 0;
}

LRESULT onKeyUp(HWND h, WPARAM wp) {
  if (wp == VK_APPS) SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), kKeyboardPoint);
  return 0;
}

LRESULT onContextMenu(const UserState& us, HWND h, const Window& w, WPARAM wp, LPARAM lp) {
  if (isChildWindow(us, w)) return SendMessageA(w.parent, WM_CONTEXTMENU, wp, lp);
  // A window that shows no menu of its own opens its window menu at the
  // caption's icon for the keyboard (Menu key, Shift+F10): the one way to
  // it a window manager leaves, which takes Alt+Space for its own.
  if (lp == kKeyboardPoint && (w.style & WS_SYSMENU) && (w.style & WS_CAPTION) == WS_CAPTION) {
    SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  }
  return 0;
}

LRESULT onSysChar(UserState& us, HWND h, WPARAM wp, LPARAM lp) {
  // Alt+Space opens the system menu.
  if (wp == ' ' && (lp & (1 << 29))) {
    if (HWND top = topLevelHandle(us, h)) SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  }
  return 0;
}

LRESULT onActivate(HWND h, WPARAM wp) {
  // The high word is nonzero for a minimized window, which gets no focus.
  if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) SetFocus(h);
  return 0;
}

LRESULT onMouseActivate(const UserState& us, const Window& w, WPARAM wp, LPARAM lp) {
  if (isChildWindow(us, w)) {
    // The question climbs the parents first, and a nonzero answer from above stands. An outer
    // window can so refuse activation for its children.
    const LRESULT r = SendMessageA(w.parent, WM_MOUSEACTIVATE, wp, lp);
    if (r) return r;
  }
  return MA_ACTIVATE;
}

LRESULT onSetCursor(UserState& us, HWND h, const Window& w, WPARAM wp, LPARAM lp) {
  // The parent may set the cursor itself; TRUE from it ends the matter.
  if (isChildWindow(us, w) && SendMessageA(w.parent, WM_SETCURSOR, wp, lp)) return TRUE;
  // A parent asked about a child's point leaves the child its cursor.
  if (reinterpret_cast<HWND>(wp) != h) return FALSE;
  // The parent's answer may have destroyed the window.
  const Window* live = us.window(h);
  if (!live) return FALSE;
  // The cast to a signed short is needed because HTERROR is -2, while the plain low word would
  // read 65534.
  const auto hit = static_cast<short>(LOWORD(lp));
  if (hit == HTCLIENT) {
    SetCursor(live->cls->cursor);
    return TRUE;
  }
  if (hit == HTERROR) {
    const UINT m = HIWORD(lp);
    if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN) MessageBeep(0);
  }
  SetCursor(nullptr);
  return TRUE;
}

LRESULT passToParent(const UserState& us, const Window& w, UINT msg, WPARAM wp, LPARAM lp) {
  // Passed up until some window takes it.
  if (isChildWindow(us, w)) return SendMessageA(w.parent, msg, wp, lp);
  return 0;
}

LRESULT onCancelMode(const UserState& us, HWND h) {
  // A capture held by another window is left alone.
  if (us.input.capture == h) ReleaseCapture();
  return 0;
}

LRESULT onWindowPosChanged(UserState& us, HWND h, const Window& w, const WINDOWPOS* wp) {
  if (!wp) return 0;
  const UINT flags = wp->flags;
  if (!(flags & SWP_NOMOVE)) {
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w.client.left), static_cast<WORD>(w.client.top)));
  }
  // WM_MOVE may have destroyed the window.
  const Window* live = us.window(h);
  if (!(flags & SWP_NOSIZE) && live != nullptr) {
    // The 2 is SIZE_MAXIMIZED. Minimized is tested first, so a window with both styles reports as
    // minimized.
    const WPARAM kind = (live->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (live->style & WS_MAXIMIZE) ? 2 : SIZE_RESTORED;
    SendMessageA(h, WM_SIZE, kind,
                 MAKELPARAM(live->client.right - live->client.left, live->client.bottom - live->client.top));
  }
  return 0;
}

LRESULT onSetIcon(UserState& us, HWND h, Window& w, WPARAM which, HICON icon) {
  HICON old = nullptr;
  if (which == ICON_BIG) {
    old = w.bigIcon;
    w.bigIcon = icon;
  } else if (which == ICON_SMALL) {
    old = w.smallIcon;
    w.smallIcon = icon;
  } else {
    return 0;
  }
  updateHostIcon(us, w);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain test would also accept a window with just a border.
  if ((w.style & WS_CAPTION) == WS_CAPTION) redrawFrame(us, h);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT onGetIcon(const Window& w, WPARAM which) {
  if (which == ICON_BIG) return reinterpret_cast<LRESULT>(w.bigIcon);
  if (which == ICON_SMALL) return reinterpret_cast<LRESULT>(w.smallIcon);
  if (which == kIconSmall2) return reinterpret_cast<LRESULT>(w.smallIcon ? w.smallIcon : w.bigIcon);
  return 0;
}

}  // namespace

void setWindowText(UserState& us, HWND h, LPCSTR text) {
  if (Window* w = us.window(h)) storeText(us, h, *w, text);
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

// A table, one case per message and one handler call per case: long because
// every window falls back on it, clearer whole.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w) return 0;
  if (isControlColorRequest(Msg)) return ctlColor(Msg, wParam);
  switch (Msg) {
    case WM_NCCREATE:
      return onNcCreate(*us, hWnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_NCCALCSIZE:
      return onNcCalcSize(*w, reinterpret_cast<RECT*>(lParam));
    case WM_NCHITTEST:
      return onNcHitTest(*us, hWnd, *w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      return onNcPaint(*us, hWnd);
    case WM_NCACTIVATE:
      return onNcActivate(*us, hWnd, *w, wParam != 0);
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK:
      return ncMouse(*us, hWnd, Msg, wParam, lParam);
    case WM_SETTEXT:
      return onSetText(*us, hWnd, *w, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return onGetText(*w, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_PAINT:
      return onPaint(hWnd);
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
      return onEraseBackground(hWnd, *w, reinterpret_cast<HDC>(wParam));
    case WM_SETREDRAW:
      return onSetRedraw(*w, wParam != 0);
    case WM_CLOSE:
      return onClose(hWnd);
    case WM_SYSCOMMAND:
      return sysCommand(*us, hWnd, wParam, lParam);
    case WM_SYSKEYDOWN:
      return onSysKeyDown(*us, hWnd, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return onKeyUp(hWnd, wParam);
    case WM_SYSCHAR:
      return onSysChar(*us, hWnd, wParam, lParam);
    case WM_ACTIVATE:
      return onActivate(hWnd, wParam);
    case WM_MOUSEACTIVATE:
      return onMouseActivate(*us, *w, wParam, lParam);
    case WM_SETCURSOR:
      return onSetCursor(*us, hWnd, *w, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_HELP:
      return passToParent(*us, *w, Msg, wParam, lParam);
    case WM_CONTEXTMENU:
      return onContextMenu(*us, hWnd, *w, wParam, lParam);
    case WM_CANCELMODE:
      return onCancelMode(*us, hWnd);
    case WM_WINDOWPOSCHANGED:
      return onWindowPosChanged(*us, hWnd, *w, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SETICON:
      return onSetIcon(*us, hWnd, *w, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON:
      return onGetIcon(*w, wParam);
    case WM_QUERYDRAGICON:
    case WM_GETFONT:
    default:
      return 0;
  }
}

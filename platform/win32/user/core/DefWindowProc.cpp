// The default window procedure.
#include <algorithm>
#include <cstring>

#include "core/Internal.h"
#include "core/Metrics.h"
#include "dlr/common/Cp1252.h"
#include "win32/gdi.h"

namespace dlr::user {

namespace {

constexpr std::size_t kMaxText = std::size_t{1} << 20;
constexpr WPARAM kIconSmall2 = 2;

int currentDpi() {
  host::Host* host = currentHost();
  return host ? host->dpi() : 96;
}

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
  w->frameDirty = false;
  SendMessageA(h, WM_NCPAINT, 1, 0);
}

void updateHostIcon(UserState& us, Window& w) {
  host::Host* host = currentHost();
  if (!host || w.surface == host::kNoSurface || !us.hooks.iconImage) return;
  const HICON icon = w.bigIcon ? w.bigIcon : w.smallIcon;
  host::Image image;
  if (icon && us.hooks.iconImage(icon, systemMetric(SM_CXICON, currentDpi(), 0, 0), image)) {
    host->setSurfaceIcon(w.surface, image);
  }
}

LRESULT sysCommand(UserState& us, HWND h, WPARAM wp, LPARAM lp) {
  if (us.hooks.sysCommand) {
    auto hook = us.hooks.sysCommand;
    if (hook(h, wp, lp)) return 0;
  }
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
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lp);
  } else if (msg == WM_NCLBUTTONDBLCLK && wp == HTSYSMENU) {
    SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, lp);
  }
  return 0;
}

LRESULT ctlColor(UINT msg, WPARAM wp) {
  const auto dc = reinterpret_cast<HDC>(wp);
  int background = COLOR_3DFACE;
  if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) background = COLOR_WINDOW;
  if (msg == WM_CTLCOLORSCROLLBAR) background = COLOR_SCROLLBAR;
  if (dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

}  // namespace

void setWindowText(UserState& us, HWND h, LPCSTR text) {
  Window* w = us.window(h);
  if (!w) return;
  w->text = isTextPointer(text) ? std::string(text, strnlen(text, kMaxText)) : std::string();
  if (isTopLevel(us, *w) && w->surface != host::kNoSurface) {
    if (host::Host* host = currentHost()) host->setSurfaceTitle(w->surface, gdi::cp1252ToUtf8(w->text));
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION) redrawFrame(us, h);
}

}  // namespace dlr::user

using namespace dlr;
using namespace dlr::user;

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hWnd) : nullptr;
  if (!w) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs) setWindowText(*us, hWnd, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r) *r = clientFromWindow(*r, nonClientInsets(frameStyleOf(*w), frameMetrics(currentDpi())));
      return 0;
    }
    case WM_NCHITTEST: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      LRESULT r = frameHitTest(windowRectOnScreen(*us, *w), frameStyleOf(*w), frameMetrics(currentDpi()), pt);
      if (us->hooks.ncHitTest) {
        auto hook = us->hooks.ncHitTest;
        r = hook(hWnd, pt, r);
      }
      return r;
    }
    case WM_NCPAINT:
      if (us->hooks.ncPaint) {
        auto hook = us->hooks.ncPaint;
        hook(hWnd);
      }
      return 0;
    case WM_NCACTIVATE:
      w->captionActive = wParam != 0;
      redrawFrame(*us, hWnd);
      return TRUE;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONUP + 1:
    case WM_NCRBUTTONUP + 2:
    case WM_NCRBUTTONUP + 3:
    case WM_NCRBUTTONUP + 4:
      return ncMouse(*us, hWnd, Msg, wParam, lParam);

    case WM_SETTEXT:
      setWindowText(*us, hWnd, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());

    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
      // A brush handle, or COLOR_x + 1 for a system colour.
      const HBRUSH brush = w->cls->background;
      if (!brush || !wParam) return 0;
      RECT rc;
      GetClientRect(hWnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      return 1;
    }
    case WM_SETREDRAW:
      w->redrawOff = wParam == 0;
      return 0;

    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      return sysCommand(*us, hWnd, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        if (HWND top = topLevelHandle(*us, hWnd)) SendMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+Space opens the system menu.
      if (wParam == ' ' && (lParam & (1 << 29))) {
        if (HWND top = topLevelHandle(*us, hWnd)) SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      }
      return 0;

    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hWnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (isChildWindow(*us, *w)) {
        const LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if (isChildWindow(*us, *w) && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // A parent asked about a child's point leaves the child its cursor.
      if (reinterpret_cast<HWND>(wParam) != hWnd) return FALSE;
      if (!(w = us->window(hWnd))) return FALSE;
      const auto hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      if (hit == HTERROR) {
        const UINT m = HIWORD(lParam);
        if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN) MessageBeep(0);
      }
      SetCursor(nullptr);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
      // Passed up until some window takes it.
      if (isChildWindow(*us, *w)) return SendMessageA(w->parent, Msg, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (us->input.capture == hWnd) ReleaseCapture();
      return 0;

    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      const UINT flags = wp->flags;
      if (!(flags & SWP_NOMOVE)) {
        SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
      }
      if (!(flags & SWP_NOSIZE) && (w = us->window(hWnd)) != nullptr) {
        const WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? 2 : SIZE_RESTORED;
        SendMessageA(hWnd, WM_SIZE, kind,
                     MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      }
      return 0;
    }

    case WM_SETICON: {
      HICON old = nullptr;
      if (wParam == ICON_BIG) {
        old = w->bigIcon;
        w->bigIcon = reinterpret_cast<HICON>(lParam);
      } else if (wParam == ICON_SMALL) {
        old = w->smallIcon;
        w->smallIcon = reinterpret_cast<HICON>(lParam);
      } else {
        return 0;
      }
      updateHostIcon(*us, *w);
      if ((w->style & WS_CAPTION) == WS_CAPTION) redrawFrame(*us, hWnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(w->bigIcon);
      if (wParam == ICON_SMALL) return reinterpret_cast<LRESULT>(w->smallIcon);
      if (wParam == kIconSmall2) return reinterpret_cast<LRESULT>(w->smallIcon ? w->smallIcon : w->bigIcon);
      return 0;

    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return ctlColor(Msg, wParam);

    case WM_QUERYDRAGICON:
    case WM_GETFONT:
    default:
      return 0;
  }
}

// Frame and caption drawing, caption buttons, moving by the caption.
#include "nonclient/Caption.h"

#include <cstring>
#include <string>

#include <win32/gdi.h>
#include "core/Internal.h"
#include "core/Modal.h"
#include "core/UserState.h"
#include "core/WindowInfo.h"
#include "dialogs/DialogRules.h"
#include "dlr/kernel/Icons.h"
#include "menus/PopupMenu.h"
#include "nonclient/NonClient.h"

namespace dlr::user {

namespace {

constexpr WPARAM kScMouseMenu = SC_MOUSEMENU;

// Without a current host the layout falls back to 96 dpi, so captions can still be measured.
int currentDpi() {
  host::Host* host = currentHost();
  return host ? host->dpi() : 96;
}

// A snapshot of what layout and painting need, filled once by lookOf, so the later steps don't go
// back to the Window. The icon handle is only borrowed; nothing here destroys it.
struct WindowLook {
  FrameStyle frame;
  HICON icon = nullptr;
  bool active = false;
  bool enabled = true;
  std::string title;
};

// False for an unknown handle, the desktop or a missing user state; `look` is then unchanged and
// callers must not use it.
bool lookOf(HWND hwnd, WindowLook& look) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hwnd) : nullptr;
  if (!w || isDesktop(*w)) return false;
  look.frame = frameStyleOf(*w);
  // The window's own icons come first, small before big. The class icon is a fallback for windows
  // whose class is not a dialog; a dialog without an icon of its own shows none, and the layout
  // then gets hasIcon false.
  look.icon = w->smallIcon ? w->smallIcon : w->bigIcon;
  if (!look.icon && w->cls && !w->cls->dialog) look.icon = w->cls->icon;
  look.active = w->captionActive;
  look.enabled = !(w->style & WS_DISABLED);
  look.title = w->text;
  return true;
}

// The first matching style wins: sizing, then dialog, then border. WS_CAPTION contains the
// WS_DLGFRAME bit, so a captioned window that can't be sized gets the dialog frame. Keep the order
// the same as in frameWidth of NonClient.cpp, which places the client area; otherwise the painted
// frame and the client area drift apart.
int frameThickness(const FrameStyle& f, const FrameMetrics& m) {
  if (f.style & WS_THICKFRAME) return m.thickFrame;
  if ((f.style & WS_DLGFRAME) || (f.exStyle & WS_EX_DLGMODALFRAME) || f.modalFrame) return m.dialogFrame;
  if (f.style & WS_BORDER) return m.border;
  return 0;
}

// Only the width of `window` counts, so screen coordinates will do: a window from x = 100 to 400
// is laid out as 300 pixels wide, with the parts measured from its own left edge.
CaptionLayout layoutFor(const WindowLook& look, const RECT& window) {
  FrameMetrics m = frameMetrics(currentDpi());
  CaptionMetrics cm;
  cm.frame = frameThickness(look.frame, m);
  cm.caption = (look.frame.exStyle & WS_EX_TOOLWINDOW) ? m.smallCaption : m.caption;
  cm.buttonWidth = GetSystemMetrics(SM_CXSIZE);
  cm.buttonHeight = GetSystemMetrics(SM_CYSIZE);
  cm.smallIcon = GetSystemMetrics(SM_CXSMICON);
  CaptionStyle cs{look.frame.style, look.frame.exStyle, look.icon != nullptr};
  return captionLayout(window.right - window.left, cs, cm);
}

// The caller owns the font and has to delete it. The height follows the dpi, so it is made anew
// for each paint instead of being kept.
HFONT createCaptionFont() {
  LOGFONTA lf{};
  lf.lfHeight = fontHeightForPoints(8, currentDpi());
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  return CreateFontIndirectA(&lf);
}

// The brush belongs to the system and must not be deleted.
void fillColor(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// Frames from the outside in: the raised 3-D edge and face-coloured rest of
// a dialog or sizing frame, or a one-pixel border.
void paintFrame(HDC dc, const RECT& window, const FrameStyle& f, const FrameMetrics& m) {
  int thickness = frameThickness(f, m);
  if (thickness == 0) return;
  RECT r = window;
  if ((f.style & (WS_THICKFRAME | WS_DLGFRAME)) || (f.exStyle & WS_EX_DLGMODALFRAME) || f.modalFrame) {
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    InflateRect(&r, -2, -2);
    // EDGE_RAISED has already used two pixels, so the rings start at 2: a frame 4 thick gets the
    // edge and two face-coloured rings, one 2 thick gets none.
    for (int i = 2; i < thickness; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    }
  } else {
    for (int i = 0; i < thickness; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
  }
}

// `pressed` is compared with the hit code of each button; 0 matches none of them, so all are drawn
// up.
void paintCaption(HDC dc, const CaptionLayout& l, const WindowLook& look, int pressed) {
  if (!l.present) return;
  fillColor(dc, l.strip, look.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  // The line between the caption and what lies below it.
  fillColor(dc, RECT{l.strip.left, l.strip.bottom, l.strip.right, l.strip.bottom + 1}, COLOR_BTNFACE);

  if (look.icon && l.icon.right > l.icon.left) {
    DrawIconEx(dc, l.icon.left, l.icon.top, look.icon, l.icon.right - l.icon.left, l.icon.bottom - l.icon.top, 0,
               nullptr, DI_NORMAL);
  }
  // A narrow window may leave the title no room; the font is made only when there is text to draw
  // and a place for it.
  if (!look.title.empty() && l.title.right > l.title.left) {
    HFONT font = createCaptionFont();
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(look.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT t = l.title;
    // DT_NOPREFIX keeps an ampersand in the title as a character instead of underlining the one
    // after it; a title too long for its space ends in an ellipsis.
    DrawTextA(dc, look.title.c_str(), static_cast<int>(look.title.size()), &t,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The old font goes back in first, because a font must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(font);
  }

  // An empty rectangle means the window has no such button. A disabled window draws its buttons
  // inactive, matching handleNcMouse, which ignores presses on them.
  auto button = [&](const RECT& r, UINT kind, int hit) {
    if (r.right <= r.left) return;
    RECT b = r;
    UINT state = kind | (pressed == hit ? DFCS_PUSHED : 0) | (look.enabled ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &b, DFC_CAPTION, state);
  };
  button(l.close, DFCS_CAPTIONCLOSE, HTCLOSE);
  button(l.help, DFCS_CAPTIONHELP, HTHELP);
  button(l.maximize, DFCS_CAPTIONMAX, HTMAXBUTTON);
  button(l.minimize, DFCS_CAPTIONMIN, HTMINBUTTON);
}

// Sunken client edge (two pixels) or static edge (one) around the client
// area and its scroll bars.
void paintEdges(HWND hwnd, HDC dc, const FrameStyle& f, const FrameMetrics& m) {
  if (!(f.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) return;
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  RECT r = client;
  // The window DC starts at the window's corner, so the client rectangle is shifted by the
  // distance between the two origins: with the window at x = 100 and the client area at x = 106,
  // it moves 6 to the right.
  OffsetRect(&r, origin.x - window.left, origin.y - window.top);
  // The scroll bars lie outside the client rectangle but inside the edge, so the rectangle has to
  // take them in before it grows.
  if (f.style & WS_VSCROLL) r.right += m.scrollBar;
  if (f.style & WS_HSCROLL) r.bottom += m.scrollBar;
  // With both styles the static edge lies inside and the client edge goes around it, since `r`
  // keeps growing. The sum of the two is what edgeWidth in NonClient.cpp reserves.
  if (f.exStyle & WS_EX_STATICEDGE) {
    InflateRect(&r, m.border, m.border);
    RECT e = r;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  if (f.exStyle & WS_EX_CLIENTEDGE) {
    InflateRect(&r, m.edge, m.edge);
    RECT e = r;
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  }
}

// Takes a screen point and lays the caption out afresh, so the answer fits the window's present
// place and size. HTNOWHERE also stands for a window that is gone.
int captionPartAt(HWND hwnd, POINT screen) {
  RECT window;
  if (!GetWindowRect(hwnd, &window)) return HTNOWHERE;
  POINT local{screen.x - window.left, screen.y - window.top};
  return captionHitTest(windowCaptionLayout(hwnd), local);
}

// The non-client mouse messages are outside this range; while a loop here holds the capture, the
// pointer arrives as client messages even over the frame.
bool isMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

// Holds a caption button down while the left button is: it shows pressed
// while the pointer is on it. True when released on it.
bool trackCaptionButton(HWND hwnd, int hit) {
  SetCapture(hwnd);
  bool inside = true;
  bool released = false;
  paintNonClient(hwnd, hit);
  // Losing the capture ends the loop as well; `released` then stays false, so a press that was
  // interrupted gives no command.
  runModalLoop([&] { return released || !IsWindow(hwnd) || GetCapture() != hwnd; },
               [&](MSG& msg) {
                 if (!isMouseMessage(msg.message)) return false;
                 if (msg.hwnd != hwnd) return true;  // nothing else gets the pointer meanwhile
                 bool now = captionPartAt(hwnd, msg.pt) == hit;
                 if (msg.message == WM_LBUTTONUP) {
                   released = true;
                   inside = now;
                 } else if (msg.message == WM_MOUSEMOVE && now != inside) {
                   inside = now;
                   paintNonClient(hwnd, inside ? hit : 0);
                 }
                 return true;
               });
  // Handlers may have destroyed the window during the loop; nothing more may be done with the
  // handle then.
  if (!IsWindow(hwnd)) return false;
  // Another window may have taken the capture in the meantime, and it must keep it.
  if (GetCapture() == hwnd) ReleaseCapture();
  paintNonClient(hwnd, 0);
  return released && inside;
}

// Move chosen from the system menu, with no button held: the arrow keys
// move the window by 8 pixels, the pointer moves it as far as it goes;
// Enter or a click ends the move, Esc puts the window back.
void keyboardMoveLoop(HWND hwnd) {
  RECT start;
  GetWindowRect(hwnd, &start);
  POINT anchor{0, 0};
  GetCursorPos(&anchor);
  POINT offset{0, 0};  // from the keys
  POINT pointer = anchor;
  constexpr int kStep = 8;
  SetCapture(hwnd);
  SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  bool done = false;
  // The place is worked out from the start each time, so keys and pointer add up without drift:
  // from left = 100, two presses of Right (16) and a pointer 5 further right give 121.
  auto follow = [&] {
    SetWindowPos(hwnd, nullptr, start.left + offset.x + pointer.x - anchor.x,
                 start.top + offset.y + pointer.y - anchor.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  runModalLoop([&] { return done || !IsWindow(hwnd) || GetCapture() != hwnd; },
               [&](MSG& msg) {
                 if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                   const WPARAM vk = msg.wParam;
                   if (vk == VK_LEFT || vk == VK_RIGHT) offset.x += vk == VK_LEFT ? -kStep : kStep;
                   if (vk == VK_UP || vk == VK_DOWN) offset.y += vk == VK_UP ? -kStep : kStep;
                   // Clearing both parts of the sum makes the follow() below put the window back
                   // at its start. Enter leaves them alone, so the window stays where it is.
                   if (vk == VK_ESCAPE) {
                     offset = POINT{0, 0};
                     pointer = anchor;
                   }
                   if (vk == VK_RETURN || vk == VK_ESCAPE) done = true;
                   follow();
                   return true;
                 }
                 // The other key messages, such as key-ups and characters, are kept from the
                 // application while the move lasts.
                 if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) return true;
                 if (!isMouseMessage(msg.message)) return false;
                 if (msg.message == WM_MOUSEMOVE) {
                   pointer = msg.pt;
                   follow();
                 } else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
                   done = true;
                 }
                 return true;
               });
  if (!IsWindow(hwnd)) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Moves the window with the pointer until the left button goes up; Esc
// puts it back. Without a window manager to do it.
void moveLoop(HWND hwnd, LPARAM lParam) {
  // A negative key state means the button is down. If it is up, the move came from the menu or the
  // keyboard and no button-up would ever end the loop below.
  if (GetKeyState(VK_LBUTTON) >= 0) {
    keyboardMoveLoop(hwnd);
    return;
  }
  RECT start;
  GetWindowRect(hwnd, &start);
  POINT anchor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A command without a point carries 0, so the move is measured from where the pointer is now.
  if (lParam == 0) GetCursorPos(&anchor);
  // A window manager moves its windows itself (and snaps, and keeps them
  // on the screen); it tells where the window ends up.
  if (UserState* us = currentUser(); us && currentHost()) {
    Window* w = us->window(hwnd);
    // When the desktop accepts the move, no capture is taken and no loop runs here; the window
    // gets the enter and exit notices one right after the other. Otherwise the loop below does the
    // work.
    if (w && w->surface != host::kNoSurface && currentHost()->moveByDesktop(w->surface, anchor.x, anchor.y)) {
      SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
      SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
      return;
    }
  }
  SetCapture(hwnd);
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  bool done = false;
  auto moveTo = [&](int x, int y) {
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  runModalLoop([&] { return done || !IsWindow(hwnd) || GetCapture() != hwnd; },
               [&](MSG& msg) {
                 if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                   moveTo(start.left, start.top);
                   done = true;
                   return true;
                 }
                 if (!isMouseMessage(msg.message)) return false;
                 if (msg.hwnd != hwnd) return true;
                 // The message's screen point: client coordinates would move
                 // with the window itself.
                 POINT p = msg.pt;
                 // The button-up moves the window too, so it ends at the point of release even
                 // without a last WM_MOUSEMOVE. With left = 200, a press at x = 250 and the
                 // pointer at 262, the new left is 212.
                 if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
                   moveTo(start.left + p.x - anchor.x, start.top + p.y - anchor.y);
                 }
                 if (msg.message == WM_LBUTTONUP) done = true;
                 return true;
               });
  if (!IsWindow(hwnd)) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Context help goes as far as the help cursor: it shows until the next
// click or key, which then does nothing more.
void contextHelpLoop(HWND hwnd) {
  HCURSOR help = LoadCursorA(nullptr, IDC_HELP);
  SetCapture(hwnd);
  SetCursor(help);
  bool done = false;
  runModalLoop([&] { return done || !IsWindow(hwnd) || GetCapture() != hwnd; },
               [&](MSG& msg) {
                 if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                   done = true;
                   return true;
                 }
                 if (!isMouseMessage(msg.message)) return false;
                 // Set again on each move, to keep the help cursor up as long as the loop runs.
                 if (msg.message == WM_MOUSEMOVE) SetCursor(help);
                 if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) done = true;
                 return true;
               });
  if (IsWindow(hwnd) && GetCapture() == hwnd) ReleaseCapture();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

WPARAM commandForButton(int hit) {
  switch (hit) {
    case HTCLOSE:
      return SC_CLOSE;
    case HTHELP:
      return SC_CONTEXTHELP;
    case HTMINBUTTON:
      return SC_MINIMIZE;
    case HTMAXBUTTON:
      return SC_MAXIMIZE;
    default:
      return 0;
  }
}

// True means the message is used up, with `result` 0; false leaves it to the caller's normal
// handling. The actions go out as WM_SYSCOMMAND, so the window procedure sees them before the hook
// below carries them out.
bool handleNcMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  const int hit = static_cast<int>(wParam);
  if (msg == WM_NCLBUTTONDOWN) {
    switch (hit) {
      case HTCLOSE:
      case HTHELP:
      case HTMINBUTTON:
      case HTMAXBUTTON: {
        // A disabled window swallows the press: no tracking and no command.
        if (!IsWindowEnabled(hwnd)) return true;
        if (trackCaptionButton(hwnd, hit) && IsWindow(hwnd)) {
          // The same button restores a window that is already maximised.
          WPARAM command = hit == HTMAXBUTTON ? (IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE) : commandForButton(hit);
          SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        }
        return true;
      }
      case HTCAPTION:
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        return true;
      case HTSYSMENU:
        SendMessageA(hwnd, WM_SYSCOMMAND, kScMouseMenu | HTSYSMENU, lParam);
        return true;
      default:
        return false;
    }
  }
  if (msg == WM_NCLBUTTONDBLCLK && hit == HTSYSMENU) {
    // A double click on the icon closes, as the system menu's default item.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
    return true;
  }
  return false;
}

}  // namespace

// A window that can't be looked up gives a layout with `present` false and empty parts, which
// paintCaption skips.
CaptionLayout windowCaptionLayout(HWND hwnd) {
  WindowLook look;
  RECT window;
  if (!lookOf(hwnd, look) || !GetWindowRect(hwnd, &window)) return CaptionLayout{};
  return layoutFor(look, window);
}

void paintNonClient(HWND hwnd, int pressed) {
  WindowLook look;
  RECT screen;
  if (!lookOf(hwnd, look) || !GetWindowRect(hwnd, &screen)) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  // Drawing goes to the window DC, whose origin is the window's own corner, hence a rectangle from
  // 0, 0.
  RECT window{0, 0, screen.right - screen.left, screen.bottom - screen.top};
  FrameMetrics m = frameMetrics(currentDpi());
  paintFrame(dc, window, look.frame, m);
  paintCaption(dc, layoutFor(look, screen), look, pressed);
  paintEdges(hwnd, dc, look.frame, m);
  ReleaseDC(hwnd, dc);
}

// Earlier hooks are captured by value, as the slots they came from are overwritten. Calling this
// twice on one state would chain these hooks to themselves.
void installCaptionHooks(UserState& state) {
  state.hooks.ncPaint = [](HWND hwnd) { paintNonClient(hwnd, 0); };

  // The desktop shows the window's big icon (WM_SETICON ICON_BIG).
  if (!state.hooks.iconImage) {
    state.hooks.iconImage = [](HICON icon, int size, host::Image& out) {
      const host::Image* image = kernel::iconImageForSize(icon, size, size);
      if (!image) return false;
      out = *image;
      return true;
    };
  }

  auto previousHit = state.hooks.ncHitTest;
  // An earlier hook may change the answer first. Only HTCAPTION is then refined into a button or
  // the icon; where the layout knows no part, as on the line under the strip, HTCAPTION stands.
  state.hooks.ncHitTest = [previousHit](HWND hwnd, POINT pt, LRESULT answer) -> LRESULT {
    if (previousHit) answer = previousHit(hwnd, pt, answer);
    if (answer != HTCAPTION) return answer;
    int part = captionPartAt(hwnd, pt);
    return part == HTNOWHERE ? answer : part;
  };

  auto previousMouse = state.hooks.ncMouse;
  state.hooks.ncMouse = [previousMouse](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (previousMouse && previousMouse(hwnd, msg, wp, lp, result)) return true;
    return handleNcMouse(hwnd, msg, wp, lp, result);
  };

  auto previousCommand = state.hooks.sysCommand;
  state.hooks.sysCommand = [previousCommand](HWND hwnd, WPARAM wp, LPARAM lp) {
    // The low four bits can carry a hit code and are masked off: SC_MOVE | HTCAPTION is 0xF012,
    // which becomes 0xF010 again. Moving and context help are taken here before the earlier hook
    // is asked.
    switch (wp & 0xFFF0) {
      case SC_MOVE:
        moveLoop(hwnd, lp);
        return true;
      case SC_CONTEXTHELP:
        contextHelpLoop(hwnd);
        return true;
      default:
        break;
    }
    if (previousCommand && previousCommand(hwnd, wp, lp)) return true;
    // The system menu opens only when the earlier hook has declined the command.
    if ((wp & 0xFFF0) == SC_KEYMENU || (wp & 0xFFF0) == kScMouseMenu) {
      trackSystemMenu(hwnd, wp, lp);
      return true;
    }
    return false;
  };
}

}  // namespace dlr::user

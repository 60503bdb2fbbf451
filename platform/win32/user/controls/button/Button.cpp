// The "Button" class: push buttons and default push buttons in the classic
// 3-D look, group boxes, and plain check boxes and radio buttons.
#include <algorithm>

#include "controls/PaintHandler.h"
#include "core/SystemClasses.h"
#include "dialogs/DialogControls.h"

namespace dlr::user {

namespace {

// Window extra bytes of a button.
constexpr int kStateOffset = 0;  // BST_* bits plus the tracking flags below
// The second pointer-sized slot holds the font handle. Offsets are in bytes: with 8-byte pointers
// the state takes 0 to 7 and the font 8 to 15, so kExtraBytes is 16 and must grow with any new
// slot.
constexpr int kFontOffset = static_cast<int>(sizeof(LONG_PTR));
constexpr int kExtraBytes = 2 * static_cast<int>(sizeof(LONG_PTR));

// The low two bits are a number, not flags: 0 unchecked, 1 checked, 2 indeterminate. The tracking
// flags below sit above the BST_* bits so that one word can hold both.
constexpr LONG_PTR kCheckMask = 0x0003;
constexpr LONG_PTR kMouseTracking = 0x0100;  // left button went down on us
constexpr LONG_PTR kSpaceDown = 0x0200;      // Space went down while focused

// What a button draws as; BS_TYPEMASK values that share a look map together.
enum class Kind { Push, DefPush, Check, Radio, Group, Other };

// The type is compared as a whole value after masking, because the BS_* types are consecutive
// numbers and testing single bits would mix them up.
Kind kindOf(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
      return Kind::Push;
    case BS_DEFPUSHBUTTON:
      return Kind::DefPush;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return Kind::Radio;
    case BS_GROUPBOX:
      return Kind::Group;
    default:
      return Kind::Other;
  }
}

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
LONG_PTR stateOf(HWND hwnd) { return GetWindowLongPtrA(hwnd, kStateOffset); }
void setState(HWND hwnd, LONG_PTR state) { SetWindowLongPtrA(hwnd, kStateOffset, state); }

// State changes repaint with the next paint, in order after a parent that
// is waiting to be painted too.
void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Touches the pushed bit alone and repaints only when it changes, so a stream of mouse moves over
// a held button does not invalidate it each time.
void setPushed(HWND hwnd, bool pushed) {
  LONG_PTR s = stateOf(hwnd);
  LONG_PTR next = pushed ? (s | BST_PUSHED) : (s & ~static_cast<LONG_PTR>(BST_PUSHED));
  if (next == s) return;
  setState(hwnd, next);
  redraw(hwnd);
}

// The message is sent, not posted, so the parent's handler runs to its end before this returns and
// may destroy the button. Callers therefore make this their last use of the window.
void notifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// A click: automatic check boxes and radio buttons change first, then the
// parent hears of it. The button may be gone once the parent returns.
void click(HWND hwnd) {
  DWORD style = styleOf(hwnd);
  LONG_PTR s = stateOf(hwnd);
  switch (style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
      setState(hwnd, (s & ~kCheckMask) | ((s & kCheckMask) ? 0 : BST_CHECKED));
      break;
    case BS_AUTO3STATE:
      setState(hwnd, (s & ~kCheckMask) | (((s & kCheckMask) + 1) % 3));
      break;
    case BS_AUTORADIOBUTTON: {
      // Uncheck the other automatic radio buttons of the group; checking
      // goes through BM_SETCHECK so that the tab stop moves along.
      HWND parent = GetParent(hwnd);
      for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
           other = GetNextDlgGroupItem(parent, other, FALSE)) {
        if ((styleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      if (!IsWindow(hwnd)) return;
      SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      if (!IsWindow(hwnd)) return;
      break;
    }
    default:
      break;
  }
  if (kindOf(style) == Kind::Check || kindOf(style) == Kind::Radio) redraw(hwnd);
  notifyParent(hwnd, BN_CLICKED);
}

// System colour brushes belong to the system, so there is nothing to delete here.
void fillRectColor(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// One-pixel lines along the top/left and bottom/right of a rectangle.
void drawBevel(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  // A rectangle without area has no edges; the one-pixel strips below would fall outside it.
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
  // corners to the second colour. In a 10 x 10 box the top line covers x 0 to 8 and the right line
  // owns x 9.
  fillRectColor(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  fillRectColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  fillRectColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  fillRectColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// Works from the outside in, shrinking r after each ring. A raised default button of 75 x 23 loses
// one pixel per side to the frame and two to the bevels, which leaves a face of 69 x 17.
void paintPush(HWND hwnd, HDC dc, const RECT& client, LONG_PTR state, bool isDefault) {
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  bool pushed = (state & BST_PUSHED) != 0;
  bool focused = (state & BST_FOCUS) != 0;
  // The parent may set colours; the face itself stays the 3-D face colour.
  parentColorBrush(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
  RECT r = client;
  if (isDefault) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pushed) {
    // Classic pressed look: a flat shadow line around the face.
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    fillRectColor(dc, r, COLOR_BTNFACE);
  } else {
    // Raised: highlight / dark shadow outside, light / shadow inside.
    drawBevel(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    InflateRect(&r, -1, -1);
    drawBevel(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    InflateRect(&r, -1, -1);
    fillRectColor(dc, r, COLOR_BTNFACE);
  }

  // Measured from the client area and not from r, so the label stays put when the button gains or
  // loses its default frame. Only pressing moves it, by one pixel right and down.
  RECT textRect = client;
  InflateRect(&textRect, -3, -3);
  if (pushed) OffsetRect(&textRect, 1, 1);
  HFONT old =
      static_cast<HFONT>(SelectObject(dc, controlFont(reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontOffset)))));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  drawControlText(dc, windowText(hwnd), textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
  SelectObject(dc, old);

  if (focused && enabled) {
    RECT f = client;
    // One pixel further in for a default button, to make up for its extra frame; either way one
    // pixel of face remains between bevel and focus rectangle. DrawFocusRect inverts pixels, so it
    // relies on the face having been filled afresh above.
    InflateRect(&f, isDefault ? -4 : -3, isDefault ? -4 : -3);
    DrawFocusRect(dc, &f);
  }
}

void paintGroup(HWND hwnd, HDC dc, const RECT& client) {
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // The font has to be selected before the metrics and the caption are measured, as both follow
  // the font in the device context.
  HFONT old =
      static_cast<HFONT>(SelectObject(dc, controlFont(reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontOffset)))));
  HBRUSH brush = parentColorBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT frame = client;
  // Lowers the top line to the middle of the caption: with a text height of 13 the frame starts 6
  // pixels down.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

  std::string text = windowText(hwnd);
  if (!text.empty()) {
    RECT t{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
    // DT_CALCRECT draws nothing and only resizes the rectangle to the text. The right edge is then
    // limited, so that a long caption cannot run over the frame's right corner.
    RECT measure = t;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
    if (measure.right > t.right) measure.right = t.right;
    // The text is cut into the top line: clear the line under it first.
    RECT gap{measure.left - 2, t.top, measure.right + 2, t.bottom};
    FillRect(dc, &gap, brush);
    drawControlText(dc, text, measure, DT_LEFT | DT_SINGLELINE, enabled);
  }
  SelectObject(dc, old);
}

// A circle one pixel smaller than the box: sunken rim, white inside, a black
// dot of a third of it when checked.
void paintRadioCircle(HDC dc, const RECT& box, int face, bool checked, bool enabled) {
  // For a box 13 wide d is 12, and the dot below is bounded by 4 and 8 from the box's corner.
  const int d = box.right - box.left - 1;
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH inner = GetSysColorBrush(face);
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  HGDIOBJ oldBrush = SelectObject(dc, inner);
  Ellipse(dc, box.left, box.top, box.left + d, box.top + d);
  SelectObject(dc, light);
  // Draws over half of the rim just made. Arcs run counterclockwise by default, so from the
  // bottom-left to the top-right corner this covers the lower right half; swapping the two end
  // points would light the upper left instead.
  Arc(dc, box.left, box.top, box.left + d, box.top + d, box.left, box.top + d, box.left + d, box.top);
  if (checked) {
    // Without a pen the dot has no outline, which would otherwise appear in the light colour still
    // selected.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    Ellipse(dc, box.left + d / 3, box.top + d / 3, box.left + d - d / 3, box.top + d - d / 3);
  }
  // The old objects go back in first, because a pen must not be deleted while a device context has
  // it selected. Only the two created pens are deleted; the brushes are the system's.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(light);
  DeleteObject(shadow);
}

// A sunken square and, when checked, a tick of three-pixel-thick diagonal
// strokes, each pixel k x k; grey for the indeterminate state.
void paintCheckBox(HDC dc, const RECT& box, int face, LONG_PTR check, bool enabled, int k) {
  RECT edge = box;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT inside = box;
  InflateRect(&inside, -2, -2);
  fillRectColor(dc, inside, face);
  if (!check) return;
  // Only an enabled, fully checked box gets the text colour; a disabled or indeterminate one
  // shares the grey.
  int color = enabled && check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW;
  // The tick is seven columns of k pixels. In a 13-pixel box with k = 1 the inside is 9 wide, so
  // room is 2 and the tick starts one pixel in. A box too narrow gives 0, which keeps the start at
  // the left edge.
  const int room = std::max(0, static_cast<int>(inside.right - inside.left) - 7 * k);
  int x = inside.left + room / 2;
  int y = inside.top + 3 * k;
  static constexpr int kTick[7] = {2, 3, 4, 3, 2, 1, 0};  // top of each column
  for (int i = 0; i < 7; ++i) {
    // Neighbouring columns differ by one step of k and are three steps tall, so they overlap into
    // a continuous stroke that turns at the third column.
    RECT col{x + i * k, y + kTick[i] * k, x + (i + 1) * k, y + (kTick[i] + 3) * k};
    fillRectColor(dc, col, color);
  }
}

// The label right of the box, with the focus rectangle round its text.
void paintCheckLabel(HWND hwnd, HDC dc, const RECT& client, const RECT& textRect, bool focused, bool enabled) {
  std::string text = windowText(hwnd);
  UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  drawControlText(dc, text, textRect, format, enabled);
  if (!focused || text.empty()) return;
  RECT f = textRect;
  // Supplies the text's width and height; the vertical place is worked out by hand to match
  // DT_VCENTER. A text 13 high in a label area of 20 starts (20 - 13) / 2 = 3 pixels down.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &f, format | DT_CALCRECT);
  int h = f.bottom - f.top;
  f.top = textRect.top + (textRect.bottom - textRect.top - h) / 2;
  f.bottom = f.top + h;
  InflateRect(&f, 1, 1);
  // The outset by one pixel can pass the window's edge when the text fills it, so the rectangle is
  // cut back to the client area.
  IntersectRect(&f, &f, &client);
  DrawFocusRect(dc, &f);
}

void paintCheckOrRadio(HWND hwnd, HDC dc, const RECT& client, LONG_PTR state, bool radio) {
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HFONT old =
      static_cast<HFONT>(SelectObject(dc, controlFont(reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontOffset)))));
  HBRUSH brush = parentColorBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  // The whole area must be filled here, since WM_ERASEBKGND leaves the old pixels and the previous
  // label would show through.
  FillRect(dc, &client, brush);

  // The box grows with the screen; its pen lines stay one pixel wide, the
  // tick and the dot grow by whole pixels.
  const int kBox = std::max(1, GetSystemMetrics(SM_CXMENUCHECK));
  // Rounds the scale to the nearest whole multiple of a 13-pixel box: 13 gives 19 / 13 = 1, 20
  // gives 26 / 13 = 2, and 33 gives 3. The lower limit keeps very small boxes from losing their
  // tick.
  const int k = std::max(1, (kBox + 6) / 13);
  int top = client.top + (client.bottom - client.top - kBox) / 2;
  RECT box{client.left, top, client.left + kBox, top + kBox};
  bool pushed = (state & BST_PUSHED) != 0;
  // The box turns to the face colour while pressed, which is the only sign of a press on these
  // kinds.
  int face = (!enabled || pushed) ? COLOR_BTNFACE : COLOR_WINDOW;
  if (radio) {
    paintRadioCircle(dc, box, face, (state & kCheckMask) != 0, enabled);
  } else {
    paintCheckBox(dc, box, face, state & kCheckMask, enabled, k);
  }

  RECT textRect = client;
  textRect.left += kBox + 4 * k;
  paintCheckLabel(hwnd, dc, client, textRect, (state & BST_FOCUS) != 0, enabled);
  SelectObject(dc, old);
}

// Style and state are read at each paint, so a handler only has to store its change and
// invalidate.
void paint(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  DWORD style = styleOf(hwnd);
  LONG_PTR state = stateOf(hwnd);
  switch (kindOf(style)) {
    case Kind::Push:
      paintPush(hwnd, dc, client, state, false);
      break;
    case Kind::DefPush:
      paintPush(hwnd, dc, client, state, true);
      break;
    case Kind::Group:
      paintGroup(hwnd, dc, client);
      break;
    case Kind::Check:
      paintCheckOrRadio(hwnd, dc, client, state, false);
      break;
    case Kind::Radio:
      paintCheckOrRadio(hwnd, dc, client, state, true);
      break;
    case Kind::Other: {
      // Owner-drawn and user buttons: the parent's brush only.
      HBRUSH brush = parentColorBrush(hwnd, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
      FillRect(dc, &client, brush);
      break;
    }
  }
}

bool pointInClient(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  // The coordinates are signed. While the mouse is captured it can be left of or above the button,
  // and reading -1 as an unsigned word would give 65535.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, pt) != FALSE;
}

// ---- Message handlers ----

LRESULT onGetDlgCode(Kind kind) {
  // The dialog code uses these answers to find the default push button and to tell radio buttons
  // apart. A group box answers as static text because it takes no input.
  switch (kind) {
    case Kind::Push:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case Kind::DefPush:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case Kind::Radio:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::Group:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

LRESULT onNcHitTest(HWND hwnd, Kind kind, WPARAM wParam, LPARAM lParam) {
  // A group box lets the pointer through to what it frames.
  if (kind == Kind::Group) return HTTRANSPARENT;
  return DefWindowProcA(hwnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT onEnable(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT onPaint(HWND hwnd) {
  return paintThrough(hwnd, [hwnd](HDC dc) { paint(hwnd, dc); });
}

// The default-button look is the dialog manager's to move (its keys and
// WM_NEXTDLGCTL), not the focus's: a plain SetFocus or a press leaves it.
LRESULT onSetFocus(HWND hwnd) {
  setState(hwnd, stateOf(hwnd) | BST_FOCUS);
  redraw(hwnd);
  if (styleOf(hwnd) & BS_NOTIFY) notifyParent(hwnd, BN_SETFOCUS);
  return 0;
}

LRESULT onKillFocus(HWND hwnd) {
  LONG_PTR s = stateOf(hwnd) & ~static_cast<LONG_PTR>(BST_FOCUS | kSpaceDown);
  setState(hwnd, s);
  if ((s & kMouseTracking) && GetCapture() == hwnd) ReleaseCapture();
  setState(hwnd, stateOf(hwnd) & ~static_cast<LONG_PTR>(BST_PUSHED | kMouseTracking));
  redraw(hwnd);
  if (styleOf(hwnd) & BS_NOTIFY) notifyParent(hwnd, BN_KILLFOCUS);
  return 0;
}

// Radio, owner-drawn and user buttons tell of a double click, and others
// with BS_NOTIFY; the rest take it as a second press.
bool notifiesDoubleClick(DWORD style, Kind kind) {
  if (kind == Kind::Group) return false;
  const DWORD type = style & BS_TYPEMASK;
  return kind == Kind::Radio || type == BS_OWNERDRAW || type == BS_USERBUTTON || (style & BS_NOTIFY) != 0;
}

LRESULT onLButtonDown(HWND hwnd, Kind kind, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (kind == Kind::Group) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_LBUTTONDBLCLK && notifiesDoubleClick(styleOf(hwnd), kind)) {
    // The first press already clicked: this one neither pushes nor captures.
    notifyParent(hwnd, BN_DOUBLECLICKED);
    return 0;
  }
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return 0;
  SetCapture(hwnd);
  setState(hwnd, stateOf(hwnd) | kMouseTracking);
  setPushed(hwnd, true);
  return 0;
}

LRESULT onMouseMove(HWND hwnd, LPARAM lParam) {
  // Dragging off a held button lets it up and dragging back presses it again; the tracking flag
  // stays set throughout.
  if (stateOf(hwnd) & kMouseTracking) setPushed(hwnd, pointInClient(hwnd, lParam));
  return 0;
}

LRESULT onLButtonUp(HWND hwnd, LPARAM lParam) {
  LONG_PTR s = stateOf(hwnd);
  if (!(s & kMouseTracking)) return 0;
  bool inside = pointInClient(hwnd, lParam);
  // Tracking ends before the capture is released, so onCaptureChanged finds nothing to cancel. The
  // click comes last because the parent may destroy the button, and a release outside gives none.
  setState(hwnd, s & ~kMouseTracking);
  setPushed(hwnd, false);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (inside) click(hwnd);
  return 0;
}

LRESULT onCaptureChanged(HWND hwnd, HWND newCapture) {
  // Losing the capture to another window, or to none, ends the press without a click; a later
  // button release is then ignored for lack of the flag.
  if (newCapture != hwnd && (stateOf(hwnd) & kMouseTracking)) {
    setState(hwnd, stateOf(hwnd) & ~kMouseTracking);
    setPushed(hwnd, false);
  }
  return 0;
}

LRESULT onKeyDown(HWND hwnd, Kind kind, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_SPACE || kind == Kind::Group) return DefWindowProcA(hwnd, WM_KEYDOWN, wParam, lParam);
  // Bit 30 says the key was already down. A Space held since before this button got the focus
  // therefore does not start a press here either.
  if (!(lParam & 0x40000000)) {  // not an auto-repeat
    setState(hwnd, stateOf(hwnd) | kSpaceDown);
    setPushed(hwnd, true);
  }
  return 0;
}

LRESULT onKeyUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_SPACE) return DefWindowProcA(hwnd, WM_KEYUP, wParam, lParam);
  LONG_PTR s = stateOf(hwnd);
  if (s & kSpaceDown) {
    setState(hwnd, s & ~kSpaceDown);
    // Taken from the state before the button is let up. If something cleared the pushed bit while
    // Space was held, such as BM_SETSTATE with 0, the key up does not click.
    bool wasPushed = (s & BST_PUSHED) != 0;
    setPushed(hwnd, false);
    if (wasPushed) click(hwnd);
  }
  return 0;
}

LRESULT onChar(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam == ' ') return 0;  // Space acts on key up, not as text
  return DefWindowProcA(hwnd, WM_CHAR, wParam, lParam);
}

LRESULT onSetState(HWND hwnd, bool pushed) {
  setPushed(hwnd, pushed);
  return 0;
}

LRESULT onSetCheck(HWND hwnd, Kind kind, WPARAM wParam) {
  // Push buttons and group boxes have no check to set.
  if (kind == Kind::Push || kind == Kind::DefPush || kind == Kind::Group) return 0;
  const DWORD style = styleOf(hwnd);
  const bool threeState = (style & BS_TYPEMASK) == BS_3STATE || (style & BS_TYPEMASK) == BS_AUTO3STATE;
  LONG_PTR check = static_cast<LONG_PTR>(wParam) & kCheckMask;
  // Only a three-state box shows the third state; the others take it as checked.
  if (check == 3 || (check == BST_INDETERMINATE && kind != Kind::Other && !threeState)) check = BST_CHECKED;
  if (kind == Kind::Radio) {
    // The checked radio button is the group's tab stop.
    const DWORD next = check ? (style | WS_TABSTOP) : (style & ~static_cast<DWORD>(WS_TABSTOP));
    if (next != style) SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(next));
  }
  LONG_PTR s = stateOf(hwnd);
  if ((s & kCheckMask) != check) {
    setState(hwnd, (s & ~kCheckMask) | check);
    if (kind == Kind::Check || kind == Kind::Radio) redraw(hwnd);
  }
  return 0;
}

LRESULT onSetStyle(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  DWORD style = styleOf(hwnd);
  // The low word carries the button's own style and is replaced whole; the high word, with the
  // general window styles such as visible and disabled, is kept.
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((style & 0xFFFF0000u) | LOWORD(wParam)));
  if (LOWORD(lParam)) redraw(hwnd);
  return 0;
}

LRESULT onClick(HWND hwnd, Kind kind) {
  if (!IsWindowEnabled(hwnd) || kind == Kind::Group) return 0;
  // As a click with the pointer: the button takes the focus first.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return 0;
  click(hwnd);
  return 0;
}

}  // namespace

LRESULT CALLBACK buttonWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Kind kind = kindOf(styleOf(hwnd));
  switch (msg) {
    case WM_GETDLGCODE:
      return onGetDlgCode(kind);
    case WM_NCHITTEST:
      return onNcHitTest(hwnd, kind, wParam, lParam);
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETTEXT:
      return fontOrTextMessage(hwnd, msg, wParam, lParam, kFontOffset);
    case WM_ENABLE:
      return onEnable(hwnd);
    case WM_ERASEBKGND:
      return 1;  // painting covers what it must
    case WM_PAINT:
      return onPaint(hwnd);
    case WM_SETFOCUS:
      return onSetFocus(hwnd);
    case WM_KILLFOCUS:
      return onKillFocus(hwnd);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return onLButtonDown(hwnd, kind, msg, wParam, lParam);
    case WM_MOUSEMOVE:
      return onMouseMove(hwnd, lParam);
    case WM_LBUTTONUP:
      return onLButtonUp(hwnd, lParam);
    case WM_CAPTURECHANGED:
      return onCaptureChanged(hwnd, reinterpret_cast<HWND>(lParam));
    case WM_KEYDOWN:
      return onKeyDown(hwnd, kind, wParam, lParam);
    case WM_KEYUP:
      return onKeyUp(hwnd, wParam, lParam);
    case WM_CHAR:
      return onChar(hwnd, wParam, lParam);
    case BM_GETSTATE:
      return stateOf(hwnd) & (kCheckMask | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
      return onSetState(hwnd, wParam != 0);
    case BM_GETCHECK:
      return stateOf(hwnd) & kCheckMask;
    case BM_SETCHECK: {
      const LRESULT result = onSetCheck(hwnd, kind, wParam);
      NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
      return result;
    }
    case BM_SETSTYLE:
      return onSetStyle(hwnd, wParam, lParam);
    case BM_CLICK:
      return onClick(hwnd, kind);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void registerButtonClass(UserState& state) {
  // The extra bytes reserved here are the storage behind kStateOffset and kFontOffset.
  registerSystemClass(state, "Button", buttonWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, nullptr, nullptr, kExtraBytes);
}

}  // namespace dlr::user

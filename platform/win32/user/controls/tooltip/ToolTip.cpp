#include "controls/tooltip/ToolTip.h"

#include <algorithm>

#include <win32/gdi.h>
#include "controls/ControlProc.h"
#include "controls/PaintHandler.h"
#include "core/Internal.h"
#include "core/SystemClasses.h"
#include "core/UserState.h"

namespace dlr::user {

namespace {

constexpr int kBorder = 1;
constexpr int kMarginX = 3;  // between the border and the text
constexpr int kMarginY = 2;
// What a TTM_GETTEXTA or TTM_GETTOOLINFOA buffer of unknown size holds.
constexpr std::size_t kClassicTextBuffer = 80;

// The coordinates are read as signed 16-bit values, since a captured mouse can lie left of or
// above the client area.
POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

ToolKey keyOf(const TOOLINFOA& ti) { return ToolKey{ti.hwnd, ti.uId}; }

bool isButtonDown(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

// A delay of TTM_SETDELAYTIME: the low word, where a negative value asks for
// the default.
UINT delayOf(LPARAM lParam, UINT fallback) {
  // The cast to short brings out the sign: a low word of 0xFFFF is -1 and gives the fallback, and
  // so does 40000, which reads as -25536. Zero is kept as a delay of 0 ms.
  const int ms = static_cast<short>(LOWORD(lParam));
  return ms < 0 ? fallback : static_cast<UINT>(ms);
}

}  // namespace

std::shared_ptr<ToolTip> ToolTip::of(HWND hwnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hwnd) : nullptr;
  // The cast gives null when the window holds another kind of control, and the destroyed_ test
  // turns away a tip that has handled WM_NCDESTROY but is still held by someone.
  auto t = w ? std::dynamic_pointer_cast<ToolTip>(w->control) : nullptr;
  return t && !t->destroyed_ ? t : nullptr;
}

// ---- Tools ----------------------------------------------------------------

LRESULT ToolTip::addTool(LPARAM lParam) {
  const TOOLINFOA* ti = readToolInfo(lParam);
  if (!ti) return FALSE;
  std::optional<std::string> text = toolText(*ti);
  if (!text) return FALSE;
  Tool tool;
  tool.key = keyOf(*ti);
  tool.flags = ti->uFlags;
  tool.rect = ti->rect;
  tool.instance = ti->hinst;
  tool.text = std::move(*text);
  tool.lParam = hasToolParam(*ti) ? ti->lParam : 0;
  // Worked out before the tool is moved into the list. Replacing the tool under the pointer drops
  // it as current, so the next relayed move over it starts the full delay again; a refused add
  // leaves the current tip alone.
  const bool replacing = current_ && *current_ == tool.key;
  if (!tools_.add(std::move(tool))) return FALSE;
  if (replacing) forgetCurrent();
  return TRUE;
}

LRESULT ToolTip::setToolInfo(LPARAM lParam) {
  const TOOLINFOA* ti = readToolInfo(lParam);
  if (!ti) return FALSE;
  Tool* tool = tools_.find(keyOf(*ti));
  std::optional<std::string> text = toolText(*ti);
  // Both checks come before the first assignment, so a failed call leaves the tool as it was.
  if (!tool || !text) return FALSE;
  tool->flags = ti->uFlags;
  tool->rect = ti->rect;
  tool->instance = ti->hinst;
  tool->text = std::move(*text);
  // A caller with the shorter structure sends no lParam, so the stored value stays.
  if (hasToolParam(*ti)) tool->lParam = ti->lParam;
  // A visible tip is measured again, as the new text may need another size; it also moves to the
  // latest pointer position.
  if (current_ && *current_ == tool->key && shown_) place(tool->text);
  return TRUE;
}

LRESULT ToolTip::getToolInfo(LPARAM lParam) {
  auto* ti = const_cast<TOOLINFOA*>(readToolInfo(lParam));
  if (!ti) return FALSE;
  const Tool* tool = tools_.find(keyOf(*ti));
  if (!tool) return FALSE;
  // The key fields are left as the caller filled them, since they were what found the tool.
  ti->uFlags = tool->flags;
  ti->rect = tool->rect;
  ti->hinst = tool->instance;
  copyToolText(tool->text, ti->lpszText, kClassicTextBuffer);
  if (hasToolParam(*ti)) ti->lParam = tool->lParam;
  return TRUE;
}

LRESULT ToolTip::getText(WPARAM wParam, LPARAM lParam) {
  const TOOLINFOA* ti = readToolInfo(lParam);
  if (!ti) return 0;
  const std::size_t size = wParam ? static_cast<std::size_t>(wParam) : kClassicTextBuffer;
  const Tool* tool = tools_.find(keyOf(*ti));
  // An unknown tool yields an empty string, so a usable buffer still ends up terminated and the
  // result is 0.
  return copyToolText(tool ? tool->text : std::string(), ti->lpszText, size);
}

void ToolTip::updateTipText(LPARAM lParam) {
  const TOOLINFOA* ti = readToolInfo(lParam);
  Tool* tool = ti ? tools_.find(keyOf(*ti)) : nullptr;
  // Without a tool the text stays empty too, so the one test below covers a bad structure, an
  // unknown tool and a callback text.
  std::optional<std::string> text = tool ? toolText(*ti) : std::nullopt;
  if (!text) return;
  tool->text = std::move(*text);
  if (current_ && *current_ == tool->key && shown_) place(tool->text);
}

void ToolTip::newToolRect(LPARAM lParam) {
  const TOOLINFOA* ti = readToolInfo(lParam);
  if (Tool* tool = ti ? tools_.find(keyOf(*ti)) : nullptr) tool->rect = ti->rect;
}

void ToolTip::delTool(LPARAM lParam) {
  const TOOLINFOA* ti = readToolInfo(lParam);
  if (!ti) return;
  const ToolKey key = keyOf(*ti);
  // The key was copied out first, because the tool itself no longer exists once remove() returns.
  if (tools_.remove(key) && current_ && *current_ == key) forgetCurrent();
}

void ToolTip::prune() {
  tools_.pruneStale();
  // current_ holds a key and not a pointer, so it survives changes to the list and can be looked
  // up again here.
  if (current_ && !tools_.find(*current_)) forgetCurrent();
}

void ToolTip::setDelayTime(WPARAM which, LPARAM lParam) {
  switch (which) {
    case TTDT_AUTOMATIC: {
      // One value sets all three delays: 500 gives 5000 for autopop and 100 for reshow, the same
      // as the defaults. A negative value falls back to 500 first and so restores all of them.
      const UINT ms = delayOf(lParam, kDefaultInitialMs);
      initialMs_ = ms;
      autoPopMs_ = ms * 10;
      reshowMs_ = ms / 5;
      break;
    }
    case TTDT_RESHOW:
      reshowMs_ = delayOf(lParam, kDefaultReshowMs);
      break;
    case TTDT_AUTOPOP:
      autoPopMs_ = delayOf(lParam, kDefaultAutoPopMs);
      break;
    case TTDT_INITIAL:
      initialMs_ = delayOf(lParam, kDefaultInitialMs);
      break;
    default:
      break;
  }
}

// ---- Showing and hiding ---------------------------------------------------

void ToolTip::relay(LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (!msg || !IsWindow(msg->hwnd)) return;
  if (msg->message == WM_MOUSEMOVE) {
    POINT pt = pointOf(msg->lParam);
    // The move carries client coordinates of the window it was sent to, while tools may lie in
    // other windows, so the search runs in screen coordinates.
    if (ClientToScreen(msg->hwnd, &pt)) pointerAt(pt);
  } else if (isButtonDown(msg->message)) {
    pop();
  }
}

void ToolTip::pointerAt(POINT screenPt) {
  // Stored even for moves within one tool, so that the tip comes up where the pointer is when the
  // delay ends, not where it entered.
  pointer_ = screenPt;
  const Tool* tool = active_ ? tools_.at(screenPt) : nullptr;
  if (!tool) {
    forgetCurrent();
    return;
  }
  // Moves within the tool change nothing: the tip stays where it came up.
  if (current_ && *current_ == tool->key) return;
  // Has to be read before hide(), which clears shown_; otherwise the shorter reshow delay would
  // never be chosen.
  const bool wasShown = shown_;
  hide();
  current_ = tool->key;
  popped_ = false;
  // From one tip straight to the next one is quicker.
  SetTimer(hwnd_, kShowTimer, wasShown ? reshowMs_ : initialMs_, nullptr);
}

void ToolTip::timer(UINT_PTR id) {
  // A window timer repeats until it is killed, so killing it first makes both timers fire once per
  // start.
  KillTimer(hwnd_, id);
  if (id == kShowTimer) {
    if (current_ && !popped_ && active_) show();
  } else if (id == kPopTimer) {
    pop();
  }
}

void ToolTip::show() {
  const Tool* tool = current_ ? tools_.find(*current_) : nullptr;
  // An empty text has no tip.
  if (!tool || tool->text.empty()) return;
  // Placing comes before the autopop timer starts, so the delay counts from the moment the tip is
  // up.
  place(tool->text);
  shown_ = true;
  SetTimer(hwnd_, kPopTimer, autoPopMs_, nullptr);
}

void ToolTip::place(const std::string& text) {
  // Kept as a copy, because painting happens later and the tool may have been changed or removed
  // by then.
  shownText_ = text;
  SIZE extent{0, 0};
  if (HDC dc = CreateCompatibleDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, font());
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: it grows the empty rectangle to the text and draws nothing.
    DrawTextA(dc, shownText_.c_str(), static_cast<int>(shownText_.size()), &r, textFormat() | DT_CALCRECT);
    extent = SIZE{r.right - r.left, r.bottom - r.top};
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // Border and margin count on both sides: a text of 60 by 13 pixels makes a window of 68 by 19.
  const int width = extent.cx + 2 * (kBorder + kMarginX);
  const int height = extent.cy + 2 * (kBorder + kMarginY);
  // Below the arrow's tip by about the drawn height of the arrow, which is
  // less than its cursor cell.
  const int drop = GetSystemMetrics(SM_CYCURSOR) * 5 / 8;
  const RECT screen = screenRect();
  int x = pointer_.x;
  int y = pointer_.y + drop;
  // The left edge is applied last, so a tip wider than the screen starts at the left and loses its
  // end, not its beginning.
  x = std::max<int>(screen.left, std::min<int>(x, screen.right - width));
  // No room below the pointer: above it, so the pointer does not hide it.
  if (y + height > screen.bottom) y = pointer_.y - height;
  y = std::max<int>(y, screen.top);
  SetWindowPos(hwnd_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ToolTip::hide() {
  // The timers stop even when nothing is shown, since a tip may still be waiting for its delay.
  KillTimer(hwnd_, kShowTimer);
  KillTimer(hwnd_, kPopTimer);
  if (!shown_) return;
  shown_ = false;
  ShowWindow(hwnd_, SW_HIDE);
}

void ToolTip::pop() {
  hide();
  // current_ stays set, so pointerAt() takes further moves over this tool as no change and starts
  // no timer. The tip can return once the pointer has left.
  if (current_) popped_ = true;
}

void ToolTip::forgetCurrent() {
  hide();
  current_.reset();
  popped_ = false;
}

// ---- Painting ---------------------------------------------------------------

HFONT ToolTip::font() const {
  // The application owns the font and may have deleted it, so the handle is checked at each use
  // and the stock font steps in.
  if (font_ && GetObjectType(font_) == OBJ_FONT) return font_;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

UINT ToolTip::textFormat() const {
  UINT format = DT_SINGLELINE;  // left and top
  if (GetWindowLongA(hwnd_, GWL_STYLE) & TTS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void ToolTip::paint(HDC dc) {
  RECT c{};
  GetClientRect(hwnd_, &c);
  // Fills the whole client area, which is why WM_ERASEBKGND can report the background as done
  // without drawing.
  FillRect(dc, &c, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ oldFont = SelectObject(dc, font());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  // Insets the text by the same border and margins that place() added, so the measured text fits
  // exactly.
  RECT text{c.left + kBorder + kMarginX, c.top + kBorder + kMarginY, c.right - kBorder - kMarginX,
            c.bottom - kBorder - kMarginY};
  DrawTextA(dc, shownText_.c_str(), static_cast<int>(shownText_.size()), &text, textFormat());
  // The DC gets its former colour, mode and font back, so nothing chosen here outlasts the call.
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// ---- Messages ---------------------------------------------------------------

LRESULT ToolTip::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The range covers the tool messages below. Pruning first means they neither count nor return
  // tools whose windows are gone.
  if (msg >= WM_USER && msg <= TTM_POP) prune();
  switch (msg) {
    case TTM_ACTIVATE:
      return onActivate(wParam != 0);
    case TTM_SETDELAYTIME:
      setDelayTime(wParam, lParam);
      return 0;
    case TTM_ADDTOOLA:
      return addTool(lParam);
    case TTM_DELTOOLA:
      delTool(lParam);
      return 0;
    case TTM_NEWTOOLRECTA:
      newToolRect(lParam);
      return 0;
    case TTM_RELAYEVENT:
      relay(lParam);
      return 0;
    case TTM_GETTOOLINFOA:
      return getToolInfo(lParam);
    case TTM_SETTOOLINFOA:
      return setToolInfo(lParam);
    case TTM_GETTEXTA:
      return getText(wParam, lParam);
    case TTM_UPDATETIPTEXTA:
      updateTipText(lParam);
      return 0;
    case TTM_GETTOOLCOUNT:
      return tools_.count();
    case TTM_POP:
      pop();
      return 0;
    case WM_TIMER:
      return onTimer(wParam, lParam);
    case WM_SETFONT:
      return onSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the tip is only a picture: the pointer reaches what lies below
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return onPaint();
    case WM_NCDESTROY:
      return onNcDestroy(wParam, lParam);
    default:
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

LRESULT ToolTip::onActivate(bool active) {
  active_ = active;
  // Turning the tip on again shows nothing by itself; that takes another relayed move over a tool.
  if (!active_) forgetCurrent();
  return 0;
}

LRESULT ToolTip::onTimer(WPARAM id, LPARAM lParam) {
  if (id != kShowTimer && id != kPopTimer) return DefWindowProcA(hwnd_, WM_TIMER, id, lParam);
  // A window can go away while the delay runs, so its tool must be dropped before timer() could
  // show it.
  prune();
  timer(id);
  return 0;
}

LRESULT ToolTip::onSetFont(HFONT font, bool redraw) {
  font_ = font;
  if (redraw) InvalidateRect(hwnd_, nullptr, FALSE);
  return 0;
}

LRESULT ToolTip::onPaint() {
  return paintThrough(hwnd_, [this](HDC dc) { paint(dc); });
}

LRESULT ToolTip::onNcDestroy(WPARAM wParam, LPARAM lParam) {
  // Set first, so that of() stops handing out this tip while the rest of the teardown runs.
  destroyed_ = true;
  KillTimer(hwnd_, kShowTimer);
  KillTimer(hwnd_, kPopTimer);
  UserState* us = currentUser();
  if (Window* w = us ? us->window(hwnd_) : nullptr) w->control.reset();
  return DefWindowProcA(hwnd_, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK toolTipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return controlWindowProc<ToolTip>(hwnd, msg, wParam, lParam, [](HWND h, Window& w, CREATESTRUCTA& cs) {
    // A tip stays above everything and has no place in a task list.
    w.exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // The styles go into the window's record and into the creation data, so that both agree.
    cs.dwExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    return std::make_shared<ToolTip>(h);
  });
}

void registerToolTipClass(UserState& state) {
  SystemClassOptions options;
  options.surfaceKind = host::SurfaceKind::Tooltip;
  registerSystemClass(state, TOOLTIPS_CLASSA, toolTipWindowProc, CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS, nullptr,
                      nullptr, 0, options);
}

}  // namespace dlr::user

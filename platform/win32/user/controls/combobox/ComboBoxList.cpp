/*
 * Runs the popup list that a combo box drops down, turning mouse, wheel, timer and capture
 * messages into scrolling, highlighting and choosing. The item data and the highlight stay in the
 * combo box, which is looked up by handle for each operation; the list itself holds only the top
 * row and the state of the current press. Opening takes the mouse capture, so presses anywhere
 * arrive here and are judged by position. A press on the scroll bar and a press on the items are
 * tracked by separate flags, and the scroll bar's flag is tested first on moves and releases.
 */
#include "controls/combobox/ComboBoxList.h"

#include <algorithm>
#include <cstring>

#include "controls/ControlProc.h"
#include "controls/PaintHandler.h"
#include "controls/combobox/ComboBoxControl.h"
#include "core/CreateWindow.h"
#include "core/UserState.h"
#include "dialogs/DialogControls.h"

namespace dlr::user {

namespace {

constexpr int kBorder = 1;
constexpr int kTextMargin = 2;
constexpr UINT kScrollFirstDelayMs = 400;
constexpr UINT kScrollRepeatMs = 60;

// The GET_*_LPARAM macros sign-extend. With the capture held the pointer can be left of or above
// the window, and LOWORD would turn x = -5 into 65531.
POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
// Right and bottom edges are exclusive, so a point on the border between two adjoining rectangles
// belongs to just one of them.
bool inRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The top-level window that holds a child window.
HWND topLevelOf(HWND hwnd) {
  // Climbs until a window without WS_CHILD is found. If a child has no parent, the loop stops on
  // that child, so a non-null start never gives null.
  while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(hwnd);
    if (!parent) break;
    hwnd = parent;
  }
  return hwnd;
}

}  // namespace

// The popup is owned by the combo box's top-level window, not by the combo box, which is a child.
// The combo box's own handle travels as the creation parameter and reaches the ComboBoxList
// constructor through comboListWindowProc. The 1 by 1 size is a placeholder.
HWND createComboList(HWND combo) {
  HWND owner = topLevelOf(combo);
  CreateOptions options;
  options.surfaceKind = host::SurfaceKind::Popup;
  return createWindow(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClassName, "", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                      owner, nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(combo, GWL_HINSTANCE)), combo,
                      options);
}

// Gives null when there is no user state, no such window, a control of another type, or a list
// already past WM_NCDESTROY.
std::shared_ptr<ComboBoxList> ComboBoxList::of(HWND hwnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hwnd) : nullptr;
  auto l = w ? std::dynamic_pointer_cast<ComboBoxList>(w->control) : nullptr;
  return l && !l->destroyed_ ? l : nullptr;
}

std::shared_ptr<ComboBoxControl> ComboBoxList::combo() const { return ComboBoxControl::of(combo_); }

RECT ComboBoxList::itemArea() const {
  RECT c{};
  GetClientRect(hwnd_, &c);
  RECT r{c.left + kBorder, c.top + kBorder, c.right - kBorder, c.bottom - kBorder};
  // The scroll bar takes its width from the items, so a point over the bar can never hit a row in
  // itemAt.
  if (hasScrollBar()) r.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Counts whole rows only: a client 102 high with rows of 16 gives (102 - 2) / 16 = 6. The result
// is at least 1 and the row height is raised to at least 1, which keeps the division and the
// paging valid for a tiny list. It must not call itemArea, which depends on this count through
// hasScrollBar.
int ComboBoxList::visibleCount() const {
  std::shared_ptr<ComboBoxControl> cb = combo();
  if (!cb) return 1;
  RECT c{};
  GetClientRect(hwnd_, &c);
  return std::max(1, static_cast<int>(c.bottom - c.top - 2 * kBorder) / std::max(1, cb->itemHeight()));
}

bool ComboBoxList::hasScrollBar() const {
  std::shared_ptr<ComboBoxControl> cb = combo();
  return cb && cb->listScrollBar() && cb->items().count() > visibleCount();
}

RECT ComboBoxList::scrollBarRect() const {
  RECT c{};
  GetClientRect(hwnd_, &c);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  // In a client narrower than the bar, the left edge stops at the border instead of going past it.
  return RECT{std::max<int>(c.left + kBorder, c.right - kBorder - w), c.top + kBorder, c.right - kBorder,
              c.bottom - kBorder};
}

// The maximum is the last index, not the count: 20 items give max 19, and with a page of 6
// setTopIndex allows a top row of at most 14.
ScrollRange ComboBoxList::scrollRange() const {
  std::shared_ptr<ComboBoxControl> cb = combo();
  ScrollRange r;
  r.max = cb ? std::max(0, cb->items().count() - 1) : 0;
  r.page = visibleCount();
  r.pos = top_;
  return r;
}

// Every scroll ends here, so callers may pass an index out of range: with 20 items and 6 visible,
// 17 becomes 14 and -2 becomes 0. An unchanged index causes no repaint.
void ComboBoxList::setTopIndex(int index) {
  std::shared_ptr<ComboBoxControl> cb = combo();
  int count = cb ? cb->items().count() : 0;
  int maxTop = std::max(0, count - visibleCount());
  index = std::clamp(index, 0, maxTop);
  if (index == top_) return;
  top_ = index;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Scrolls by the least amount that shows the row. With top 0 and 6 rows visible, index 8 gives top
// 3, which shows rows 3 to 8. A negative index, meaning no item, leaves the view alone.
void ComboBoxList::ensureVisible(int index) {
  if (index < 0) return;
  int vis = visibleCount();
  if (index < top_)
    setTopIndex(index);
  else if (index >= top_ + vis)
    setTopIndex(index - vis + 1);
}

int ComboBoxList::itemAt(POINT pt) const {
  std::shared_ptr<ComboBoxControl> cb = combo();
  if (!cb) return CB_ERR;
  RECT area = itemArea();
  if (!inRect(area, pt)) return CB_ERR;
  // With top 3 and rows of 16, a point 40 pixels into the area gives 3 + 40 / 16 = 5. The blank
  // space below the last item fails the validity test.
  int i = top_ + (pt.y - area.top) / std::max(1, cb->itemHeight());
  return cb->items().valid(i) ? i : CB_ERR;
}

// When the drop button opened the list, its press counts as one begun in the items, so dragging
// down and releasing over a row chooses that row.
void ComboBoxList::opened(bool fromButton) {
  tracking_ = fromButton;
  sbTracking_ = false;
  SetCapture(hwnd_);
}

void ComboBoxList::closed() {
  tracking_ = false;
  sbTracking_ = false;
  KillTimer(hwnd_, kScrollTimer);
  // Releasing the capture sends WM_CAPTURECHANGED to this same window before the call returns. The
  // tracking flags are already cleared by then, and onCaptureChanged calls closeUp only if the
  // combo box still reports itself dropped.
  if (GetCapture() == hwnd_) ReleaseCapture();
}

void ComboBoxList::paint(HDC dc) {
  std::shared_ptr<ComboBoxControl> cb = combo();
  RECT c{};
  GetClientRect(hwnd_, &c);
  FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (!cb) return;
  // The list's colours come from the combo box's parent.
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(combo_)) {
    brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(combo_)));
  }
  // The parent owns the brush it returns, so it is not deleted here. An answer that is no brush
  // falls back to the system colours, text colour included.
  if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    brush = GetSysColorBrush(COLOR_WINDOW);
  }
  // The parent may have run anything: look the combo box up again.
  cb = combo();
  if (!cb) return;
  RECT area = itemArea();
  FillRect(dc, &area, brush);
  HGDIOBJ oldFont = SelectObject(dc, controlFont(cb->font()));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // Read after the parent has answered, so rows that aren't highlighted keep the text colour the
  // parent chose.
  COLORREF normal = GetTextColor(dc);
  int h = std::max(1, cb->itemHeight());
  int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const ComboBoxItems& items = cb->items();
  // The last row may be only partly inside the area; the clip region cuts it off at the border.
  for (int i = top_; i < items.count(); ++i) {
    int y = area.top + (i - top_) * h;
    if (y >= area.bottom) break;
    RECT r{area.left, y, area.right, y + h};
    const std::string& text = items.at(i).text;
    if (i == cb->highlight()) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOutA(dc, r.left + kTextMargin, y, text.c_str(), static_cast<int>(text.size()));
      SetTextColor(dc, normal);
      DrawFocusRect(dc, &r);
    } else {
      TextOutA(dc, r.left + kTextMargin, y, text.c_str(), static_cast<int>(text.size()));
    }
  }
  RestoreDC(dc, saved);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (hasScrollBar()) {
    drawScrollBar(dc, scrollBarRect(), scrollRange(), true, sbTracking_ && sbOver_ ? sbPart_ : ScrollPart::None);
  }
}

// Performs one step for the pressed part: once from mouseDown, then from onTimer for as long as
// the button is held. A part with a negative request code does nothing.
void ComboBoxList::scrollAct() {
  const int request = scrollRequestOf(sbPart_);
  if (request < 0) return;
  setTopIndex(scrollPosAfter(scrollRange(), request, 0));
}

void ComboBoxList::mouseDown(POINT pt) {
  std::shared_ptr<ComboBoxControl> cb = combo();
  if (!cb) return;
  RECT c{};
  GetClientRect(hwnd_, &c);
  if (!inRect(c, pt)) {
    // Outside the list (the drop button included): the click closes it
    // and takes back what the list selected.
    cb->closeUp(ComboBoxControl::Close::Dismiss);
    return;
  }
  if (hasScrollBar() && inRect(scrollBarRect(), pt)) {
    ScrollBarGeometry g = scrollBarGeometry(scrollBarRect(), scrollRange(), 8);
    sbPart_ = scrollBarHit(g, pt);
    if (sbPart_ == ScrollPart::None) return;
    sbTracking_ = true;
    sbOver_ = true;
    // Keeps the distance between pointer and thumb top: pressed at y 46 with the thumb at 40, it
    // is 6, so a move to y 66 puts the thumb top at 60 and it doesn't jump.
    sbGrab_ = pt.y - g.thumb.top;
    if (sbPart_ != ScrollPart::Thumb) {
      scrollAct();
      SetTimer(hwnd_, kScrollTimer, kScrollFirstDelayMs, nullptr);
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  tracking_ = true;
  int i = itemAt(pt);
  if (i != CB_ERR) cb->hover(i);
}

void ComboBoxList::mouseMove(POINT pt) {
  std::shared_ptr<ComboBoxControl> cb = combo();
  if (!cb) return;
  if (sbTracking_) {
    ScrollBarGeometry g = scrollBarGeometry(scrollBarRect(), scrollRange(), 8);
    if (sbPart_ == ScrollPart::Thumb) {
      setTopIndex(scrollPosFromThumb(g, scrollRange(), pt.y - sbGrab_));
      InvalidateRect(hwnd_, nullptr, FALSE);
      return;
    }
    bool over = scrollBarHit(g, pt) == sbPart_;
    if (over != sbOver_) {
      sbOver_ = over;
      InvalidateRect(hwnd_, nullptr, FALSE);
    }
    return;
  }
  // Hovering selects; dragging past the ends scrolls on.
  int i = itemAt(pt);
  // Hovering highlights even with no button down; the tracking flag matters only for scrolling
  // past the ends and for the release.
  if (i != CB_ERR) {
    cb->hover(i);
    return;
  }
  if (tracking_) {
    RECT area = itemArea();
    if (pt.x >= area.left && pt.x < area.right) {
      // Each move message beyond an edge scrolls one row; no timer repeats it while the pointer
      // rests.
      if (pt.y < area.top && top_ > 0) {
        setTopIndex(top_ - 1);
        cb->hover(top_);
      } else if (pt.y >= area.bottom) {
        // With 20 items, 6 visible and top 3, the last shown row is 8. Row 9 exists, so top
        // becomes 4 and row 9 is highlighted. At the end of the list the top stays and the last
        // item is highlighted.
        int last = std::min(cb->items().count() - 1, top_ + visibleCount() - 1);
        if (last + 1 < cb->items().count()) setTopIndex(top_ + 1);
        cb->hover(std::min(cb->items().count() - 1, top_ + visibleCount() - 1));
      }
    }
  }
}

void ComboBoxList::mouseUp(POINT pt) {
  std::shared_ptr<ComboBoxControl> cb = combo();
  if (!cb) return;
  if (sbTracking_) {
    sbTracking_ = false;
    sbPart_ = ScrollPart::None;
    KillTimer(hwnd_, kScrollTimer);
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  // The flag is saved before it is cleared, because a release counts as a choice only if the press
  // was tracked. The capture brings the drop button's release here too, so this is where the
  // button is let up.
  bool wasTracking = tracking_;
  tracking_ = false;
  cb->setButtonPushed(false);
  if (!wasTracking) return;
  // A release off the items (the press that opened the list ending on the
  // drop button, say) leaves the list open.
  int i = itemAt(pt);
  if (i != CB_ERR) cb->itemChosen(i);
}

LRESULT ComboBoxList::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCDESTROY:
      return onNcDestroy(wParam, lParam);
    case WM_MOUSEACTIVATE:
      // Keeps a click from activating the popup, so the window in use stays active while the list
      // is open.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return onPaint();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return onLButtonDown(pointOf(lParam));
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return onOtherButtonDown(pointOf(lParam));
    case WM_MOUSEMOVE:
      return onMouseMove(pointOf(lParam));
    case WM_LBUTTONUP:
      return onLButtonUp(pointOf(lParam));
    case WM_MOUSEWHEEL:
      return onMouseWheel(wParam);
    case WM_TIMER:
      return onTimer(wParam, lParam);
    case WM_CAPTURECHANGED:
      return onCaptureChanged(reinterpret_cast<HWND>(lParam));
    default:
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

LRESULT ComboBoxList::onNcDestroy(WPARAM wParam, LPARAM lParam) {
  // Set first, so of() stops handing out this list while the rest of the teardown runs.
  destroyed_ = true;
  KillTimer(hwnd_, kScrollTimer);
  UserState* us = currentUser();
  if (Window* w = us ? us->window(hwnd_) : nullptr) w->control.reset();
  return DefWindowProcA(hwnd_, WM_NCDESTROY, wParam, lParam);
}

LRESULT ComboBoxList::onPaint() {
  return paintThrough(hwnd_, [this](HDC dc) { paint(dc); });
}

LRESULT ComboBoxList::onLButtonDown(POINT pt) {
  mouseDown(pt);
  return 0;
}

LRESULT ComboBoxList::onOtherButtonDown(POINT pt) {
  // Another button outside the list dismisses it.
  RECT c{};
  GetClientRect(hwnd_, &c);
  if (!inRect(c, pt)) {
    if (auto cb = combo()) cb->closeUp(ComboBoxControl::Close::Dismiss);
  }
  return 0;
}

LRESULT ComboBoxList::onMouseMove(POINT pt) {
  mouseMove(pt);
  return 0;
}

LRESULT ComboBoxList::onLButtonUp(POINT pt) {
  mouseUp(pt);
  return 0;
}

LRESULT ComboBoxList::onMouseWheel(WPARAM wParam) {
  // A wheel delta of 240 is two notches and moves the top up six rows; the cast to short keeps the
  // sign for turning down.
  int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
  setTopIndex(top_ - notches * 3);
  return 0;
}

LRESULT ComboBoxList::onTimer(WPARAM id, LPARAM lParam) {
  if (id != kScrollTimer) return DefWindowProcA(hwnd_, WM_TIMER, id, lParam);
  if (!sbTracking_) {
    KillTimer(hwnd_, kScrollTimer);
    return 0;
  }
  // Setting a timer with the same id replaces it, which turns the long first delay into the short
  // repeat.
  SetTimer(hwnd_, kScrollTimer, kScrollRepeatMs, nullptr);
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(hwnd_, &pt);
  // Brings sbOver_ up to date from the real pointer position first, so the repeat pauses while the
  // pointer is off the pressed part and goes on when it returns.
  mouseMove(pt);
  if (sbOver_) scrollAct();
  return 0;
}

LRESULT ComboBoxList::onCaptureChanged(HWND newCapture) {
  // Whoever takes the pointer away from the open list closes it.
  if (newCapture == hwnd_) return 0;
  // The scroll timer needs no stopping here: its next tick finds sbTracking_ false and kills it.
  tracking_ = false;
  sbTracking_ = false;
  if (auto cb = combo()) {
    if (cb->dropped()) cb->closeUp(ComboBoxControl::Close::Cancel);
  }
  return 0;
}

LRESULT CALLBACK comboListWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return controlWindowProc<ComboBoxList>(hwnd, msg, wParam, lParam, [](HWND h, Window&, CREATESTRUCTA& cs) {
    return std::make_shared<ComboBoxList>(h, static_cast<HWND>(cs.lpCreateParams));
  });
}

}  // namespace dlr::user

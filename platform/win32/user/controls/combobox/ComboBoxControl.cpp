/*
 * Runs a combo box out of three windows: the box itself, an Edit child that holds the text, and a
 * list window that is shown and hidden. comboBoxWindowProc makes the control at WM_NCCREATE and
 * passes later messages to handle(), whose small handlers share the items, the current index, the
 * index kept at opening and the dropped flag. When the user moves the selection, the index changes
 * first, the parent is notified next and the edit field follows last. Each notice is a sent
 * message whose handler may destroy the box or select something else, so destroyed_ and often the
 * index are tested again before work goes on.
 */
#include "controls/combobox/ComboBoxControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/ControlProc.h"
#include "controls/PaintHandler.h"
#include "controls/combobox/ComboBoxList.h"
#include "core/Internal.h"
#include "core/SystemClasses.h"
#include "core/UserState.h"
#include "core/tree/Metrics.h"
#include "dialogs/DialogControls.h"

namespace dlr::user {

namespace {

// The button, the field and the background fill are all inset by this, so they stay clear of the
// edge that paint() draws.
constexpr int kEdge = 2;  // the sunken 3-D edge round the box
constexpr int kWheelStep = 1;

// Values up to 0xFFFF are atoms or resource numbers in a pointer's place, and reading them as text
// would fault. They count as empty text, as null does.
std::string_view textArg(LPCSTR text) {
  if (!text || reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF) return {};
  return std::string_view(text);
}

// The right and bottom edges lie outside, as in PtInRect, so neighbouring rectangles never both
// claim a point.
bool inRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// A line of text with room round it for the edge and the selection; the
// room grows with the screen as the system's other sizes do.
int ComboBoxControl::fieldHeight() const {
  // Used for sizing the window, the list's room and CB_GETITEMHEIGHT, so these agree. Without a
  // host 96 dpi is assumed.
  host::Host* host = currentHost();
  return itemHeight_ + scaleForDpi(8, host ? host->dpi() : 96);
}

ComboBoxControl::ComboBoxControl(HWND hwnd, bool listScrollBar) : hwnd_(hwnd), listScrollBar_(listScrollBar) {}

// Null when the system is not running, the window is unknown, its control is of another kind, or
// WM_NCDESTROY has been handled. The window procedure then falls back to the default handling.
std::shared_ptr<ComboBoxControl> ComboBoxControl::of(HWND hwnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hwnd) : nullptr;
  auto c = w ? std::dynamic_pointer_cast<ComboBoxControl>(w->control) : nullptr;
  return c && !c->destroyed_ ? c : nullptr;
}

DWORD ComboBoxControl::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

// Runs the parent's handler before it returns. That handler may destroy the box, reopen the list
// or change the items, so a caller must recheck what it relies on afterwards.
void ComboBoxControl::notify(WORD code) {
  HWND parent = GetParent(hwnd_);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd_)), code),
               reinterpret_cast<LPARAM>(hwnd_));
}

// ---- Creation and layout -----------------------------------------------------

void ComboBoxControl::create(const CREATESTRUCTA& cs) {
  // The height asked for covers the box and its dropped list together. setFont() soon shrinks the
  // window to the field, so the value is kept here for visibleItems() and
  // CB_GETDROPPEDCONTROLRECT.
  createdHeight_ = cs.cy;
  DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
  // Without CBS_AUTOHSCROLL the field takes only what fits in its width.
  if (cs.style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
  if (cs.style & CBS_OEMCONVERT) editStyle |= ES_OEMCONVERT;
  // onEnable() passes on later changes only, so a box created disabled has to hand the style down
  // here.
  if (cs.style & WS_DISABLED) editStyle |= WS_DISABLED;
  // Created without a size: setFont() below measures the font, and layoutChildren() then places
  // the field.
  edit_ = CreateWindowExA(0, "Edit", "", editStyle, 0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(kEditId), cs.hInstance,
                          nullptr);
  if (destroyed_) return;
  list_ = createComboList(hwnd_);
  // Runs even without a font of its own, because this first call sets the item height, the
  // window's height and the field's place.
  setFont(nullptr, false);
}

// The order matters: the text height is measured first, the window takes its height from that, the
// field is laid out inside the new client area, and an open list is placed against the new box.
void ComboBoxControl::setFont(HFONT font, bool redraw) {
  font_ = font;
  HDC dc = GetDC(hwnd_);
  if (dc) {
    HGDIOBJ old = SelectObject(dc, controlFont(font_));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // At least 1, so that row counts and list heights stay usable.
    itemHeight_ = std::max<int>(1, tm.tmHeight);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  if (edit_) SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (destroyed_) return;
  // The box itself is as tall as its field; the list hangs below it.
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Keeps the width and position and changes the height only. The layout is then called directly,
  // since a window that already has this size need not get a WM_SIZE.
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, fieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layoutChildren();
  if (dropped_) placeList();
  if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
}

// In a client area of 120 by 24 with a scroll bar width of 16, the button spans 102 to 118 across
// and 2 to 22 down.
RECT ComboBoxControl::buttonRect() const {
  RECT c{};
  GetClientRect(hwnd_, &c);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  RECT b{c.right - kEdge - w, c.top + kEdge, c.right - kEdge, c.bottom - kEdge};
  // In a box narrower than the button and both edges the left side would pass the edge. At a width
  // of 15 it would be -3 and becomes 2.
  if (b.left < c.left + kEdge) b.left = c.left + kEdge;
  return b;
}

// One more pixel than the edge is left free on each side. With the button starting at 102 in a
// client area of 120 by 24, the field runs from 3 to 101 and from 3 to 21, so it is 98 by 18. The
// maxima keep its size from going negative in a tiny box.
void ComboBoxControl::layoutChildren() {
  if (!edit_) return;
  RECT c{};
  GetClientRect(hwnd_, &c);
  RECT b = buttonRect();
  int left = c.left + kEdge + 1;
  int top = c.top + kEdge + 1;
  int right = std::max(left, static_cast<int>(b.left) - 1);
  int bottom = std::max(top, static_cast<int>(c.bottom) - kEdge - 1);
  MoveWindow(edit_, left, top, right - left, bottom - top, TRUE);
}

RECT ComboBoxControl::buttonOnScreen() const {
  RECT b = buttonRect();
  // The rectangle is mapped as two points, its top-left and bottom-right corners.
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&b), 2);
  return b;
}

RECT ComboBoxControl::boxOnScreen() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r;
}

// Has to cover the whole client area, since WM_ERASEBKGND reports the erasing as done without
// drawing. The fill takes the inside, the edge the rim, and the button is drawn last over the
// fill.
void ComboBoxControl::paint(HDC dc) {
  RECT c{};
  GetClientRect(hwnd_, &c);
  bool enabled = IsWindowEnabled(hwnd_) != FALSE;
  // Round the field the box shows the field's own background.
  HBRUSH brush = enabled ? parentColorBrush(hwnd_, dc, WM_CTLCOLOREDIT, COLOR_WINDOW)
                         : parentColorBrush(hwnd_, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  RECT inner = c;
  InflateRect(&inner, -kEdge, -kEdge);
  FillRect(dc, &inner, brush);
  RECT edge = c;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT b = buttonRect();
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (buttonPushed_) state |= DFCS_PUSHED;
  if (!enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &b, DFC_SCROLL, state);
}

// ---- Field and selection ---------------------------------------------------------

std::string ComboBoxControl::fieldText() const { return edit_ ? windowText(edit_) : std::string(); }

// Setting the text makes the edit report EN_UPDATE and EN_CHANGE back through onCommand(). While
// quiet_ is above zero these are swallowed; otherwise fieldChanged() would drop the selection just
// made and tell the parent of typing. A counter rather than a flag keeps nested calls quiet until
// the outermost ends.
void ComboBoxControl::setFieldText(const std::string& text) {
  if (!edit_) return;
  ++quiet_;
  SetWindowTextA(edit_, text.c_str());
  --quiet_;
}

// The path for selections made by the program: it sends no CBN notices. An index out of range, -1
// included, clears both the selection and the field.
void ComboBoxControl::select(int index, bool selectAllText) {
  if (!items_.valid(index)) {
    cursel_ = CB_ERR;
    setFieldText("");
    if (!destroyed_) showInList();
    return;
  }
  cursel_ = index;
  // A copy, because the messages sent below could lead to a change of the items while the text is
  // in use.
  std::string text = items_.at(index).text;
  setFieldText(text);
  if (destroyed_) return;
  if (edit_ && selectAllText) SendMessageA(edit_, EM_SETSEL, 0, -1);
  if (destroyed_) return;
  showInList();
}

// Brings the field up to date after the parent has been notified. The index is checked again
// because the handler may have removed items.
void ComboBoxControl::showSelection() {
  if (!items_.valid(cursel_)) return;
  std::string text = items_.at(cursel_).text;
  setFieldText(text);
  if (destroyed_) return;
  if (edit_) SendMessageA(edit_, EM_SETSEL, 0, -1);
}

// A closed list needs nothing here: placeList() scrolls to the selection when it opens.
void ComboBoxControl::showInList() {
  if (!dropped_) return;
  if (auto l = ComboBoxList::of(list_)) {
    if (cursel_ >= 0) l->ensureVisible(cursel_);
  }
  if (list_) InvalidateRect(list_, nullptr, FALSE);
}

// Moves the highlight without a notice and without touching the field. closeUp() later notices the
// difference between field and item and reports the pick then.
void ComboBoxControl::hover(int index) {
  if (!dropped_ || !items_.valid(index) || index == cursel_) return;
  cursel_ = index;
  showInList();
}

// Searches from the top of the list and leaves the typed text alone. An empty field or one that
// begins no item ends with no selection.
void ComboBoxControl::selectPrefixOfField() {
  std::string text = fieldText();
  cursel_ = text.empty() ? CB_ERR : items_.findPrefix(-1, text);
  showInList();
}

// A negative step goes up. With nothing selected, a move in either direction takes the first item.
// Otherwise the target is held within the list: from item 3 of 5, a page of 4 gives 7, cut to 4.
void ComboBoxControl::moveSelection(int step, bool toEnd) {
  int n = items_.count();
  if (n == 0) return;
  int from = cursel_;
  int to;
  if (from < 0) {
    to = 0;
  } else if (toEnd) {
    to = step < 0 ? 0 : n - 1;
  } else {
    to = std::clamp(from + step, 0, n - 1);
  }
  if (to == from) return;  // already at that end: nothing changes, nothing is sent
  // With the list closed a move is a finished choice, so CBN_SELENDOK comes before CBN_SELCHANGE.
  // With it open, the end of the choice is reported by closeUp() instead.
  const bool open = dropped_;
  cursel_ = to;
  showInList();
  // The field still shows the old text while the notices are handled (a
  // handler reads the new item with CB_GETLBTEXT); it follows afterwards.
  if (!open) {
    notify(CBN_SELENDOK);
    if (destroyed_) return;
  }
  notify(CBN_SELCHANGE);
  if (destroyed_ || cursel_ != to) return;  // the handler chose otherwise
  showSelection();
  NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

// Keeps both indices on the items they meant: with item 2 selected, an insertion at 2 moves the
// selection to 3. CB_ERR is below every valid index and so stays. An open list is placed again
// because its row count may have grown.
void ComboBoxControl::itemsInserted(int index) {
  if (cursel_ >= index) ++cursel_;
  if (selAtOpen_ >= index) ++selAtOpen_;
  if (dropped_) placeList();
}

// Removing the selected item leaves no selection but does not clear the field. Indices above the
// removed one move down by one, and selAtOpen_ follows so that a dismissal still restores the
// right item.
void ComboBoxControl::itemRemoved(int index) {
  if (cursel_ == index)
    cursel_ = CB_ERR;
  else if (cursel_ > index)
    --cursel_;
  if (selAtOpen_ == index)
    selAtOpen_ = CB_ERR;
  else if (selAtOpen_ > index)
    --selAtOpen_;
  if (dropped_) placeList();
}

// ---- The list ------------------------------------------------------------------

int ComboBoxControl::visibleItems() const {
  // With a created height of 200, a field of 24 and items of 16, the room is 174 and ten rows fit.
  // Four items reduce that to four rows; an empty list or too small a height still gives one. The
  // 2 is what placeList() adds to the rows again.
  int room = createdHeight_ - fieldHeight() - 2;
  int fit = std::max(1, room / std::max(1, itemHeight_));
  return std::min(fit, std::max(1, items_.count()));
}

void ComboBoxControl::placeList() {
  if (!list_) return;
  RECT box = boxOnScreen();
  int height = visibleItems() * itemHeight_ + 2;
  int width = box.right - box.left;
  int x = box.left;
  int y = box.bottom;
  // Above the box when there is no room below it on the screen.
  int screenH = GetSystemMetrics(SM_CYSCREEN);
  // A box from 560 to 584 on a screen of 600 has no room below for a list of 66, so the list
  // starts at 494. If it would pass the top of the screen it stays below, even though it is cut
  // off there.
  if (screenH > 0 && y + height > screenH && box.top - height >= 0) y = box.top - height;
  SetWindowPos(list_, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
  // Scrolling comes after the resize, since the rows that fit depend on the new height.
  if (auto l = ComboBoxList::of(list_)) {
    l->setTopIndex(l->topIndex());
    if (cursel_ >= 0) l->ensureVisible(cursel_);
  }
  InvalidateRect(list_, nullptr, FALSE);
}

void ComboBoxControl::dropDown() {
  if (dropped_ || !list_ || !IsWindowEnabled(hwnd_)) return;
  // Sent before anything is matched or measured, so that a parent may fill the list in its
  // handler. The handler may also destroy the box or open the list itself, hence the second test.
  notify(CBN_DROPDOWN);
  if (destroyed_ || dropped_) return;
  // Saved before the match below can change cursel_, so that Close::Dismiss goes back to the
  // selection from before the opening.
  selAtOpen_ = cursel_;
  // The item the field names (or begins) becomes the selection shown.
  std::string text = fieldText();
  if (!text.empty()) {
    // An exact match goes first: with the items "Redwood" and "Red" and the field "Red", a prefix
    // search alone would take "Redwood".
    int match = items_.findExact(-1, text);
    if (match == CB_ERR) match = items_.findPrefix(-1, text);
    if (match != CB_ERR) cursel_ = match;
  }
  // Set before the list is placed and shown, so that messages handled meanwhile already see the
  // box as open.
  dropped_ = true;
  if (auto l = ComboBoxList::of(list_)) l->setTopIndex(0);
  placeList();
  ShowWindow(list_, SW_SHOWNA);
  if (destroyed_ || !dropped_) return;
  if (auto l = ComboBoxList::of(list_)) l->opened(buttonPushed_);
  // The field must hold the focus while the list is open, because its EN_KILLFOCUS is what closes
  // the list when the user goes elsewhere.
  if (edit_ && GetFocus() != edit_) SetFocus(edit_);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Accept keeps the selection and may report it, Dismiss restores the one from before the opening,
// Cancel keeps the index but reports a cancel, and Quiet sends no end notice. CBN_CLOSEUP follows
// in all four cases unless the box is destroyed. closing_ stops a second run when a handler takes
// the focus away and fieldLostFocus() calls in here again.
void ComboBoxControl::closeUp(Close how, bool released) {
  if (!dropped_ || closing_) return;
  closing_ = true;
  switch (how) {
    case Close::Accept:
      notify(CBN_SELENDOK);
      break;
    case Close::Dismiss:
      cursel_ = selAtOpen_;
      notify(CBN_SELENDCANCEL);
      break;
    case Close::Cancel:
      notify(CBN_SELENDCANCEL);
      break;
    case Close::Quiet:
      break;
  }
  if (destroyed_) return;
  dropped_ = false;
  buttonPushed_ = false;
  if (auto l = ComboBoxList::of(list_)) l->closed();
  if (list_) ShowWindow(list_, SW_HIDE);
  // Cleared before CBN_CLOSEUP, so that a handler which opens the list again can also close it.
  closing_ = false;
  if (destroyed_) return;
  InvalidateRect(hwnd_, nullptr, FALSE);
  notify(CBN_CLOSEUP);
  if (destroyed_ || how != Close::Accept || !items_.valid(cursel_)) return;
  // A pick by the pointer (a release on an item, or a hover that Enter
  // takes) is reported once the list is closed, the field still showing
  // the old text; keys reported theirs as they moved.
  if (!released && fieldText() == items_.at(cursel_).text) return;
  // The parent may select another item while it handles the notice; the field is then left to that
  // choice.
  const int picked = cursel_;
  notify(CBN_SELCHANGE);
  if (destroyed_ || cursel_ != picked) return;
  showSelection();
  NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

// A release counts as a pick even on the item the field already shows, so true skips the text
// comparison in closeUp() and CBN_SELCHANGE is sent.
void ComboBoxControl::itemChosen(int index) {
  if (!dropped_ || !items_.valid(index)) return;
  cursel_ = index;
  closeUp(Close::Accept, true);
}

void ComboBoxControl::setButtonPushed(bool pushed) {
  if (pushed == buttonPushed_) return;
  buttonPushed_ = pushed;
  RECT b = buttonRect();
  InvalidateRect(hwnd_, &b, FALSE);
}

void ComboBoxControl::toggle() {
  if (dropped_)
    closeUp(Close::Accept);
  else
    dropDown();
}

// Enter and Escape do nothing on a closed box, since closeUp() returns at once when the list is
// not dropped.
void ComboBoxControl::keyDown(int vk) {
  switch (vk) {
    case VK_F4:
      toggle();
      break;
    case VK_UP:
      moveSelection(-1);
      break;
    case VK_DOWN:
      moveSelection(1);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // One row less than is visible, so that a row of the old page stays in view: ten rows move
      // by nine. A single row still moves by one.
      int page = std::max(1, visibleItems() - 1);
      moveSelection(vk == VK_PRIOR ? -page : page);
      break;
    }
    case VK_RETURN:
      closeUp(Close::Accept);
      break;
    case VK_ESCAPE:
      closeUp(Close::Cancel);
      break;
    default:
      break;
  }
}

// ---- Messages ------------------------------------------------------------------

// A table, one case per message and one handler call per case: long because
// the box answers many messages, clearer whole.
LRESULT ComboBoxControl::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
      return onDestroy();
    case WM_NCDESTROY:
      return onNcDestroy(wParam, lParam);
    case WM_GETDLGCODE:
      return onGetDlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFONT:
      return onSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT:
      return onSetText(reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return onGetText(msg, wParam, lParam);
    case WM_SIZE:
      return onSize();
    case WM_ENABLE:
      return onEnable(wParam != 0);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return onPaint();
    case WM_SETFOCUS:
      return onSetFocus();
    case WM_COMMAND:
      return onCommand(wParam, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      return onCtlColor(msg, wParam, lParam);
    case WM_KEYDOWN:
      return onKeyDown(static_cast<int>(wParam));
    case WM_SYSKEYDOWN:
      return onSysKeyDown(wParam, lParam);
    case WM_CHAR:
      return onChar(wParam, lParam);
    case WM_MOUSEWHEEL:
      return onMouseWheel(wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return onLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // ---- Items ----
    case CB_ADDSTRING:
      return onAddString(reinterpret_cast<LPCSTR>(lParam));
    case CB_INSERTSTRING:
      return onInsertString(static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
    case CB_DELETESTRING:
      return onDeleteString(static_cast<int>(wParam));
    case CB_RESETCONTENT:
      return onResetContent();
    case CB_GETCOUNT:
      return items_.count();
    case CB_GETCURSEL:
      // While the list is open this may be an item that is only highlighted, with the field still
      // showing the old text.
      return cursel_;
    case CB_SETCURSEL:
      return onSetCurSel(static_cast<int>(wParam));
    case CB_GETLBTEXT:
      return onGetLbText(static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
    case CB_GETLBTEXTLEN:
      return onGetLbTextLen(static_cast<int>(wParam));
    case CB_FINDSTRING:
      return items_.findPrefix(static_cast<int>(wParam), textArg(reinterpret_cast<LPCSTR>(lParam)));
    case CB_FINDSTRINGEXACT:
      return items_.findExact(static_cast<int>(wParam), textArg(reinterpret_cast<LPCSTR>(lParam)));
    case CB_SELECTSTRING:
      return onSelectString(static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
    case CB_GETITEMDATA:
      return onGetItemData(static_cast<int>(wParam));
    case CB_SETITEMDATA:
      return onSetItemData(static_cast<int>(wParam), lParam);
    case CB_GETITEMHEIGHT:
      return onGetItemHeight(static_cast<int>(wParam));
    case CB_SETITEMHEIGHT:
      // Refused: the item height comes from the font in setFont().
      return CB_ERR;
    case CB_SHOWDROPDOWN:
      return onShowDropDown(wParam != 0);
    case CB_GETDROPPEDSTATE:
      return dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      return onGetDroppedControlRect(reinterpret_cast<RECT*>(lParam));
    case CB_LIMITTEXT:
      return onLimitText(wParam);
    case CB_GETEDITSEL:
      return edit_ ? SendMessageA(edit_, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      return onSetEditSel(lParam);
    default:
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

// Returning -1 makes the window's creation fail, which is the answer when the field could not be
// made or the box was destroyed meanwhile. The window name becomes the first field text, without
// edit notices.
LRESULT ComboBoxControl::onCreate(const CREATESTRUCTA* cs) {
  if (!cs) return -1;
  create(*cs);
  if (destroyed_) return -1;
  if (!edit_) return -1;
  if (textArg(cs->lpszName).size()) setFieldText(std::string(textArg(cs->lpszName)));
  return 0;
}

LRESULT ComboBoxControl::onDestroy() {
  if (list_) {
    HWND list = list_;
    // Cleared before the list is destroyed, so that anything run by its destruction finds the box
    // closed and without a list.
    list_ = nullptr;
    dropped_ = false;
    DestroyWindow(list);
  }
  return 0;
}

LRESULT ComboBoxControl::onNcDestroy(WPARAM wParam, LPARAM lParam) {
  // Set before the window drops its reference, so that of() and calls still on the stack see the
  // box as gone. The window procedure's own reference keeps hwnd_ readable for the last call
  // below.
  destroyed_ = true;
  UserState* us = currentUser();
  if (Window* w = us ? us->window(hwnd_) : nullptr) w->control.reset();
  return DefWindowProcA(hwnd_, WM_NCDESTROY, wParam, lParam);
}

LRESULT ComboBoxControl::onGetDlgCode(const MSG* m) const {
  LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS;
  // While the list is open Enter and Escape belong to it. Without this a dialog would take them
  // for its default and cancel buttons.
  if (dropped_ && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
    code |= DLGC_WANTMESSAGE;
  }
  return code;
}

LRESULT ComboBoxControl::onSetFont(HFONT font, bool redraw) {
  setFont(font, redraw);
  return 0;
}

LRESULT ComboBoxControl::onSetText(LPCSTR text) {
  // Sets the field; the user's edit notices do not come of it.
  // The selection stays as it is, even for a text that names an item.
  setFieldText(std::string(textArg(text)));
  return TRUE;
}

LRESULT ComboBoxControl::onGetText(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (edit_) return SendMessageA(edit_, msg, wParam, lParam);
  // A caller with room for a character gets an empty string, not an unfilled buffer, when there is
  // no field.
  if (msg == WM_GETTEXT && wParam && lParam) *reinterpret_cast<char*>(lParam) = '\0';
  return 0;
}

LRESULT ComboBoxControl::onSize() {
  layoutChildren();
  return 0;
}

LRESULT ComboBoxControl::onEnable(bool enabled) {
  if (edit_) EnableWindow(edit_, enabled ? TRUE : FALSE);
  // A disabled box must not keep an open list; dropDown() refuses to open one until the box is
  // enabled again.
  if (!enabled) closeUp(Close::Cancel);
  InvalidateRect(hwnd_, nullptr, TRUE);
  return 0;
}

LRESULT ComboBoxControl::onPaint() {
  return paintThrough(hwnd_, [this](HDC dc) { paint(dc); });
}

LRESULT ComboBoxControl::onSetFocus() {
  // The field takes the focus for the box, with its text selected.
  if (edit_) {
    SetFocus(edit_);
    if (destroyed_) return 0;
    SendMessageA(edit_, EM_SETSEL, 0, -1);
  }
  return 0;
}

LRESULT ComboBoxControl::onCommand(WPARAM wParam, LPARAM lParam) {
  // Commands from anything but the field get the default handling. The null test matters because
  // menu commands carry a zero lParam, which would equal a missing field.
  if (reinterpret_cast<HWND>(lParam) != edit_ || !edit_) return DefWindowProcA(hwnd_, WM_COMMAND, wParam, lParam);
  switch (HIWORD(wParam)) {
    case EN_UPDATE:
      fieldUpdated();
      break;
    case EN_CHANGE:
      fieldChanged();
      break;
    case EN_SETFOCUS:
      notify(CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      fieldLostFocus();
      break;
    default:
      break;
  }
  return 0;
}

void ComboBoxControl::fieldUpdated() {
  if (!quiet_) notify(CBN_EDITUPDATE);
}

void ComboBoxControl::fieldChanged() {
  if (quiet_) return;
  // Typing ends the selection, also when the text names an item;
  // in the open list the first item the text begins is selected.
  if (dropped_) {
    selectPrefixOfField();
  } else {
    cursel_ = CB_ERR;
  }
  notify(CBN_EDITCHANGE);
}

void ComboBoxControl::fieldLostFocus() {
  if (dropped_) {
    closeUp(Close::Cancel);
  } else {
    // An open list sends CBN_SELENDCANCEL from closeUp(); a closed box sends it here, ahead of
    // CBN_KILLFOCUS.
    notify(CBN_SELENDCANCEL);
  }
  if (destroyed_) return;
  notify(CBN_KILLFOCUS);
}

LRESULT ComboBoxControl::onCtlColor(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The field's and the list's colours are the parent's to choose.
  if (HWND parent = GetParent(hwnd_)) return SendMessageA(parent, msg, wParam, lParam);
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

LRESULT ComboBoxControl::onKeyDown(int vk) {
  keyDown(vk);
  return 0;
}

LRESULT ComboBoxControl::onSysKeyDown(WPARAM wParam, LPARAM lParam) {
  // Alt with Up or Down opens and closes the list. Other system keys, Alt+F4 among them, keep
  // their default meaning.
  if (wParam != VK_DOWN && wParam != VK_UP) return DefWindowProcA(hwnd_, WM_SYSKEYDOWN, wParam, lParam);
  toggle();
  return 0;
}

LRESULT ComboBoxControl::onChar(WPARAM wParam, LPARAM lParam) {
  // Characters typed on the box itself go to its field.
  if (edit_) return SendMessageA(edit_, WM_CHAR, wParam, lParam);
  return 0;
}

LRESULT ComboBoxControl::onMouseWheel(WPARAM wParam) {
  // The high word is signed: 240 is two notches up, -120 one down, and less than a full notch
  // counts as 0. An open list scrolls three rows a notch and keeps its selection; a closed box
  // moves by one item however many notches one message carries.
  int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
  if (dropped_) {
    if (auto l = ComboBoxList::of(list_)) l->setTopIndex(l->topIndex() - notches * 3);
  } else if (notches) {
    moveSelection(notches > 0 ? -kWheelStep : kWheelStep);
  }
  return 0;
}

LRESULT ComboBoxControl::onLButtonDown(POINT pt) {
  if (edit_ && GetFocus() != edit_) {
    SetFocus(edit_);
    if (destroyed_) return 0;
  }
  if (!inRect(buttonRect(), pt)) return 0;
  if (dropped_) {
    closeUp(Close::Dismiss);
  } else {
    // Set before dropDown(), which tells the list whether the button is held. If the list did not
    // open, the button comes up again at once.
    setButtonPushed(true);
    dropDown();
    if (!destroyed_ && !dropped_) setButtonPushed(false);
  }
  return 0;
}

LRESULT ComboBoxControl::onAddString(LPCSTR text) {
  // The returned position is where the item really went, which sorting decides, so the indices are
  // shifted from that.
  int i = items_.add(textArg(text), (style() & CBS_SORT) != 0);
  if (i >= 0) itemsInserted(i);
  return i;
}

LRESULT ComboBoxControl::onInsertString(int index, LPCSTR text) {
  int i = items_.insert(index, textArg(text));
  if (i >= 0) itemsInserted(i);
  return i;
}

LRESULT ComboBoxControl::onDeleteString(int index) {
  int left = items_.remove(index);
  // The result is the number of items left, so 0 is a success too: the last item was removed.
  if (left >= 0) itemRemoved(index);
  return left;
}

LRESULT ComboBoxControl::onResetContent() {
  items_.clear();
  cursel_ = selAtOpen_ = CB_ERR;
  setFieldText("");
  if (dropped_) placeList();
  return CB_OKAY;
}

LRESULT ComboBoxControl::onSetCurSel(int index) {
  select(index, true);
  // Clearing with -1 works but also returns CB_ERR, just as an index out of range does.
  return items_.valid(index) ? index : CB_ERR;
}

LRESULT ComboBoxControl::onGetLbText(int index, char* out) const {
  if (!items_.valid(index) || !out) return CB_ERR;
  const std::string& t = items_.at(index).text;
  // The message carries no buffer size: the caller must have room for the length from
  // CB_GETLBTEXTLEN plus the terminating zero copied here.
  std::memcpy(out, t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

LRESULT ComboBoxControl::onGetLbTextLen(int index) const {
  return items_.valid(index) ? static_cast<LRESULT>(items_.at(index).text.size()) : CB_ERR;
}

LRESULT ComboBoxControl::onSelectString(int after, LPCSTR text) {
  int found = items_.findPrefix(after, textArg(text));
  // A failed search leaves the selection and the field as they were.
  if (found == CB_ERR) return CB_ERR;
  select(found, true);
  return found;
}

LRESULT ComboBoxControl::onGetItemData(int index) const { return items_.valid(index) ? items_.at(index).data : CB_ERR; }

LRESULT ComboBoxControl::onSetItemData(int index, LPARAM data) {
  if (!items_.valid(index)) return CB_ERR;
  items_.setData(index, data);
  return TRUE;
}

// For a box 24 high the field is 24 - 2 * (2 + 1) = 18, the same height layoutChildren() gives it.
LRESULT ComboBoxControl::onGetItemHeight(int index) const {
  // -1 asks for the field, any item index for the list's items.
  return index == -1 ? fieldHeight() - 2 * (kEdge + 1) : itemHeight_;
}

LRESULT ComboBoxControl::onShowDropDown(bool show) {
  if (show) {
    dropDown();
  } else {
    // Closing on the program's request sends no CBN_SELENDOK or CBN_SELENDCANCEL, only
    // CBN_CLOSEUP.
    closeUp(Close::Quiet);
  }
  return TRUE;
}

LRESULT ComboBoxControl::onGetDroppedControlRect(RECT* out) const {
  if (!out) return CB_ERR;
  RECT r = boxOnScreen();
  // A box created 200 high reports 200 from its top edge, though its window is only as tall as the
  // field. A created height below that is raised to the window's own.
  r.bottom = r.top + std::max(createdHeight_, static_cast<int>(r.bottom - r.top));
  *out = r;
  return CB_OKAY;
}

LRESULT ComboBoxControl::onLimitText(WPARAM limit) {
  if (edit_) SendMessageA(edit_, EM_LIMITTEXT, limit, 0);
  return TRUE;
}

LRESULT ComboBoxControl::onSetEditSel(LPARAM lParam) {
  if (!edit_) return CB_ERR;
  // Each half is a signed 16-bit position; -1 keeps its meaning.
  auto start = static_cast<WPARAM>(static_cast<LONG_PTR>(static_cast<short>(LOWORD(lParam))));
  // The sign is extended so that 0xFFFF becomes -1: an lParam of 0xFFFF0000 gives 0 and -1, which
  // selects the whole text.
  auto end = static_cast<LPARAM>(static_cast<short>(HIWORD(lParam)));
  SendMessageA(edit_, EM_SETSEL, start, end);
  return TRUE;
}

LRESULT CALLBACK comboBoxWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return controlWindowProc<ComboBoxControl>(hwnd, msg, wParam, lParam, [](HWND h, Window& w, CREATESTRUCTA& cs) {
    // WS_VSCROLL is read here because it is removed from both styles below, and the control has to
    // remember it for its list.
    auto cb = std::make_shared<ComboBoxControl>(h, (static_cast<DWORD>(cs.style) & WS_VSCROLL) != 0);
    // Scroll bars and a border are the list's: the box itself has none, so
    // its client area is the whole window.
    constexpr DWORD kListOnly = WS_VSCROLL | WS_HSCROLL | WS_BORDER;
    // Removed from the window and from the creation data alike, so that later creation messages
    // see the same style as the window has.
    w.style &= ~kListOnly;
    cs.style &= ~static_cast<LONG>(kListOnly);
    return cb;
  });
}

// Neither class asks for window extra bytes: the box keeps its state in the control object. The
// list's class is given a popup surface, as it has to reach beyond the box.
void registerComboBoxClasses(UserState& state) {
  registerSystemClass(state, "ComboBox", comboBoxWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, nullptr, nullptr, 0);
  SystemClassOptions popup;
  popup.surfaceKind = host::SurfaceKind::Popup;
  registerSystemClass(state, kComboListClassName, comboListWindowProc, CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS,
                      nullptr, nullptr, 0, popup);
}

}  // namespace dlr::user

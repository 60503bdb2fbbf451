/*
 * Implements the edit box, single-line and multi-line, on top of a text model that owns the
 * characters, selection and undo. The control keeps what the model lacks: measured character
 * widths, wrapped lines or running widths, scroll offsets, caret and mouse state. A change goes to
 * the model first, then through afterTextChange to refresh the layout and view, and last to the
 * parent as notifications. Those are sent synchronously and may destroy the window, so code that
 * goes on after one must test destroyed_. Multi-line mode scrolls by whole lines, single-line mode
 * by pixels.
 */
#include "controls/edit/EditControl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/ControlProc.h"
#include "controls/PaintHandler.h"
#include "core/Clipboard.h"
#include "core/SystemClasses.h"
#include "core/UserState.h"
#include "dialogs/DialogControls.h"

namespace dlr::user {

namespace {

// Pixels between the client edge and the text.
constexpr int kMarginSingle = 1;
constexpr int kMarginMulti = 2;
constexpr int kWheelLines = 3;
constexpr UINT kDragRepeatMs = 60;
// Holding a scroll bar arrow waits this long after the first step; later steps follow at the
// shorter repeat interval.
constexpr UINT kScrollFirstDelayMs = 400;
constexpr UINT kScrollRepeatMs = 60;

// GetKeyState sets the high bit of its short result while a key is down, which makes the value
// negative.
bool keyHeld(int vk) { return GetKeyState(vk) < 0; }

bool isComboClass(HWND hwnd) {
  char name[32] = {};
  if (!hwnd || GetClassNameA(hwnd, name, sizeof name) <= 0) return false;
  std::string s(name);
  // Setting bit 0x20 lowers ASCII letters ('C', 0x43, becomes 'c', 0x63), so the comparison
  // ignores the case of the class name.
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return static_cast<char>(c | 0x20); });
  return s == "combobox";
}

// The text of a CREATESTRUCT or a message: null and resource ordinals give "".
std::string_view textArg(LPCSTR text) {
  // An ordinal is a small number cast to a pointer; reading it as a string would touch invalid
  // memory.
  if (!text || reinterpret_cast<ULONG_PTR>(text) <= 0xFFFF) return {};
  return std::string_view(text);
}

// Sign extension matters in both uses: a captured drag can go to negative client coordinates, and
// a non-client press carries screen coordinates, which are negative on a monitor left of the
// primary one.
POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

EditControl::EditControl(HWND hwnd, const CREATESTRUCTA& cs)
    : hwnd_(hwnd), model_((static_cast<DWORD>(cs.style) & ES_MULTILINE) != 0) {
  // Decided once from the parent's class at creation. It makes the box pass list keys and the
  // wheel to its parent.
  inCombo_ = isComboClass(cs.hwndParent);
}

EditControl::~EditControl() = default;

// Gives null when there is no user state, no such window, or a control of another type.
std::shared_ptr<EditControl> EditControl::of(HWND hwnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hwnd) : nullptr;
  return w ? std::dynamic_pointer_cast<EditControl>(w->control) : nullptr;
}

DWORD EditControl::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

// ---- Layout ----------------------------------------------------------------

void EditControl::setFont(HFONT font) {
  // Measures each of the 256 byte values once, so layout, hit testing and painting can add up
  // table entries without a device context. All three must use the same widths, or the caret would
  // drift away from the drawn text.
  font_ = font;
  HDC dc = GetDC(hwnd_);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, controlFont(font_));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // At least 1, because visibleLines and pointToPos divide by it.
  lineHeight_ = std::max<int>(1, tm.tmHeight);
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, &ch, 1, &size);
    widths_[static_cast<std::size_t>(c)] = std::max<int>(0, size.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // A caret's height is fixed when it is created, so a new font needs a new caret.
  if (focused_) {
    DestroyCaret();
    CreateCaret(hwnd_, nullptr, 1, lineHeight_);
    ShowCaret(hwnd_);
  }
  relayout();
}

// Gives the rectangle that text is laid out in, in client coordinates. Painting, hit testing and
// caret placement all start from it, so they agree on where the text begins.
RECT EditControl::formatRect() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  RECT r = client;
  if (multiLine()) {
    r.left += kMarginMulti;
    r.right -= kMarginMulti;
    r.top += 1;
  } else {
    r.left += kMarginSingle;
    r.right -= kMarginSingle;
    // One line, in the middle of a box taller than it.
    int h = client.bottom - client.top;
    // A client 30 high with a line of 16 gives top 7 and bottom 23. A box lower than the line
    // starts at 0 and the text runs out at the bottom.
    r.top = h > lineHeight_ ? (h - lineHeight_) / 2 : 0;
    r.bottom = r.top + lineHeight_;
  }
  // A box narrower than its margins gets an empty rectangle, never one with negative width.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int EditControl::viewWidth() const {
  RECT r = formatRect();
  return r.right - r.left;
}

// Counts whole lines only and at least 1: a client 100 high leaves 99 below the top margin, and
// with lines of 16 that is 6.
int EditControl::visibleLines() const {
  if (!multiLine()) return 1;
  RECT r = formatRect();
  return std::max(1, static_cast<int>(r.bottom - r.top) / lineHeight_);
}

// Must run after each change of text, widths or size, since the other methods index lines_ or
// prefix_ with positions from the current text. It fills just the table its mode uses.
void EditControl::relayout() {
  if (multiLine()) {
    lines_ = wrapLines(model_.text(), widths_, viewWidth());
    prefix_.clear();
    // Fewer lines may leave the old top line past the end; this call clamps it, without telling
    // the parent.
    setTopLine(topLine_, false);
  } else {
    prefix_ = prefixWidths(model_.text(), widths_);
  }
}

int EditControl::caretLine() const { return multiLine() ? lineOfPos(lines_, model_.caret()) : 0; }

// Turns a text position into the client point of its left edge, which may lie outside the view
// when the position is scrolled out of it.
POINT EditControl::posToPoint(int pos) const {
  RECT f = formatRect();
  if (!multiLine()) {
    // With a running width of 50, a scroll offset of 20 and a left edge of 1, the point is at x
    // 31.
    int x = prefix_.empty() ? 0 : prefix_[static_cast<std::size_t>(std::clamp(pos, 0, model_.length()))];
    return POINT{f.left + x - scrollX_, f.top};
  }
  int li = lineOfPos(lines_, pos);
  const EditLine& line = lines_[static_cast<std::size_t>(li)];
  // A position in the line break, past the line's own characters, is placed at the end of the
  // line.
  int upto = std::clamp(pos - line.start, 0, line.length);
  int x = textWidth(
      widths_,
      std::string_view(model_.text()).substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(upto)));
  return POINT{f.left + x, f.top + (li - topLine_) * lineHeight_};
}

// The inverse of posToPoint. Points outside the text give the nearest position, which lets a drag
// beyond the edge go on selecting.
int EditControl::pointToPos(POINT pt) const {
  RECT f = formatRect();
  if (!multiLine()) {
    int x = pt.x - f.left + scrollX_;
    // Binary search over the prefix widths for the nearest boundary.
    auto it = std::lower_bound(prefix_.begin(), prefix_.end(), x);
    int i = static_cast<int>(it - prefix_.begin());
    if (i > model_.length()) return model_.length();
    if (i == 0) return 0;
    int left = prefix_[static_cast<std::size_t>(i - 1)];
    int right = prefix_[static_cast<std::size_t>(i)];
    // Picks the nearer side of the character. With widths adding up to 0, 10, 20, x = 13 finds i =
    // 2; 13 - 10 = 3 is less than 11 / 2 = 5, so the result is 1. For x = 16 the distance is 6 and
    // the result is 2.
    return (x - left) < (right - left + 1) / 2 ? i - 1 : i;
  }
  int li = topLine_ + (pt.y - f.top) / lineHeight_;
  // Integer division rounds toward zero, so points above the text need their own formula: 1 pixel
  // above gives the line before the top one, and with lines of 16, 17 pixels above gives the one
  // before that.
  if (pt.y < f.top) li = topLine_ - 1 - (f.top - pt.y - 1) / lineHeight_;
  li = std::clamp(li, 0, static_cast<int>(lines_.size()) - 1);
  const EditLine& line = lines_[static_cast<std::size_t>(li)];
  std::string_view text = std::string_view(model_.text())
                              .substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
  return line.start + posFromX(text, widths_, pt.x - f.left);
}

// All vertical scrolling passes through here. Callers may overshoot: with 40 lines and 6 visible,
// anything above 34 becomes 34. If the top line doesn't change, nothing is drawn and no
// notification is sent.
void EditControl::setTopLine(int line, bool notifyParent) {
  int maxTop = std::max(0, static_cast<int>(lines_.size()) - visibleLines());
  line = std::clamp(line, 0, maxTop);
  if (line == topLine_) return;
  topLine_ = line;
  invalidate();
  paintScrollBar();
  updateCaret();
  // Sent last, because the parent's handler may destroy the window.
  if (notifyParent) notify(EN_VSCROLL);
}

void EditControl::scrollToCaret() {
  if (multiLine()) {
    int li = caretLine();
    int vis = visibleLines();
    if (li < topLine_) {
      setTopLine(li, false);
    } else if (li >= topLine_ + vis) {
      setTopLine(li - vis + 1, false);
    }
    return;
  }
  // Without ES_AUTOHSCROLL the text always starts at the left edge; insert then refuses text wider
  // than the view.
  if (!(style() & ES_AUTOHSCROLL)) {
    scrollX_ = 0;
    return;
  }
  int caretX = prefix_.empty() ? 0 : prefix_[static_cast<std::size_t>(model_.caret())];
  int total = prefix_.empty() ? 0 : prefix_.back();
  int next = scrollToShowCaret(scrollX_, caretX, viewWidth(), total);
  if (next != scrollX_) {
    scrollX_ = next;
    invalidate();
  }
}

void EditControl::updateCaret() {
  // SetCaretPos moves the caret of the whole thread, so a box without the focus could move another
  // window's caret.
  if (!focused_) return;
  POINT p = posToPoint(model_.caret());
  SetCaretPos(p.x, p.y);
}

void EditControl::invalidate() { InvalidateRect(hwnd_, nullptr, FALSE); }

// ---- Changes ---------------------------------------------------------------

void EditControl::notify(WORD code) {
  // SendMessageA returns only after the parent has handled the notice. The handler may change the
  // text or destroy this window, so callers finish their own state first.
  HWND parent = GetParent(hwnd_);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd_)), code),
               reinterpret_cast<LPARAM>(hwnd_));
}

// Sends EN_UPDATE and then EN_CHANGE, and stops between them if the first one destroyed the
// window. Returns false if the window is gone.
bool EditControl::notifyChange() {
  notify(EN_UPDATE);
  if (destroyed_) return false;
  notify(EN_CHANGE);
  if (!destroyed_) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
  return !destroyed_;
}

// The order matters: scrolling needs the new layout, and the caret's place needs the new scroll
// offset. Call it after the model has changed and before notifyChange, so the parent sees a
// finished state.
void EditControl::afterTextChange() {
  relayout();
  scrollToCaret();
  updateCaret();
  invalidate();
  // The scroll bar lies outside the client area, so invalidating the client doesn't redraw it.
  if (multiLine()) paintScrollBar();
}

// For caret and selection moves that leave the text as it is. It forgets the column that Up and
// Down aim for, which is why verticalMove does these steps itself.
void EditControl::selectionChanged() {
  goalX_ = -1;
  scrollToCaret();
  updateCaret();
  invalidate();
}

// The shared path for typing, pasting and EM_REPLACESEL; the text replaces the selection. The user
// flag only decides whether a refusal beeps.
void EditControl::insert(std::string_view text, bool canUndo, bool user) {
  const CharWidths* widths = nullptr;
  int maxWidth = -1;
  // Hands the model a width limit only when the line can't scroll; otherwise null widths and -1
  // mean no limit by width.
  if (!multiLine() && !(style() & ES_AUTOHSCROLL)) {
    widths = &widths_;
    maxWidth = viewWidth();
  }
  EditInsertResult r = model_.replaceSelection(text, canUndo, widths, maxWidth);
  if (r.changed) {
    goalX_ = -1;
    afterTextChange();
  }
  // A limit hit and a change are tested separately, so one call can report both, with EN_MAXTEXT
  // going out before the change notices.
  if (r.limitHit || r.widthHit) {
    if (user) MessageBeep(0);
    notify(EN_MAXTEXT);
    if (destroyed_) return;
  }
  if (r.changed) notifyChange();
}

void EditControl::copy() {
  // The text of a password box never reaches the clipboard.
  if (!model_.hasSelection() || (style() & ES_PASSWORD)) return;
  setClipboardText(std::string(model_.selectedText()));
}

void EditControl::cut() {
  if (readOnly()) return;
  // Copying comes first, because clear removes the selection that copy reads.
  copy();
  clear();
}

void EditControl::clear() {
  // With nothing selected the model reports no change, so the parent hears nothing.
  if (readOnly() || !model_.clearSelection()) return;
  afterTextChange();
  notifyChange();
}

void EditControl::paste() {
  if (readOnly()) return;
  std::string text = clipboardText();
  // An empty clipboard leaves the selection in place; inserting empty text would delete it.
  if (text.empty()) return;
  insert(text, true, true);
}

// ---- Input -----------------------------------------------------------------

bool EditControl::forwardToCombo(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Returns true when the message was sent, whatever the combo box answered; callers then treat
  // the key or wheel as handled.
  if (!inCombo_) return false;
  HWND combo = GetParent(hwnd_);
  if (!combo) return false;
  SendMessageA(combo, msg, wParam, lParam);
  return true;
}

void EditControl::verticalMove(int lines, bool extend) {
  if (!multiLine()) return;
  int li = caretLine();
  // The target x is taken on the first vertical move only; a negative value means that none is
  // stored.
  if (goalX_ < 0) goalX_ = posToPoint(model_.caret()).x - formatRect().left;
  int target = std::clamp(li + lines, 0, static_cast<int>(lines_.size()) - 1);
  const EditLine& line = lines_[static_cast<std::size_t>(target)];
  std::string_view text = std::string_view(model_.text())
                              .substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
  int keep = goalX_;
  model_.moveCaret(line.start + posFromX(text, widths_, goalX_), extend);
  // A move of a page or more shifts the view by the same number of lines, so the caret keeps its
  // height on screen where the ends of the text allow it.
  if (lines >= visibleLines() || -lines >= visibleLines()) setTopLine(topLine_ + lines, true);
  scrollToCaret();
  updateCaret();
  invalidate();
  // Put back at the end, so the target x survives anything the calls above may set off, such as a
  // parent reacting to EN_VSCROLL.
  goalX_ = keep;
}

// Returns true if the key was used. False sends it on to DefWindowProcA in onKeyDown.
bool EditControl::keyDown(int vk) {
  bool shift = keyHeld(VK_SHIFT);
  bool ctrl = keyHeld(VK_CONTROL);
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
      return horizontalKey(vk == VK_LEFT, shift, ctrl);
    case VK_HOME:
    case VK_END:
      return homeOrEndKey(vk == VK_HOME, shift, ctrl);
    case VK_UP:
    case VK_DOWN:
      return upOrDownKey(vk, shift);
    case VK_PRIOR:
    case VK_NEXT:
      return pageKey(vk, shift);
    case VK_F4:
    case VK_RETURN:
    case VK_ESCAPE:
      return comboKey(vk);
    case VK_DELETE:
      return deleteKey(shift, ctrl);
    case VK_INSERT:
      return insertKey(shift, ctrl);
    default:
      return false;
  }
}

bool EditControl::horizontalKey(bool left, bool shift, bool ctrl) {
  const int caret = model_.caret();
  int pos;
  // A plain arrow first collapses a selection to its edge: with 3 to 8 selected, Left goes to 3
  // and Right to 8, wherever the caret was.
  if (model_.hasSelection() && !shift && !ctrl) {
    pos = left ? model_.selStart() : model_.selEnd();
  } else if (ctrl) {
    pos = left ? model_.wordLeft(caret) : model_.wordRight(caret);
  } else {
    pos = left ? model_.prevPos(caret) : model_.nextPos(caret);
  }
  model_.moveCaret(pos, shift);
  selectionChanged();
  return true;
}

// In a multi-line box Home and End stay on the caret's displayed line, wrapped or not; with Ctrl,
// or in a single-line box, they go to the ends of the text.
bool EditControl::homeOrEndKey(bool home, bool shift, bool ctrl) {
  int pos;
  if (!multiLine() || ctrl) {
    pos = home ? 0 : model_.length();
  } else {
    const EditLine& line = lines_[static_cast<std::size_t>(caretLine())];
    pos = home ? line.start : line.start + line.length;
  }
  model_.moveCaret(pos, shift);
  selectionChanged();
  return true;
}

bool EditControl::upOrDownKey(int vk, bool shift) {
  // In a combo box the arrow belongs to the list, so the caret stays where it is.
  if (forwardToCombo(WM_KEYDOWN, static_cast<WPARAM>(vk), 0)) return true;
  // In a single-line box Up acts as Left and Down as Right, with Shift and Ctrl read again on the
  // way through keyDown.
  if (!multiLine()) return keyDown(vk == VK_UP ? VK_LEFT : VK_RIGHT);
  verticalMove(vk == VK_UP ? -1 : 1, shift);
  return true;
}

bool EditControl::pageKey(int vk, bool shift) {
  if (forwardToCombo(WM_KEYDOWN, static_cast<WPARAM>(vk), 0)) return true;
  // A single line has no pages; the key is used up without effect.
  if (!multiLine()) return true;
  verticalMove(vk == VK_PRIOR ? -visibleLines() : visibleLines(), shift);
  return true;
}

// Outside a combo box these keys do nothing, yet they still count as handled and don't reach
// DefWindowProcA. In a multi-line box Enter takes effect later, through WM_CHAR.
bool EditControl::comboKey(int vk) {
  forwardToCombo(WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
  return true;
}

// Shift+Delete cuts. Otherwise a selection is removed first, and only without one does Ctrl choose
// between a word and a single character.
bool EditControl::deleteKey(bool shift, bool ctrl) {
  if (shift) {
    cut();
  } else if (!readOnly()) {
    if (model_.hasSelection()) {
      clear();
    } else if (ctrl) {
      // Ctrl+Delete removes the rest of the word.
      model_.moveCaret(model_.wordRight(model_.caret()), true);
      // At the end of the text the move selects nothing, so clear changes nothing and sends no
      // notice.
      clear();
    } else if (model_.deleteForward()) {
      afterTextChange();
      notifyChange();
    }
  }
  return true;
}

bool EditControl::insertKey(bool shift, bool ctrl) {
  if (ctrl) {
    copy();
  } else if (shift) {
    paste();
  }
  return true;
}

// Handles the command characters first, then the ones that edit. Select all and copy come before
// the read-only test and so work in a read-only box, while cut, paste and undo test for it
// themselves.
void EditControl::charTyped(unsigned char ch) {
  // The characters that Ctrl with a letter, Backspace and Ctrl+Backspace type.
  constexpr unsigned char kCtrlA = 0x01;
  constexpr unsigned char kCtrlC = 0x03;
  constexpr unsigned char kCtrlV = 0x16;
  constexpr unsigned char kCtrlX = 0x18;
  constexpr unsigned char kCtrlZ = 0x1A;
  constexpr unsigned char kBackspace = 0x08;
  constexpr unsigned char kCtrlBackspace = 0x7F;
  switch (ch) {
    case kCtrlA:
      model_.select(0, model_.length());
      selectionChanged();
      return;
    case kCtrlC:
      copy();
      return;
    case kCtrlV:
      paste();
      return;
    case kCtrlX:
      cut();
      return;
    case kCtrlZ:
      if (!readOnly() && model_.undo()) {
        afterTextChange();
        notifyChange();
      }
      return;
    default:
      break;
  }
  if (readOnly()) return;
  // Backspace is handled ahead of the filter for control characters, which would otherwise drop
  // it.
  if (ch == kBackspace) {
    if (model_.deleteBack()) {
      goalX_ = -1;
      afterTextChange();
      notifyChange();
    }
    return;
  }
  if (ch == kCtrlBackspace) {
    // Removes the word before the caret.
    if (!model_.hasSelection()) model_.moveCaret(model_.wordLeft(model_.caret()), true);
    clear();
    return;
  }
  if (ch == '\r' || ch == '\n') {
    // Both Enter characters are stored as a CR LF pair. A single-line box drops them without a
    // beep.
    if (multiLine()) insert("\r\n", true, true);
    return;
  }
  if (ch == '\t' && multiLine()) {
    insert("\t", true, true);
    return;
  }
  // Control characters with no meaning here are dropped, so they never enter the text.
  if (ch < 0x20) return;
  // This tests typed characters only; paste and EM_REPLACESEL go straight to insert.
  if ((style() & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);
    return;
  }
  char c = static_cast<char>(ch);
  insert(std::string_view(&c, 1), true, true);
}

void EditControl::mouseDown(POINT pt, bool doubleClick) {
  if (GetFocus() != hwnd_) {
    SetFocus(hwnd_);
    // SetFocus sends messages to both windows before it returns; a handler may destroy this box or
    // move the focus elsewhere, and then the click must not start a selection.
    if (destroyed_ || GetFocus() != hwnd_) return;
  }
  int pos = pointToPos(pt);
  if (doubleClick) {
    // A double click selects the word under the pointer; holding and dragging from there extends
    // the selection character by character.
    auto [first, last] = model_.wordAt(pos);
    model_.select(first, last);
  } else {
    model_.moveCaret(pos, keyHeld(VK_SHIFT));
  }
  tracking_ = true;
  // Stored for dragTimer, which needs the last pointer position when no further move messages
  // arrive.
  lastMouse_ = pt;
  // The capture keeps moves and the release coming here when the pointer leaves the box.
  SetCapture(hwnd_);
  SetTimer(hwnd_, kDragTimer, kDragRepeatMs, nullptr);
  selectionChanged();
}

void EditControl::mouseMove(POINT pt) {
  lastMouse_ = pt;
  int pos = pointToPos(pt);
  // Most small moves stay within one character; stopping here saves a repaint for each of them.
  if (pos == model_.caret()) return;
  model_.moveCaret(pos, true);
  selectionChanged();
}

// A pointer held still outside the box sends no moves, so this timer repeats the step instead: one
// character or one line for each tick.
void EditControl::dragTimer() {
  if (!tracking_) {
    KillTimer(hwnd_, kDragTimer);
    return;
  }
  // Held past an edge: keep moving that way, so the text scrolls.
  RECT f = formatRect();
  int caret = model_.caret();
  int pos = caret;
  if (multiLine()) {
    if (lastMouse_.y < f.top)
      verticalMove(-1, true);
    else if (lastMouse_.y >= f.bottom)
      verticalMove(1, true);
    return;
  }
  if (lastMouse_.x < f.left)
    pos = model_.prevPos(caret);
  else if (lastMouse_.x >= f.right)
    pos = model_.nextPos(caret);
  if (pos != caret) {
    model_.moveCaret(pos, true);
    selectionChanged();
  }
}

// May be called when no drag is running. The flag is cleared before ReleaseCapture, since that
// call sends WM_CAPTURECHANGED back here at once.
void EditControl::endMouseTracking() {
  if (!tracking_) return;
  tracking_ = false;
  KillTimer(hwnd_, kDragTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
}

// ---- Scroll bar --------------------------------------------------------------

bool EditControl::hasScrollBar() const { return multiLine() && (style() & WS_VSCROLL); }

// The bar sits just right of the client area. With the client's origin at screen x 100, a width of
// 200 and a bar 17 wide, it spans 300 to 317. Hit testing uses these screen coordinates.
RECT EditControl::scrollBarOnScreen() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  int width = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{origin.x + client.right, origin.y, origin.x + client.right + width, origin.y + client.bottom};
}

// Gives the same rectangle measured from the window's corner, as a window DC needs it: with the
// window's left edge at 98, screen x 300 becomes 202.
RECT EditControl::scrollBarInWindow() const {
  RECT bar = scrollBarOnScreen();
  RECT window{};
  GetWindowRect(hwnd_, &window);
  OffsetRect(&bar, -window.left, -window.top);
  return bar;
}

ScrollRange EditControl::scrollRange() const {
  ScrollRange r;
  r.min = 0;
  // The maximum is the last line's index, so 40 lines give 39; the page size then keeps the last
  // page full.
  r.max = std::max(0, static_cast<int>(lines_.size()) - 1);
  r.page = visibleLines();
  r.pos = topLine_;
  return r;
}

void EditControl::paintScrollBar() {
  if (!hasScrollBar()) return;
  // A client DC would clip the bar away, because it lies in the non-client area.
  HDC dc = GetWindowDC(hwnd_);
  if (!dc) return;
  RECT bar = scrollBarInWindow();
  drawScrollBar(dc, bar, scrollRange(), IsWindowEnabled(hwnd_) != FALSE,
                sbTracking_ && sbOver_ ? sbPart_ : ScrollPart::None);
  ReleaseDC(hwnd_, dc);
}

void EditControl::paintNonClient() {
  HDC dc = GetWindowDC(hwnd_);
  if (!dc) return;
  RECT window{};
  GetWindowRect(hwnd_, &window);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  if (style() & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Shrinks the rectangle past the flat border, so a sunken edge is drawn inside it and not over
    // it.
    InflateRect(&r, -1, -1);
  }
  if (GetWindowLongA(hwnd_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  ReleaseDC(hwnd_, dc);
  paintScrollBar();
}

// Performs one arrow or page step for the pressed part and reports it to the parent. Parts with a
// negative request code do nothing.
void EditControl::scrollBarAct() {
  const int request = scrollRequestOf(sbPart_);
  if (request < 0) return;
  setTopLine(scrollPosAfter(scrollRange(), request, 0), true);
}

void EditControl::scrollBarDown(POINT screenPt) {
  RECT bar = scrollBarOnScreen();
  ScrollRange range = scrollRange();
  // A disabled box, or a text that fits, ignores the press, so no capture is taken.
  if (!IsWindowEnabled(hwnd_) || !range.scrollable()) return;
  ScrollBarGeometry g = scrollBarGeometry(bar, range, 8);
  sbPart_ = scrollBarHit(g, screenPt);
  if (sbPart_ == ScrollPart::None) return;
  sbTracking_ = true;
  sbOver_ = true;
  // Remembers how far down the thumb it was grabbed, so scrollBarMove can keep that point under
  // the pointer.
  sbGrab_ = screenPt.y - g.thumb.top;
  SetCapture(hwnd_);
  if (sbPart_ != ScrollPart::Thumb) {
    scrollBarAct();
    // The step sends EN_VSCROLL, whose handler may destroy the window; a timer must not be started
    // for it then.
    if (destroyed_) return;
    SetTimer(hwnd_, kScrollTimer, kScrollFirstDelayMs, nullptr);
  }
  paintScrollBar();
}

void EditControl::scrollBarMove(POINT screenPt) {
  RECT bar = scrollBarOnScreen();
  ScrollRange range = scrollRange();
  ScrollBarGeometry g = scrollBarGeometry(bar, range, 8);
  if (sbPart_ == ScrollPart::Thumb) {
    setTopLine(scrollPosFromThumb(g, range, screenPt.y - sbGrab_), true);
    return;
  }
  // Leaving the pressed part shows it released and pauses the timer's steps; coming back resumes
  // them, until the button goes up.
  bool over = scrollBarHit(g, screenPt) == sbPart_;
  if (over != sbOver_) {
    sbOver_ = over;
    paintScrollBar();
  }
}

void EditControl::scrollBarUp() {
  if (!sbTracking_) return;
  // Cleared before the capture is released, so the WM_CAPTURECHANGED that follows finds nothing
  // left to undo.
  sbTracking_ = false;
  sbPart_ = ScrollPart::None;
  KillTimer(hwnd_, kScrollTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
  paintScrollBar();
}

// ---- Painting ----------------------------------------------------------------

void EditControl::paintLine(HDC dc, std::string_view text, int textStart, int x, int y, const RECT& clip) {
  // The selection shows while the box has the focus (or keeps it anyway).
  bool showSel = model_.hasSelection() && (focused_ || (style() & ES_NOHIDESEL));
  // Translates the selection into this piece and cuts it to fit. With 5 to 12 selected and a
  // 10-character piece starting at 8, the marked part runs from 0 to 4.
  int selA = showSel ? std::clamp(model_.selStart() - textStart, 0, static_cast<int>(text.size())) : 0;
  int selB = showSel ? std::clamp(model_.selEnd() - textStart, 0, static_cast<int>(text.size())) : 0;
  COLORREF normal = GetTextColor(dc);
  auto run = [&](int from, int to, bool selected) {
    if (to <= from) return;
    std::string_view piece = text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    int left = x + textWidth(widths_, text.substr(0, static_cast<std::size_t>(from)));
    int width = textWidth(widths_, piece);
    // Skips runs that lie wholly outside the view, sparing the drawing calls.
    if (left > clip.right || left + width < clip.left) return;
    if (selected) {
      RECT r{left, y, left + width, y + lineHeight_};
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, normal);
    }
    TextOutA(dc, left, y, piece.data(), static_cast<int>(piece.size()));
  };
  // Draws before, inside and after the selection. Without one, both bounds are 0, so the first two
  // runs are empty and the last draws everything.
  run(0, selA, false);
  run(selA, selB, true);
  run(selB, static_cast<int>(text.size()), false);
  SetTextColor(dc, normal);
}

void EditControl::paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  bool enabled = IsWindowEnabled(hwnd_) != FALSE;
  // A read-only or disabled box asks for the colours of a static text.
  HBRUSH brush = (!enabled || readOnly()) ? parentColorBrush(hwnd_, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE)
                                          : parentColorBrush(hwnd_, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
  FillRect(dc, &client, brush);
  // Set after the parent has been asked for its colours, so grey text wins over the parent's
  // choice.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldFont = SelectObject(dc, controlFont(font_));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT f = formatRect();
  int saved = SaveDC(dc);
  IntersectClipRect(dc, f.left, multiLine() ? f.top : client.top, f.right, multiLine() ? f.bottom : client.bottom);
  std::string_view text = model_.text();
  if (!multiLine()) {
    // Only the characters in view are drawn.
    int first = static_cast<int>(std::upper_bound(prefix_.begin(), prefix_.end(), scrollX_) - prefix_.begin()) - 1;
    // With running widths 0, 10, 20, 30, 40, an offset of 15 and a view 12 wide, first is 1 and
    // last is 3: the two characters that cover 15 to 27, with the first one partly cut.
    first = std::clamp(first, 0, model_.length());
    int last = static_cast<int>(std::lower_bound(prefix_.begin(), prefix_.end(), scrollX_ + viewWidth() + 1) -
                                prefix_.begin());
    last = std::clamp(last, first, model_.length());
    std::string_view piece = text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
    // The first character may start left of the view, and the clip region cuts off its hidden
    // part.
    paintLine(dc, piece, first, f.left + prefix_[static_cast<std::size_t>(first)] - scrollX_, f.top, f);
  } else {
    int vis = visibleLines() + 1;  // a partly shown line at the bottom too
    for (int k = 0; k < vis; ++k) {
      int li = topLine_ + k;
      if (li >= static_cast<int>(lines_.size())) break;
      const EditLine& line = lines_[static_cast<std::size_t>(li)];
      std::string_view piece = text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length));
      paintLine(dc, piece, line.start, f.left, f.top + k * lineHeight_, f);
    }
  }
  RestoreDC(dc, saved);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// ---- Messages ------------------------------------------------------------------

// A table, one case per message and one handler call per case: long because
// the box answers many messages, clearer whole.
LRESULT EditControl::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_NCDESTROY:
      return onNcDestroy(wParam, lParam);
    case WM_GETDLGCODE:
      return onGetDlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFONT:
      return onSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT:
      return onSetText(wParam, lParam);
    case WM_GETTEXT:
      return onGetText(static_cast<std::size_t>(wParam), reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
      return model_.length();
    case WM_SIZE:
      return onSize();
    case WM_ENABLE:
      return onEnable();
    case WM_ERASEBKGND:
      // Claims the background as erased. Painting fills the whole client area anyway, and erasing
      // first would make it flicker.
      return 1;
    case WM_PAINT:
      return onPaint();
    case WM_NCPAINT:
      return onNcPaint();
    case WM_SETCURSOR:
      return onSetCursor(wParam, lParam);
    case WM_SETFOCUS:
      return onSetFocus();
    case WM_KILLFOCUS:
      return onKillFocus();
    case WM_KEYDOWN:
      return onKeyDown(wParam, lParam);
    case WM_SYSKEYDOWN:
      return onSysKeyDown(wParam, lParam);
    case WM_CHAR:
      return onChar(wParam);
    case WM_LBUTTONDOWN:
      return onLButtonDown(pointOf(lParam), false);
    case WM_LBUTTONDBLCLK:
      return onLButtonDown(pointOf(lParam), true);
    case WM_MOUSEMOVE:
      return onMouseMove(pointOf(lParam));
    case WM_LBUTTONUP:
      return onLButtonUp();
    case WM_CAPTURECHANGED:
      return onCaptureChanged(reinterpret_cast<HWND>(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      return onNcLButtonDown(msg, wParam, lParam);
    case WM_TIMER:
      return onTimer(wParam, lParam);
    case WM_MOUSEWHEEL:
      return onMouseWheel(wParam, lParam);
    case WM_VSCROLL:
      return onVScroll(wParam);
    case WM_CUT:
      return onClipboardCommand(&EditControl::cut);
    case WM_COPY:
      return onClipboardCommand(&EditControl::copy);
    case WM_PASTE:
      return onClipboardCommand(&EditControl::paste);
    case WM_CLEAR:
      return onClipboardCommand(&EditControl::clear);
    case WM_UNDO:
    case EM_UNDO:
      return onUndo();
    case EM_CANUNDO:
      return model_.canUndo() ? TRUE : FALSE;
    case EM_GETSEL:
      return onGetSel(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
    case EM_SETSEL:
      return onSetSel(wParam, lParam);
    case EM_REPLACESEL:
      return onReplaceSel(wParam != 0, reinterpret_cast<LPCSTR>(lParam));
    case EM_LIMITTEXT:
      return onLimitText(wParam);
    case EM_GETLIMITTEXT:
      return model_.limit();
    case EM_SETREADONLY:
      return onSetReadOnly(wParam != 0);
    case EM_GETMODIFY:
      return model_.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      return onSetModify(wParam != 0);
    case EM_SCROLLCARET:
      return onScrollCaret();
    case EM_GETRECT:
      return onGetRect(reinterpret_cast<RECT*>(lParam));
    case EM_GETLINECOUNT:
      return multiLine() ? static_cast<LRESULT>(lines_.size()) : 1;
    case EM_GETFIRSTVISIBLELINE:
      return onGetFirstVisibleLine();
    case EM_LINEINDEX:
      return onLineIndex(static_cast<int>(wParam));
    case EM_LINEFROMCHAR:
      return onLineFromChar(static_cast<int>(wParam));
    case EM_LINELENGTH:
      return onLineLength(static_cast<int>(wParam));
    case EM_GETLINE:
      return onGetLine(static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
    case EM_LINESCROLL:
      return onLineScroll(static_cast<int>(lParam));
    case EM_SCROLL:
      return onScroll(static_cast<int>(wParam));
    default:
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

LRESULT EditControl::onCreate(const CREATESTRUCTA* cs) {
  // The font comes first, even a null one, because laying out the text needs the widths and the
  // line height. The initial text is set without any notice to the parent.
  setFont(nullptr);
  if (cs) model_.setText(textArg(cs->lpszName));
  relayout();
  return 0;
}

LRESULT EditControl::onNcDestroy(WPARAM wParam, LPARAM lParam) {
  // Set before the rest, so a method still waiting on a notification sees on its return that the
  // window is gone.
  destroyed_ = true;
  endMouseTracking();
  KillTimer(hwnd_, kScrollTimer);
  UserState* us = currentUser();
  if (Window* w = us ? us->window(hwnd_) : nullptr) w->control.reset();
  return DefWindowProcA(hwnd_, WM_NCDESTROY, wParam, lParam);
}

LRESULT EditControl::onGetDlgCode(const MSG* m) const {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line box takes every key, except those that leave it in a
  // dialog: Tab, Esc, Enter without ES_WANTRETURN and Alt's mnemonics.
  if (multiLine()) code |= DLGC_WANTALLKEYS;
  // Without a message the dialog asks in general, and a multi-line box wants every key. With one,
  // the answer is narrowed for that message.
  if (m && multiLine()) {
    const bool key = m->message == WM_KEYDOWN || m->message == WM_CHAR;
    const bool leaves = m->message == WM_KEYDOWN && (m->wParam == VK_TAB || m->wParam == VK_ESCAPE ||
                                                     (m->wParam == VK_RETURN && !(style() & ES_WANTRETURN)));
    if (!key || leaves) code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
  }
  if (m && m->message == WM_KEYDOWN) {
    // Enter and Esc close an open drop-down list instead of the dialog.
    if (inCombo_ && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE) && GetParent(hwnd_) &&
        SendMessageA(GetParent(hwnd_), CB_GETDROPPEDSTATE, 0, 0)) {
      // Makes the dialog deliver the key here; comboKey then passes it to the combo box.
      code |= DLGC_WANTMESSAGE;
    }
  }
  return code;
}

LRESULT EditControl::onSetFont(HFONT font, bool redraw) {
  setFont(font);
  if (redraw) invalidate();
  return 0;
}

LRESULT EditControl::onSetText(WPARAM wParam, LPARAM lParam) {
  // Lets the system store the window's own text too, alongside the model's copy.
  DefWindowProcA(hwnd_, WM_SETTEXT, wParam, lParam);
  model_.setText(textArg(reinterpret_cast<LPCSTR>(lParam)));
  scrollX_ = 0;
  topLine_ = 0;
  goalX_ = -1;
  afterTextChange();
  // A single-line box reports every text set, changed or not, before
  // the call returns; a multi-line box reports none.
  if (!multiLine()) notifyChange();
  return TRUE;
}

LRESULT EditControl::onGetText(std::size_t room, char* out) const {
  if (room == 0 || out == nullptr) return 0;
  // The room includes the terminating null: 5 bytes for a text of 7 characters copy 4 and return
  // 4.
  std::size_t n = std::min<std::size_t>(model_.text().size(), room - 1);
  std::memcpy(out, model_.text().data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT EditControl::onSize() {
  // A new width wraps the lines differently, so the caret's line may move and has to be brought
  // back into view.
  relayout();
  scrollToCaret();
  updateCaret();
  invalidate();
  return 0;
}

LRESULT EditControl::onEnable() {
  invalidate();
  paintScrollBar();
  return 0;
}

LRESULT EditControl::onPaint() {
  return paintThrough(hwnd_, [this](HDC dc) { paint(dc); });
}

LRESULT EditControl::onNcPaint() {
  paintNonClient();
  return 0;
}

LRESULT EditControl::onSetCursor(WPARAM wParam, LPARAM lParam) {
  // Only the client area gets the I-beam; over the scroll bar and borders DefWindowProcA chooses
  // the cursor.
  if (reinterpret_cast<HWND>(wParam) == hwnd_ && LOWORD(lParam) == HTCLIENT) {
    SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
    return TRUE;
  }
  return DefWindowProcA(hwnd_, WM_SETCURSOR, wParam, lParam);
}

LRESULT EditControl::onSetFocus() {
  focused_ = true;
  // The caret must exist before it can be placed, and it is created hidden, so it first appears in
  // the right spot.
  CreateCaret(hwnd_, nullptr, 1, lineHeight_);
  updateCaret();
  ShowCaret(hwnd_);
  // The selection is drawn according to focus, so gaining the focus needs a repaint.
  invalidate();
  notify(EN_SETFOCUS);
  return 0;
}

LRESULT EditControl::onKillFocus() {
  focused_ = false;
  // Losing the focus in the middle of a drag ends the drag, or the selection would go on following
  // the pointer.
  endMouseTracking();
  HideCaret(hwnd_);
  DestroyCaret();
  invalidate();
  notify(EN_KILLFOCUS);
  return 0;
}

LRESULT EditControl::onKeyDown(WPARAM wParam, LPARAM lParam) {
  if (keyDown(static_cast<int>(wParam))) return 0;
  return DefWindowProcA(hwnd_, WM_KEYDOWN, wParam, lParam);
}

LRESULT EditControl::onSysKeyDown(WPARAM wParam, LPARAM lParam) {
  // Alt+Up and Alt+Down open and close a combo box's list.
  if (inCombo_ && (wParam == VK_DOWN || wParam == VK_UP)) {
    forwardToCombo(WM_SYSKEYDOWN, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd_, WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT EditControl::onChar(WPARAM wParam) {
  charTyped(static_cast<unsigned char>(wParam & 0xFF));
  return 0;
}

LRESULT EditControl::onLButtonDown(POINT pt, bool doubleClick) {
  mouseDown(pt, doubleClick);
  return 0;
}

LRESULT EditControl::onMouseMove(POINT pt) {
  if (sbTracking_) {
    // Captured moves arrive in client coordinates, while the scroll bar is measured in screen
    // coordinates.
    ClientToScreen(hwnd_, &pt);
    scrollBarMove(pt);
  } else if (tracking_) {
    mouseMove(pt);
  }
  return 0;
}

LRESULT EditControl::onLButtonUp() {
  if (sbTracking_) scrollBarUp();
  endMouseTracking();
  return 0;
}

LRESULT EditControl::onCaptureChanged(HWND newCapture) {
  if (newCapture == hwnd_) return 0;
  // The capture is already gone here, so the state is cleared without releasing it; calling
  // ReleaseCapture could take it from its new owner.
  tracking_ = false;
  KillTimer(hwnd_, kDragTimer);
  if (sbTracking_) {
    sbTracking_ = false;
    sbPart_ = ScrollPart::None;
    KillTimer(hwnd_, kScrollTimer);
    paintScrollBar();
  }
  return 0;
}

LRESULT EditControl::onNcLButtonDown(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(wParam) != 7 /* HTVSCROLL */ || !hasScrollBar())
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
  if (GetFocus() != hwnd_) SetFocus(hwnd_);
  // The focus change may have destroyed the window before the press is handled.
  if (destroyed_) return 0;
  // Non-client messages carry screen coordinates, which is what scrollBarDown expects.
  scrollBarDown(pointOf(lParam));
  return 0;
}

LRESULT EditControl::onTimer(WPARAM wParam, LPARAM lParam) {
  if (wParam == kDragTimer) {
    dragTimer();
    return 0;
  }
  if (wParam != kScrollTimer) return DefWindowProcA(hwnd_, WM_TIMER, wParam, lParam);
  // A tick may already be queued when tracking ends; it stops the timer and doesn't scroll.
  if (!sbTracking_) {
    KillTimer(hwnd_, kScrollTimer);
    return 0;
  }
  // The same id replaces the running timer, so the long first delay gives way to the short repeat.
  SetTimer(hwnd_, kScrollTimer, kScrollRepeatMs, nullptr);
  POINT pt{};
  GetCursorPos(&pt);
  // Refreshes sbOver_ from the pointer's present place before deciding whether to step again.
  scrollBarMove(pt);
  if (sbOver_) scrollBarAct();
  return 0;
}

LRESULT EditControl::onMouseWheel(WPARAM wParam, LPARAM lParam) {
  // A combo box's field lets its box scroll the list or the selection.
  if (forwardToCombo(WM_MOUSEWHEEL, wParam, lParam)) return 0;
  // A single line has nothing to scroll, yet keeps the wheel from its parent.
  if (!multiLine()) return 0;
  int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
  // A delta of -240 is two notches toward the user and moves the view down six lines, within the
  // limits setTopLine keeps.
  setTopLine(topLine_ - notches * kWheelLines, true);
  return 0;
}

LRESULT EditControl::onVScroll(WPARAM wParam) {
  // The low word holds the scroll request and the high word the thumb position that goes with it.
  if (multiLine()) setTopLine(scrollPosAfter(scrollRange(), LOWORD(wParam), HIWORD(wParam)), true);
  return 0;
}

// Lets the clipboard messages run the same methods as the keys, read-only and password tests
// included.
LRESULT EditControl::onClipboardCommand(void (EditControl::*command)()) {
  (this->*command)();
  return 0;
}

LRESULT EditControl::onUndo() {
  if (!model_.undo()) return FALSE;
  afterTextChange();
  notifyChange();
  return TRUE;
}

LRESULT EditControl::onGetSel(DWORD* startOut, DWORD* endOut) const {
  auto start = static_cast<DWORD>(model_.selStart());
  auto end = static_cast<DWORD>(model_.selEnd());
  if (startOut) *startOut = start;
  if (endOut) *endOut = end;
  // The packed result has 16 bits for each end, so a position above 65535 gives -1; the pointers,
  // when given, still receive the full values.
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELRESULT(start, end);
}

LRESULT EditControl::onSetSel(WPARAM wParam, LPARAM lParam) {
  model_.setSelFromMessage(wParam, lParam);
  selectionChanged();
  return 0;
}

LRESULT EditControl::onReplaceSel(bool canUndo, LPCSTR text) {
  // Not counted as user input: text that doesn't fit raises EN_MAXTEXT but makes no beep.
  insert(textArg(text), canUndo, false);
  return 0;
}

LRESULT EditControl::onLimitText(WPARAM limit) {
  // Limited before the conversion to int, because a huge WPARAM such as 0xFFFFFFFF could otherwise
  // turn negative.
  model_.setLimit(static_cast<int>(std::min<WPARAM>(limit, EditModel::kMaxLimit)));
  return 0;
}

LRESULT EditControl::onSetReadOnly(bool readOnly) {
  DWORD s = style();
  SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>(readOnly ? (s | ES_READONLY) : (s & ~ES_READONLY)));
  // A read-only box asks its parent for other colours, so it has to be painted again.
  invalidate();
  return TRUE;
}

LRESULT EditControl::onSetModify(bool modified) {
  model_.setModified(modified);
  return 0;
}

LRESULT EditControl::onScrollCaret() {
  scrollToCaret();
  updateCaret();
  return TRUE;
}

LRESULT EditControl::onGetRect(RECT* out) const {
  if (out) *out = formatRect();
  return 0;
}

LRESULT EditControl::onGetFirstVisibleLine() const {
  if (multiLine()) return topLine_;
  // For a single line the answer is the first character in view: widths of 0, 10, 20 with an
  // offset of 10 give 1.
  int first = static_cast<int>(std::upper_bound(prefix_.begin(), prefix_.end(), scrollX_) - prefix_.begin()) - 1;
  return std::clamp(first, 0, model_.length());
}

LRESULT EditControl::onLineIndex(int line) const {
  if (!multiLine()) return line <= 0 ? 0 : -1;
  // Line -1 stands for the line that holds the caret; other lines outside the text give -1.
  if (line == -1) line = caretLine();
  if (line < 0 || line >= static_cast<int>(lines_.size())) return -1;
  return lines_[static_cast<std::size_t>(line)].start;
}

LRESULT EditControl::onLineFromChar(int pos) const {
  if (!multiLine()) return 0;
  if (pos == -1) pos = model_.caret();
  return lineOfPos(lines_, std::clamp(pos, 0, model_.length()));
}

LRESULT EditControl::onLineLength(int pos) const {
  // Position -1 asks for the unselected characters: a text of 10 with 3 selected gives 7.
  if (!multiLine()) return pos == -1 ? model_.length() - (model_.selEnd() - model_.selStart()) : model_.length();
  if (pos == -1) {
    // The unselected characters of the lines the selection touches.
    const EditLine& a = lines_[static_cast<std::size_t>(lineOfPos(lines_, model_.selStart()))];
    const EditLine& b = lines_[static_cast<std::size_t>(lineOfPos(lines_, model_.selEnd()))];
    // With 14 to 35 selected, a first line starting at 10 and a last line from 30 with length 12,
    // the sum is 4 + 7 = 11. The lower bound of 0 covers a selection that ends in a line break.
    return std::max(0, model_.selStart() - a.start) + std::max(0, b.start + b.length - model_.selEnd());
  }
  return lines_[static_cast<std::size_t>(lineOfPos(lines_, std::clamp(pos, 0, model_.length())))].length;
}

LRESULT EditControl::onGetLine(int index, char* out) const {
  if (!out) return 0;
  WORD room = 0;
  // The caller puts the buffer's size in its first word. It must be read before the copy
  // overwrites it, and memcpy works for a buffer at an odd address too.
  std::memcpy(&room, out, sizeof room);
  std::string_view text = model_.text();
  std::string_view line = text;
  if (multiLine()) {
    if (index < 0 || index >= static_cast<int>(lines_.size())) return 0;
    const EditLine& l = lines_[static_cast<std::size_t>(index)];
    line = text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length));
  }
  std::size_t n = std::min<std::size_t>(line.size(), room);
  std::memcpy(out, line.data(), n);  // not terminated, as the real call
  return static_cast<LRESULT>(n);
}

LRESULT EditControl::onLineScroll(int lines) {
  if (!multiLine()) return FALSE;
  // Moves by a relative number of lines, and a negative one scrolls up; the message's horizontal
  // amount isn't passed in.
  setTopLine(topLine_ + lines, true);
  return TRUE;
}

LRESULT EditControl::onScroll(int action) {
  if (!multiLine()) return FALSE;
  setTopLine(scrollPosAfter(scrollRange(), action, 0), true);
  return TRUE;
}

LRESULT CALLBACK editWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return controlWindowProc<EditControl>(hwnd, msg, wParam, lParam, [](HWND h, Window& w, CREATESTRUCTA& cs) {
    if (static_cast<DWORD>(cs.style) & WS_BORDER) {
      // In a dialog of the 3-D look a bordered box gets the sunken client
      // edge instead of the flat border. (The window's own style has no
      // WS_VISIBLE yet.)
      w.style &= ~static_cast<DWORD>(WS_BORDER);
      w.exStyle |= WS_EX_CLIENTEDGE;
      // The window record and the creation data are changed alike, so both describe the same
      // border. paintNonClient then draws the sunken edge and no flat frame.
      cs.style &= ~static_cast<LONG>(WS_BORDER);
      cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return std::make_shared<EditControl>(h, cs);
  });
}

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it a double click would
// never select a word.
ATOM registerEditClass(UserState& state) {
  // The cursor is set per message (WM_SETCURSOR): the I-beam over the text.
  return registerSystemClass(state, "Edit", editWindowProc, CS_DBLCLKS | CS_GLOBALCLASS, nullptr, nullptr, 0);
}

}  // namespace dlr::user

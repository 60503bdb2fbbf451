/*
 * Shows a menu in a popup window of its own and runs a modal loop until an item is chosen or the
 * menu ends. A MenuTracker notifies the owner, copies the items, opens the window and takes the
 * capture; its filter then consumes key and pointer messages, which move the highlight or record
 * the choice in the outcome. The public calls and the system menu turn that outcome into a command
 * for the owner. Messages sent to the owner can destroy windows or end the menu, so the state is
 * checked again after them.
 */
#include "menus/PopupMenu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "core/CreateWindow.h"
#include "core/Internal.h"
#include "core/Modal.h"
#include "core/SystemClasses.h"
#include "core/UserState.h"
#include "core/tree/Metrics.h"
#include "dialogs/DialogRules.h"
#include "menus/Menu.h"
#include "menus/PopupMenuLayout.h"
#include "nonclient/Caption.h"

namespace dlr::user {

namespace {

constexpr int kMenuFontPoints = 8;

int currentDpi() {
  // Without a host the dpi falls back to 96, the usual Windows base value.
  host::Host* host = currentHost();
  return host ? host->dpi() : 96;
}

// The right and bottom edges are outside, so a point on the edge shared by two items belongs to
// the lower one only.
bool inRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool isKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// Covers the non-client messages too, since the pointer may be over a window's frame.
bool isPointerMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// The caller owns the font; for the tracker, releaseFonts() deletes it.
HFONT createMenuFont(bool bold) {
  LOGFONTA lf{};
  lf.lfHeight = fontHeightForPoints(kMenuFontPoints, currentDpi());
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  return CreateFontIndirectA(&lf);
}

// Declared early because open() registers it, while its body needs the complete MenuTracker.
LRESULT CALLBACK popupMenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A copy of one menu entry, taken when the popup opens, so that painting and hit testing do not
// depend on later changes to the menu. measure() fills in the rectangle.
struct Item {
  UINT flags = 0;
  UINT id = 0;
  MenuText text;
  RECT rect{};  // client coordinates
};

// measure() replaces each of these for the current dpi; the defaults stand only if place() gets no
// device context.
struct MenuMetrics {
  int border = 3;        // raised edge and one pixel of menu colour
  int checkColumn = 17;  // room for a check mark left of the text
  int accelGap = 12;     // least space between a label and its accelerator
  int rightMargin = 16;
  int separator = 9;
  int itemHeight = 17;
};

// One tracker serves one popup. Its window holds a shared reference in its control slot from
// open() until WM_NCDESTROY, and trackPopup() holds another while run() is working, so destroying
// the window in the middle of the loop does not destroy the tracker.
class MenuTracker : public ControlState, public std::enable_shared_from_this<MenuTracker> {
 public:
  explicit MenuTracker(const PopupRequest& request) : request_(request) {}
  ~MenuTracker() override { releaseFonts(); }

  // Null for a window that is gone or whose control is of another type.
  static std::shared_ptr<MenuTracker> of(HWND hwnd) {
    UserState* us = currentUser();
    Window* w = us ? us->window(hwnd) : nullptr;
    return w ? std::dynamic_pointer_cast<MenuTracker>(w->control) : nullptr;
  }

  PopupOutcome run();
  // An item's rectangle on the screen while the menu is open.
  bool itemRect(HMENU menu, UINT position, RECT& out) const;
  LRESULT handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  // ---- Message handlers ----
  LRESULT onPaint(HWND hwnd);
  LRESULT onCancelMode(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT onCaptureChanged(HWND hwnd, HWND newCapture);
  LRESULT onNcDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam);
  bool notifying() const { return (request_.flags & TPM_NONOTIFY) == 0; }
  bool snapshot();
  bool open();
  bool place();
  void close();
  void enterMenuMode();
  void reopen();
  void menuModeKey(UINT vk, bool repeat);
  void measure(HDC dc, SIZE& size);
  void paint(HDC dc);
  void paintItem(HDC dc, const Item& item, bool highlighted);
  bool filter(MSG& msg);
  void key(UINT vk, LPARAM lParam);
  void character(char ch);
  void pointer(const MSG& msg);
  int itemAt(POINT screen) const;
  bool selectable(int index) const;
  void setHighlight(int index, bool byMouse);
  void choose(int index, bool byMouse, POINT at);
  // Only sets the flag: the loop notices it at its next check, and run() then does the clean-up.
  void cancel() { done_ = true; }
  void releaseFonts();
  std::vector<MenuEntryInfo> entries() const;

  PopupRequest request_;
  PopupOutcome outcome_;
  std::vector<Item> items_;
  MenuMetrics metrics_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HFONT boldFont_ = nullptr;
  // Index into items_, or -1 for none.
  int highlight_ = -1;
  bool done_ = false;
  // Esc on a system menu from the keyboard hides the popup and leaves the
  // window in menu mode: the loop keeps every key until a second Esc.
  bool menuMode_ = false;
  // Set while enterMenuMode() hides the window, so that the capture lost by hiding does not count
  // as the end of the menu.
  bool hiding_ = false;
  // Where the pointer was last seen, in screen coordinates, to tell a real move from a repeated
  // position.
  POINT lastPointer_{0, 0};
};

// Called by run() and by the destructor; clearing the handles makes the second call do nothing.
void MenuTracker::releaseFonts() {
  if (font_) DeleteObject(font_);
  if (boldFont_) DeleteObject(boldFont_);
  font_ = boldFont_ = nullptr;
}

// Reads the menu by position until there is no further item. False means there is nothing to show.
bool MenuTracker::snapshot() {
  items_.clear();
  for (UINT i = 0;; ++i) {
    const MenuItem* entry = findMenuItem(request_.menu, i, MF_BYPOSITION);
    if (entry == nullptr) break;
    Item item;
    item.flags = entry->flags;
    // A submenu item stands for its position, as WM_MENUSELECT reports it.
    item.id = (entry->flags & MF_POPUP) ? i : static_cast<UINT>(entry->id);
    if (!(entry->flags & MF_SEPARATOR)) item.text = splitMenuText(entry->text);
    items_.push_back(std::move(item));
  }
  return !items_.empty();
}

// Reduces the items to what keyboard navigation needs. There is one entry for each item in the
// same order, so an index found in this list is also an index into items_.
std::vector<MenuEntryInfo> MenuTracker::entries() const {
  std::vector<MenuEntryInfo> out;
  out.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    out.push_back(MenuEntryInfo{selectable(static_cast<int>(i)), mnemonicOf(items_[i].text.label)});
  }
  return out;
}

// The gate for highlighting and choosing. Any index is accepted, and -1 gives false, so callers
// need not check the range.
bool MenuTracker::selectable(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  // Submenus do not open from here: there is nothing to choose in them.
  return !(items_[static_cast<std::size_t>(index)].flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP));
}

// Computes the window size and each item's rectangle from the text widths. The fonts must exist by
// now, and the window must be sized to the result for the rectangles to fit.
void MenuTracker::measure(HDC dc, SIZE& size) {
  const int dpi = currentDpi();
  auto s = [dpi](int v) { return scaleForDpi(v, dpi); };
  metrics_.border = 2 + s(1);
  metrics_.checkColumn = s(17);
  metrics_.accelGap = s(12);
  metrics_.rightMargin = s(16);
  metrics_.separator = s(9);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The taller of the font with its padding and the system's menu height less a little, so a large
  // font is not cut.
  metrics_.itemHeight = std::max<int>(tm.tmHeight + s(5), GetSystemMetrics(SM_CYMENU) - s(2));
  int labelWidth = 0;
  int accelWidth = 0;
  for (const Item& item : items_) {
    if (item.flags & MF_SEPARATOR) continue;
    // The default item is drawn bold, so it is measured bold; the plain width could be too narrow
    // for it.
    SelectObject(dc, (item.flags & MF_DEFAULT) && boldFont_ ? boldFont_ : font_);
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, item.text.label.c_str(), static_cast<int>(item.text.label.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    labelWidth = std::max<int>(labelWidth, r.right - r.left);
    if (!item.text.accelerator.empty()) {
      RECT a{0, 0, 0, 0};
      DrawTextA(dc, item.text.accelerator.c_str(), static_cast<int>(item.text.accelerator.size()), &a,
                DT_CALCRECT | DT_SINGLELINE);
      accelWidth = std::max<int>(accelWidth, a.right - a.left);
    }
  }
  SelectObject(dc, old);
  // With a border of 3, check column 17, label 100, gap 12, accelerator 40 and margin 16 the width
  // is 6 + 17 + 100 + 52 + 16 = 191. If no item has an accelerator the gap goes too, leaving 139.
  const int width = 2 * metrics_.border + metrics_.checkColumn + labelWidth +
                    (accelWidth > 0 ? metrics_.accelGap + accelWidth : 0) + metrics_.rightMargin;
  // Items are stacked without gaps. With a border of 3, items of 17 and a separator of 9, an item,
  // a separator and an item take 3 to 20, 20 to 29 and 29 to 46, and the window is 49 high.
  int y = metrics_.border;
  for (Item& item : items_) {
    const int h = (item.flags & MF_SEPARATOR) ? metrics_.separator : metrics_.itemHeight;
    item.rect = RECT{metrics_.border, y, width - metrics_.border, y + h};
    y += h;
  }
  size = SIZE{width, y + metrics_.border};
}

// Creates the window, shows it and takes the capture. On failure a window may already exist; run()
// calls close() in either case.
bool MenuTracker::open() {
  UserState* us = currentUser();
  if (us == nullptr) return false;
  // The window class is registered on first use and found again by later popups.
  if (!findClass(*us, kPopupMenuClassName)) {
    SystemClassOptions options;
    options.surfaceKind = host::SurfaceKind::Popup;
    if (!registerSystemClass(*us, kPopupMenuClassName, popupMenuWindowProc, CS_SAVEBITS | CS_GLOBALCLASS, nullptr,
                             nullptr, 0, options)) {
      return false;
    }
  }
  Window* top = topLevelOf(*us, us->window(request_.owner));
  CreateOptions options;
  options.surfaceKind = host::SurfaceKind::Popup;
  // Created hidden at one pixel, because measuring needs a device context of this window; place()
  // gives it its real size.
  hwnd_ = createWindow(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupMenuClassName, "", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 1,
                       1, top ? top->handle : nullptr, nullptr, nullptr, nullptr, options);
  Window* w = us->window(hwnd_);
  if (w == nullptr) return false;
  // Messages that arrive during creation find no tracker and get default handling; from here on
  // they reach handle().
  w->control = shared_from_this();
  font_ = createMenuFont(false);
  boldFont_ = createMenuFont(true);
  if (!place()) return false;
  // Comes after place() has shown the window. The capture brings pointer input from elsewhere to
  // the menu, and the loop ends once the window no longer has it.
  SetCapture(hwnd_);
  // Records the starting point, so that a move message at the same place does not disturb a
  // keyboard highlight.
  GetCursorPos(&lastPointer_);
  if (request_.fromKeyboard) setHighlight(nextSelectable(entries(), -1, 1), false);
  // Highlighting tells the owner, which may have destroyed the popup in reply.
  return IsWindow(hwnd_);
}

// Sizes the window to the items and shows it at the request's point.
bool MenuTracker::place() {
  SIZE size{1, 1};
  if (HDC dc = GetDC(hwnd_)) {
    measure(dc, size);
    ReleaseDC(hwnd_, dc);
  }
  const RECT at = placePopupMenu(request_.at, size, request_.flags,
                                 SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  // Neither the sizing nor the showing activates the popup, so the owner keeps its activation
  // while the menu is open.
  SetWindowPos(hwnd_, HWND_TOP, at.left, at.top, size.cx, size.cy, SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_SHOWNA);
  return IsWindow(hwnd_);
}

// The popup goes; its window stays, hidden, holding the capture, so the
// loop, EndMenu and a lost capture end menu mode as they end the menu.
void MenuTracker::enterMenuMode() {
  menuMode_ = true;
  highlight_ = -1;
  // A window that hides loses the capture; this one takes it back.
  hiding_ = true;
  ShowWindow(hwnd_, SW_HIDE);
  hiding_ = false;
  if (!IsWindow(hwnd_)) return;
  if (GetCapture() != hwnd_) SetCapture(hwnd_);
  // The popup's end is reported here, and run() leaves it out while menuMode_ is set, or the owner
  // would hear of the same end twice.
  if (notifying() && IsWindow(request_.owner)) {
    SendMessageA(request_.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(request_.menu),
                 MAKELPARAM(0, request_.systemMenu ? MF_SYSMENU : 0));
  }
}

// Down, Up or Enter in menu mode open the popup again, as new.
void MenuTracker::reopen() {
  if (notifying()) {
    SendMessageA(request_.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(request_.menu),
                 MAKELPARAM(0, request_.systemMenu ? TRUE : FALSE));
  }
  // The owner may have changed or ended things while handling the message, so all is checked
  // again. The order matters: snapshot() reads the current items before place() sizes the window
  // to them.
  if (done_ || !IsWindow(hwnd_) || !IsWindow(request_.owner) || !IsMenu(request_.menu) || !snapshot() || !place()) {
    cancel();
    return;
  }
  menuMode_ = false;
  setHighlight(nextSelectable(entries(), -1, 1), false);
}

void MenuTracker::menuModeKey(UINT vk, bool repeat) {
  switch (vk) {
    case VK_ESCAPE:
    case VK_F10:
      cancel();
      break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      // Alt ends menu mode only on a fresh press, not while it repeats from being held.
      if (!repeat) cancel();
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
      reopen();
      break;
    default:
      break;
  }
}

// Does nothing if the window was never made or is already gone. Destroying it also drops the
// window's reference to the tracker.
void MenuTracker::close() {
  if (!IsWindow(hwnd_)) return;
  if (GetCapture() == hwnd_) ReleaseCapture();
  const HWND window = hwnd_;
  ShowWindow(window, SW_HIDE);
  DestroyWindow(window);
}

// Each early return gives the untouched outcome, with no message sent to the owner.
PopupOutcome MenuTracker::run() {
  MenuState* state = currentMenuState();
  if (state == nullptr || state->tracking().active) return outcome_;
  if (!IsMenu(request_.menu) || !IsWindow(request_.owner) || GetMenuItemCount(request_.menu) <= 0) return outcome_;
  // Set before the first message, so an owner that tries to track another menu from its handler is
  // turned away by the check above.
  state->tracking().active = true;

  const WPARAM menuParam = reinterpret_cast<WPARAM>(request_.menu);
  const bool system = request_.systemMenu;
  if (notifying()) {
    // The owner is tested again before each further message, since any handler may destroy it.
    SendMessageA(request_.owner, WM_ENTERMENULOOP, system ? FALSE : TRUE, 0);
    if (IsWindow(request_.owner)) SendMessageA(request_.owner, WM_INITMENU, menuParam, 0);
    if (system && IsWindow(request_.owner)) {
      // The system menu itself is selected before its popup opens.
      const UINT flags = MF_POPUP | MF_HILITE | MF_SYSMENU | (request_.fromKeyboard ? 0 : MF_MOUSESELECT);
      SendMessageA(request_.owner, WM_MENUSELECT, MAKEWPARAM(0, flags), reinterpret_cast<LPARAM>(request_.menu));
    }
    if (IsWindow(request_.owner)) SendMessageA(request_.owner, WM_INITMENUPOPUP, menuParam, MAKELPARAM(0, system));
  }
  // The owner may have changed the menu, or ended it all.
  if (IsMenu(request_.menu) && IsWindow(request_.owner) && snapshot() && open()) {
    outcome_.shown = true;
    // EndMenu and GetMenuItemRect find the open popup through this handle.
    state->tracking().window = hwnd_;
    const HWND owner = request_.owner;
    // Four things end the loop: a choice or cancel, the popup destroyed, the owner destroyed, or
    // the capture gone from the popup.
    runModalLoop([&] { return done_ || !IsWindow(hwnd_) || !IsWindow(owner) || GetCapture() != hwnd_; },
                 [&](MSG& msg) { return filter(msg); });
  }
  // Runs even when opening failed, to remove a window that was created but could not be placed.
  close();
  // The state is fetched again because the system may have stopped during the loop, leaving the
  // earlier pointer dangling.
  if ((state = currentMenuState()) != nullptr) state->tracking() = MenuState::Tracking{};
  releaseFonts();
  if (notifying() && IsWindow(request_.owner)) {
    // Menu mode told of the popup's end when it hid it.
    if (outcome_.shown && !menuMode_) {
      SendMessageA(request_.owner, WM_UNINITMENUPOPUP, menuParam, MAKELPARAM(0, system ? MF_SYSMENU : 0));
    }
    // Flags of 0xFFFF with no menu handle are the Win32 sign that the menu has closed.
    if (IsWindow(request_.owner)) SendMessageA(request_.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (IsWindow(request_.owner)) SendMessageA(request_.owner, WM_EXITMENULOOP, system ? FALSE : TRUE, 0);
  }
  return outcome_;
}

// ---- Input ------------------------------------------------------------------

bool MenuTracker::filter(MSG& msg) {
  // Returning true consumes the message; false leaves it, a paint message for one, to the modal
  // loop.
  if (isKeyMessage(msg.message)) {
    // Every key is the menu's while it is open: the windows below see none.
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        key(static_cast<UINT>(msg.wParam), msg.lParam);
        // Makes the character message that character() handles when it comes round the loop. Enter
        // and Esc are already dealt with as keys, and once the menu is done a character would be
        // left in the queue for the window below.
        if (!done_ && msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE) TranslateMessage(&msg);
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        character(static_cast<char>(msg.wParam & 0xFF));
        break;
      default:
        break;
    }
    return true;
  }
  if (isPointerMessage(msg.message)) {
    pointer(msg);
    return true;
  }
  return false;
}

void MenuTracker::key(UINT vk, LPARAM lParam) {
  // Bit 30 of lParam says the key was already down, as in auto-repeat.
  const bool repeat = (lParam & (1 << 30)) != 0;
  if (menuMode_) {
    menuModeKey(vk, repeat);
    return;
  }
  switch (vk) {
    case VK_UP:
      setHighlight(nextSelectable(entries(), highlight_, -1), false);
      break;
    case VK_DOWN:
      setHighlight(nextSelectable(entries(), highlight_, 1), false);
      break;
    // Home and End search from -1, as if nothing were highlighted, forwards or backwards.
    case VK_HOME:
      setHighlight(nextSelectable(entries(), -1, 1), false);
      break;
    case VK_END:
      setHighlight(nextSelectable(entries(), -1, -1), false);
      break;
    // With nothing highlighted, Enter closes the menu without a command.
    case VK_RETURN:
      if (selectable(highlight_))
        choose(highlight_, false, POINT{0, 0});
      else
        cancel();
      break;
    case VK_ESCAPE:
      // Only a system menu opened from the keyboard goes on in menu mode; any other closes at the
      // first Esc.
      if (request_.systemMenu && request_.fromKeyboard) {
        enterMenuMode();
      } else {
        cancel();
      }
      break;
    case VK_F10:
      cancel();
      break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      // Alt still held from Alt+Space repeats; a fresh press closes.
      if (!repeat) cancel();
      break;
    default:
      break;
  }
}

void MenuTracker::character(char ch) {
  // Drops control characters and the space. The cast keeps bytes from 0x80 up from counting as
  // negative: 0xE9 compares as 233, not -23.
  if (menuMode_ || static_cast<unsigned char>(ch) <= ' ') return;
  const MnemonicMatch match = findMnemonic(entries(), ch, highlight_);
  if (match.index >= 0) {
    // The owner hears of the item first, then it is chosen.
    setHighlight(match.index, false);
    // A match that is not unique only moves the highlight, leaving the choice to the user. The
    // owner may have ended the menu when told of the highlight, hence the checks.
    if (match.unique && !done_ && IsWindow(hwnd_)) choose(match.index, false, POINT{0, 0});
    return;
  }
  // No item has this mnemonic, so the owner decides: the high word of its answer is the action and
  // the low word an item position. MNC_EXECUTE with 2 chooses the third item, if it can be
  // selected.
  if (notifying()) {
    const WORD kind = static_cast<WORD>(MF_POPUP | (request_.systemMenu ? MF_SYSMENU : 0));
    const LRESULT answer = SendMessageA(request_.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<unsigned char>(ch), kind),
                                        reinterpret_cast<LPARAM>(request_.menu));
    if (done_ || !IsWindow(hwnd_)) return;
    const int index = static_cast<int>(LOWORD(answer));
    switch (HIWORD(answer)) {
      case MNC_EXECUTE:
        if (selectable(index)) choose(index, false, POINT{0, 0});
        return;
      case MNC_SELECT:
        if (selectable(index)) setHighlight(index, false);
        return;
      case MNC_CLOSE:
        cancel();
        return;
      default:
        break;
    }
  }
  // Reached when the owner gives no action for the character or is not to be notified.
  MessageBeep(0);
}

// Fails for a menu other than the open one and in menu mode, when the popup is hidden. Moving by
// the window's corner turns client coordinates into screen ones: an item at 3 to 20 in a window
// whose top is 100 lies at 103 to 120.
bool MenuTracker::itemRect(HMENU menu, UINT position, RECT& out) const {
  RECT window;
  if (menuMode_ || menu != request_.menu || position >= items_.size() || !GetWindowRect(hwnd_, &window)) return false;
  out = items_[position].rect;
  OffsetRect(&out, window.left, window.top);
  return true;
}

// Also returns separators and disabled items, so callers test selectable() as well. The raised
// border and points outside give -1.
int MenuTracker::itemAt(POINT screen) const {
  RECT window;
  if (!GetWindowRect(hwnd_, &window)) return -1;
  const POINT local{screen.x - window.left, screen.y - window.top};
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (inRect(items_[i].rect, local)) return static_cast<int>(i);
  }
  return -1;
}

void MenuTracker::pointer(const MSG& msg) {
  if (menuMode_) {
    // Nothing is on the screen: a press anywhere ends menu mode.
    switch (msg.message) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        cancel();
        break;
      default:
        break;
    }
    return;
  }
  RECT window{};
  GetWindowRect(hwnd_, &window);
  // The message's screen position is used because lParam means different things in client and
  // non-client messages.
  const POINT pt = msg.pt;
  const bool inside = inRect(window, pt);
  const int index = itemAt(pt);
  switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      // Only a real move: a keyboard highlight stays until the pointer goes.
      if (pt.x == lastPointer_.x && pt.y == lastPointer_.y) return;
      lastPointer_ = pt;
      // The highlight goes when the pointer is over an item that cannot be chosen or has left the
      // popup; on the popup's own border it stays.
      if (selectable(index))
        setHighlight(index, true);
      else if (!inside || index >= 0)
        setHighlight(-1, true);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // The place and time of the press are kept for trackSystemMenu(), which may take it as the
      // second half of a double click.
      if (!inside) {
        // A press anywhere else closes the menu and goes no further.
        outcome_.pressedOutside = true;
        outcome_.pressAt = pt;
        outcome_.pressTime = msg.time;
        cancel();
        return;
      }
      // A press only highlights; the release chooses, so the pointer can still be dragged to
      // another item.
      if (selectable(index)) setHighlight(index, true);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // The right button chooses only if the request allows it; the left button needs no flag.
      if (msg.message == WM_RBUTTONUP && !(request_.flags & TPM_RIGHTBUTTON)) return;
      // A release off the items (the press that opened the menu ending on
      // the caption icon, say) leaves the menu open.
      if (inside && selectable(index)) choose(index, true, pt);
      return;
    default:
      return;
  }
}

// An index that cannot be selected counts as none. An unchanged highlight returns early, so the
// owner is not told twice of the same item; clearing the highlight is not reported at all.
void MenuTracker::setHighlight(int index, bool byMouse) {
  if (!selectable(index)) index = -1;
  if (index == highlight_) return;
  highlight_ = index;
  // No erase is asked for, because paint() fills the whole client area itself.
  if (IsWindow(hwnd_)) InvalidateRect(hwnd_, nullptr, FALSE);
  if (notifying() && index >= 0 && IsWindow(request_.owner)) {
    const Item& item = items_[static_cast<std::size_t>(index)];
    UINT flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_DEFAULT)) | MF_HILITE;
    if (request_.systemMenu) flags |= MF_SYSMENU;
    if (byMouse) flags |= MF_MOUSESELECT;
    SendMessageA(request_.owner, WM_MENUSELECT, MAKEWPARAM(item.id, flags), reinterpret_cast<LPARAM>(request_.menu));
  }
}

// Only records the choice and ends the loop. The command reaches the owner after run() has
// returned, when the popup is gone.
void MenuTracker::choose(int index, bool byMouse, POINT at) {
  if (!selectable(index)) return;
  outcome_.command = items_[static_cast<std::size_t>(index)].id;
  outcome_.byMouse = byMouse;
  outcome_.chosenAt = at;
  done_ = true;
}

// ---- Drawing ----------------------------------------------------------------

void drawCheckMark(HDC dc, const RECT& column, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  // For a column from 3 to 20 both ways the centre is 11, 11, and the first stroke runs from 8, 10
  // through 10, 12 to 15, 7.
  const int cx = (column.left + column.right) / 2;
  const int cy = (column.top + column.bottom) / 2;
  // A tick two pixels thick: down to the right, then up.
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, cx - 3, cy - 1 + d, nullptr);
    LineTo(dc, cx - 1, cy + 1 + d);
    LineTo(dc, cx + 4, cy - 4 + d);
  }
  // The old pen goes back first, since a pen should not be deleted while selected into a device
  // context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawSubmenuArrow(HDC dc, const RECT& item, int margin, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const int x = item.right - margin / 2 - 2;
  const int cy = (item.top + item.bottom) / 2;
  // Four vertical lines of 7, 5, 3 and 1 pixels, side by side, make a triangle pointing right;
  // LineTo leaves out its end point.
  for (int i = 0; i < 4; ++i) {
    MoveToEx(dc, x + i, cy - 3 + i, nullptr);
    LineTo(dc, x + i, cy + 4 - i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Changes the font and text colour without restoring them and relies on a transparent background
// mode; paint() sets that up and puts the old values back.
void MenuTracker::paintItem(HDC dc, const Item& item, bool highlighted) {
  RECT r = item.rect;
  if (item.flags & MF_SEPARATOR) {
    // An etched line across the middle: shadow above, highlight below.
    RECT line{r.left + 1, r.top + (r.bottom - r.top) / 2 - 1, r.right - 1, r.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
  if (highlighted) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SelectObject(dc, (item.flags & MF_DEFAULT) && boldFont_ ? boldFont_ : font_);
  // The label is drawn from the left of this rectangle and the accelerator from its right;
  // measure() made the width large enough for both.
  RECT label{r.left + metrics_.checkColumn, r.top, r.right - metrics_.rightMargin, r.bottom};
  const UINT format = DT_SINGLELINE | DT_VCENTER;
  // Draws text, check mark and arrow in one colour, shifted by `offset`, so that the embossed look
  // can be made from two passes.
  auto draw = [&](COLORREF color, int offset) {
    SetTextColor(dc, color);
    RECT l = label;
    OffsetRect(&l, offset, offset);
    DrawTextA(dc, item.text.label.c_str(), static_cast<int>(item.text.label.size()), &l, format | DT_LEFT);
    if (!item.text.accelerator.empty()) {
      DrawTextA(dc, item.text.accelerator.c_str(), static_cast<int>(item.text.accelerator.size()), &l,
                format | DT_RIGHT);
    }
    if (item.flags & MF_CHECKED) {
      RECT column{r.left + offset, r.top + offset, r.left + metrics_.checkColumn + offset, r.bottom + offset};
      drawCheckMark(dc, column, color);
    }
    if (item.flags & MF_POPUP) {
      RECT shifted = r;
      OffsetRect(&shifted, offset, offset);
      drawSubmenuArrow(dc, shifted, metrics_.rightMargin, color);
    }
  };
  if (grayed && !highlighted) {
    // Embossed: a light copy one pixel down and right under the grey text.
    draw(GetSysColor(COLOR_3DHILIGHT), 1);
    draw(GetSysColor(COLOR_GRAYTEXT), 0);
  } else if (grayed) {
    draw(GetSysColor(COLOR_GRAYTEXT), 0);
  } else {
    draw(GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
  }
}

void MenuTracker::paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  RECT edge = client;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  // Separators and disabled items are painted too, so items_ is walked whole; at most one index
  // equals highlight_.
  for (std::size_t i = 0; i < items_.size(); ++i) paintItem(dc, items_[i], static_cast<int>(i) == highlight_);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

LRESULT MenuTracker::handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // A click on the popup must not take activation from the owner.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    // Reports the background as erased; painting covers it in full, and erasing first would only
    // flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return onPaint(hwnd);
    case WM_CANCELMODE:
      return onCancelMode(hwnd, wParam, lParam);
    case WM_CAPTURECHANGED:
      return onCaptureChanged(hwnd, reinterpret_cast<HWND>(lParam));
    case WM_NCDESTROY:
      return onNcDestroy(hwnd, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

LRESULT MenuTracker::onPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint also clear the update region, without which WM_PAINT would keep
  // coming.
  if (HDC dc = BeginPaint(hwnd, &ps)) {
    if (hwnd == hwnd_) paint(dc);
    EndPaint(hwnd, &ps);
  }
  return 0;
}

// EndMenu ends the menu by sending this message.
LRESULT MenuTracker::onCancelMode(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  cancel();
  return DefWindowProcA(hwnd, WM_CANCELMODE, wParam, lParam);
}

LRESULT MenuTracker::onCaptureChanged(HWND hwnd, HWND newCapture) {
  // Whoever takes the pointer away ends the menu.
  if (newCapture != hwnd && !hiding_) cancel();
  return 0;
}

LRESULT MenuTracker::onNcDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  // Drops the window's reference; the caller's local one keeps the tracker alive until this
  // handler returns.
  if (Window* w = us ? us->window(hwnd) : nullptr) w->control.reset();
  return DefWindowProcA(hwnd, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK popupMenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The local reference keeps the tracker alive while it runs.
  std::shared_ptr<MenuTracker> tracker = MenuTracker::of(hwnd);
  // There is no tracker before open() attaches it or after WM_NCDESTROY has dropped it.
  if (!tracker) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return tracker->handle(hwnd, msg, wParam, lParam);
}

// With TPM_RETURNCMD the chosen command is the return value and no WM_COMMAND follows. Otherwise
// the command is posted, so it arrives after the menu's closing messages, and the result is TRUE
// even if the menu was dismissed without a choice.
BOOL trackPublic(HMENU menu, UINT flags, int x, int y, HWND owner) {
  PopupRequest request;
  request.menu = menu;
  request.flags = flags;
  request.at = POINT{x, y};
  request.owner = owner;
  const PopupOutcome outcome = trackPopup(request);
  if (!outcome.shown) return FALSE;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(outcome.command);
  if (outcome.command != 0 && IsWindow(owner)) {
    PostMessageA(owner, WM_COMMAND, MAKEWPARAM(outcome.command, 0), 0);
  }
  return TRUE;
}

}  // namespace

PopupOutcome trackPopup(const PopupRequest& request) {
  // The tracker has to be owned by a shared_ptr, because open() calls shared_from_this().
  auto tracker = std::make_shared<MenuTracker>(request);
  return tracker->run();
}

void trackSystemMenu(HWND hwnd, WPARAM command, LPARAM lParam) {
  // The system uses the low four bits of a WM_SYSCOMMAND value for itself, so they are masked off:
  // 0xF093 still compares as 0xF090.
  const bool mouse = (command & 0xFFF0) == SC_MOUSEMENU;
  // Alt+Space opens it; other Alt keys name a menu bar, which there is not.
  if (!mouse && lParam != ' ') return;
  if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd)) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  RECT window{};
  if (menu == nullptr || !GetWindowRect(hwnd, &window)) return;
  const CaptionLayout layout = windowCaptionLayout(hwnd);
  POINT at{window.left, window.top};
  // The menu opens under the icon, or under the caption strip when there is no icon. For a window
  // at 100, 50 with the icon's left at 2, its bottom at 18 and the strip's bottom at 20, that is
  // 102, 70.
  if (layout.present) {
    const RECT& anchor = layout.icon.right > layout.icon.left ? layout.icon : layout.strip;
    at = POINT{window.left + anchor.left, window.top + std::max(anchor.bottom, layout.strip.bottom)};
  }
  // Taken before tracking starts, because GetMessageTime changes with each message the loop
  // fetches.
  const DWORD openedAt = static_cast<DWORD>(GetMessageTime());
  const POINT openedFrom{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};

  PopupRequest request;
  request.menu = menu;
  request.flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON;
  request.at = at;
  request.owner = hwnd;
  request.systemMenu = true;
  request.fromKeyboard = !mouse;
  const PopupOutcome outcome = trackPopup(request);
  if (!outcome.shown || !IsWindow(hwnd)) return;
  if (outcome.command != 0) {
    // A mouse choice carries its screen position in the command, a keyboard choice zero.
    const LPARAM where = outcome.byMouse ? MAKELPARAM(outcome.chosenAt.x, outcome.chosenAt.y) : 0;
    PostMessageA(hwnd, WM_SYSCOMMAND, outcome.command, where);
    return;
  }
  // A second click on the icon soon after the first is the double click
  // that closes the window; a later one only closes the menu.
  if (mouse && outcome.pressedOutside &&
      SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(outcome.pressAt.x, outcome.pressAt.y)) == HTSYSMENU) {
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK);
    const int cy = GetSystemMetrics(SM_CYDOUBLECLK);
    // With limits of 500 ms and 4 pixels, a press 300 ms later and 2 pixels away closes the
    // window; one 600 ms later posts nothing.
    if (outcome.pressTime - openedAt <= GetDoubleClickTime() && std::abs(outcome.pressAt.x - openedFrom.x) <= cx &&
        std::abs(outcome.pressAt.y - openedFrom.y) <= cy) {
      PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(outcome.pressAt.x, outcome.pressAt.y));
    }
  }
}

}  // namespace dlr::user

using namespace dlr::user;

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int /*nReserved*/, HWND hWnd,
                           const RECT* /*prcRect*/) {
  return trackPublic(hMenu, uFlags, x, y, hWnd);
}

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS /*lptpm*/) {
  return trackPublic(hMenu, uFlags, x, y, hWnd);
}

// Has the popup cancel itself and returns before it is gone, since the tracking loop does the
// closing. TRUE also when no menu is open.
BOOL WINAPI EndMenu(void) {
  MenuState* state = currentMenuState();
  if (state == nullptr) return FALSE;
  const HWND window = state->tracking().window;
  if (IsWindow(window)) SendMessageA(window, WM_CANCELMODE, 0, 0);
  return TRUE;
}

BOOL WINAPI GetMenuItemRect(HWND /*hWnd*/, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  MenuState* state = currentMenuState();
  if (state == nullptr || lprcItem == nullptr) return FALSE;
  // Only an open menu has places on the screen.
  std::shared_ptr<MenuTracker> tracker = MenuTracker::of(state->tracking().window);
  // Finds the rectangle only for the menu being tracked, whichever window the caller names.
  return tracker && tracker->itemRect(hMenu, uItem, *lprcItem) ? TRUE : FALSE;
}

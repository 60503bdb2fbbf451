// The accessible view of the window system's windows, through the public
// interface only: what a control is follows from its class and styles, or,
// for a custom control on a static, from its answer to WM_GETACCINFO.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <windows.h>
#include "dlr/access/Accessible.h"
#include "dlr/common/Cp1252.h"

namespace dlr::access {

namespace {

// The longest text read of a window or a list item.
constexpr int kMaxText = 4096;
// A message box's text carries this control ID, as on the real system.
constexpr int kStaticId = 0xFFFF;

// A name longer than the buffer is cut to 63 characters. A failed call gives an empty string,
// which matches none of the classes tested here.
std::string className(HWND h) {
  std::array<char, 64> buffer{};
  const int n = GetClassNameA(h, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Window class names ignore case, so "BUTTON" matches "Button". The lengths are compared first,
// which keeps std::equal from reading past the end of wanted.
bool isClass(const std::string& name, const char* wanted) {
  return name.size() == std::strlen(wanted) && std::equal(name.begin(), name.end(), wanted, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(b);
         });
}

// The extra byte holds the terminator GetWindowTextA writes. The result is cut to the count
// actually copied, since the reported length may be larger than the text. After conversion to
// UTF-8 it can have more bytes than were read.
std::string windowText(HWND h) {
  const int length = std::min(GetWindowTextLengthA(h), kMaxText);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int n = GetWindowTextA(h, text.data(), length + 1);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return common::cp1252ToUtf8(text);
}

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// Direct children only, in Z order. The cap bounds the walk.
std::vector<HWND> childWindows(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c && out.size() < 10000; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// The custom control's own account of itself, if it gives one.
bool accInfo(HWND h, ACCINFO& info, std::string* target) {
  // info.pszTarget points into this local buffer, so after the return callers must read the
  // address from target and not from info.
  std::array<char, 2048> buffer{};
  info = ACCINFO{};
  info.cbSize = sizeof info;
  if (target) {
    info.pszTarget = buffer.data();
    info.cchTarget = static_cast<int>(buffer.size());
  }
  if (!SendMessageA(h, WM_GETACCINFO, 0, reinterpret_cast<LPARAM>(&info))) return false;
  if (target) {
    // Ends the text even if the control filled the whole buffer, so the conversion cannot run past
    // it.
    buffer.back() = '\0';
    *target = common::cp1252ToUtf8(buffer.data());
  }
  // A nonzero answer is not enough: the role must be one of these two. That lets describe() treat
  // whatever is not a dial as a link.
  return info.role == ACCROLE_DIAL || info.role == ACCROLE_LINK;
}

// GetParent returns the owner for an owned popup, so a dialog with an owner has a non-null
// "parent". The missing WS_CHILD still marks it as top-level.
bool isTopLevel(HWND h) { return GetParent(h) == nullptr || (styleOf(h) & WS_CHILD) == 0; }

// Windows that are not places of their own for the user: tooltips, the
// list of a combo box, menus.
bool isTransient(const std::string& cls) {
  return isClass(cls, "tooltips_class32") || isClass(cls, "ComboLBox") || isClass(cls, "#32768");
}

// The type bits hold one number, not separate flags, so they are masked and compared whole.
// Default and owner-drawn buttons end up as push buttons.
Role buttonRole(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return Role::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return Role::RadioButton;
    case BS_GROUPBOX:
      return Role::Panel;
    default:
      return Role::PushButton;
  }
}

// Label and Filler are provisional: for both, describe() goes on to ask the window whether it is a
// dial or a link.
Role staticRole(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
    case SS_OWNERDRAW:
      return Role::Label;
    case SS_ICON:
    case SS_BITMAP:
      return Role::Image;
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
      return Role::Separator;
    default:
      return Role::Filler;
  }
}

// A message box: a dialog of push buttons, text and at most an icon.
bool isMessageBox(HWND dialog) {
  // Set only by a text with the message box ID. A dialog with no children, or with buttons alone,
  // therefore does not count, and a single child of another kind ends the search with false.
  bool text = false;
  for (HWND c : childWindows(dialog)) {
    const std::string cls = className(c);
    const DWORD style = styleOf(c);
    if (isClass(cls, "Button") && buttonRole(style) == Role::PushButton) continue;
    if (isClass(cls, "Static") && (style & SS_TYPEMASK) == SS_ICON) continue;
    if (isClass(cls, "Static") && staticRole(style) == Role::Label && GetDlgCtrlID(c) == kStaticId) {
      text = true;
      continue;
    }
    return false;
  }
  return text;
}

Role windowRole(HWND h, const std::string& cls, DWORD style) {
  // Tested before the class names, so the tests below see child windows only.
  if (isTopLevel(h)) return isClass(cls, "#32770") && isMessageBox(h) ? Role::Alert : Role::Dialog;
  if (isClass(cls, "Button")) return buttonRole(style);
  if (isClass(cls, "Static")) return staticRole(style);
  if (isClass(cls, "Edit")) return (style & ES_PASSWORD) ? Role::PasswordText : Role::Text;
  if (isClass(cls, "ComboBox")) return Role::ComboBox;
  if (isClass(cls, "ScrollBar")) return Role::ScrollBar;
  return Role::Unknown;
}

RECT screenRectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

bool contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The group box around a control, its label when it has none of its own.
HWND enclosingGroup(HWND h) {
  // A group box is a sibling of the controls it frames, not their parent, so it can only be found
  // by comparing rectangles. Screen coordinates put both on the same scale.
  HWND parent = GetParent(h);
  if (!parent) return nullptr;
  const RECT rect = screenRectOf(h);
  HWND best = nullptr;
  long bestArea = 0;
  for (HWND c : childWindows(parent)) {
    if (c == h || !isClass(className(c), "Button") || (styleOf(c) & BS_TYPEMASK) != BS_GROUPBOX) continue;
    const RECT g = screenRectOf(c);
    const long area = static_cast<long>(g.right - g.left) * (g.bottom - g.top);
    // The smallest box that holds the whole control wins. With nested boxes of 300 by 200 (60000)
    // and 120 by 80 (9600) around it, the inner one is chosen whichever comes first.
    if (contains(g, rect) && (!best || area < bestArea)) {
      best = c;
      bestArea = area;
    }
  }
  return best;
}

std::uint32_t windowStates(HWND h, DWORD style, Role role) {
  std::uint32_t s = 0;
  if (IsWindowEnabled(h)) s |= kEnabled;
  // WS_VISIBLE is the window's own bit, while IsWindowVisible also needs every ancestor visible. A
  // control on a hidden dialog is thus kVisible but not kShowing.
  if (style & WS_VISIBLE) s |= kVisible;
  if (IsWindowVisible(h)) s |= kShowing;
  const bool takesFocus = role == Role::PushButton || role == Role::CheckBox || role == Role::RadioButton ||
                          role == Role::Text || role == Role::PasswordText || role == Role::ComboBox;
  if (takesFocus || (style & WS_TABSTOP)) s |= kFocusable;
  if (GetFocus() == h) s |= kFocused;
  if (role == Role::Dialog || role == Role::Alert) {
    if (GetActiveWindow() == h) s |= kActive;
    // Having an owner is what counts as modal here; whether the owner is disabled is not looked
    // at.
    if (GetWindow(h, GW_OWNER)) s |= kModal;
    // On a top-level window the WS_TABSTOP bit means WS_MAXIMIZEBOX, so the test above may have
    // set this flag wrongly. Clearing it also makes grabFocus() refuse dialogs.
    s &= ~kFocusable;
  }
  return s;
}

void describeText(HWND h, DWORD style, Description& d) {
  d.hasText = true;
  d.text = windowText(h);
  DWORD start = 0;
  DWORD end = 0;
  // The offsets count characters of the control's single-byte text, not bytes of the UTF-8 in
  // d.text: after "é1" the offset is 2, though the UTF-8 has 3 bytes.
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  d.selectionStart = static_cast<int>(start);
  d.selectionEnd = static_cast<int>(end);
  // EM_GETSEL does not say at which end the caret stands, so the end of the selection is taken.
  d.caret = static_cast<int>(end);
  if (style & ES_READONLY) {
    d.states |= kReadOnly;
  } else {
    d.states |= kEditable;
  }
  d.states |= (style & ES_MULTILINE) ? kMultiLine : kSingleLine;
}

std::string itemText(HWND combo, int index) {
  const auto length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // CB_GETLBTEXT takes no buffer size, so the length must be known and within bounds first. A bad
  // index gives a negative length. An item that is too long comes back empty, not cut as in
  // windowText().
  if (length < 0 || length > kMaxText) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const auto n = SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return common::cp1252ToUtf8(text);
}

// An error and an empty list both give 0. Entries past the cap are neither listed by childrenOf()
// nor described.
int itemCount(HWND combo) {
  const auto n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  return n > 0 ? static_cast<int>(std::min<LRESULT>(n, 10000)) : 0;
}

// The list and its items are not windows of their own here: they are worked out from the combo
// box, whose rectangle they all report. They count as showing only while the list is dropped down.
Description describePart(Node node) {
  Description d;
  const HWND combo = node.window;
  const std::uint32_t showing = IsWindowVisible(combo) ? (kShowing | kVisible) : 0;
  const bool dropped = SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
  d.rect = screenRectOf(combo);
  if (node.part == Node::kList) {
    d.role = Role::List;
    d.states = kEnabled | (dropped ? showing : 0);
    return d;
  }
  // The list may have shrunk since the node was handed out; a stale index gets an empty
  // description.
  if (node.part >= itemCount(combo)) return Description{};
  d.role = Role::ListItem;
  d.name = itemText(combo, node.part);
  d.states = kEnabled | kSelectable | (dropped ? showing : 0);
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) == node.part) d.states |= kSelected;
  return d;
}

}  // namespace

// Drops the mnemonic marks and turns a doubled one into a single character: "&Save && E&xit"
// becomes "Save & Exit". A lone & at the end is dropped too. Going byte by byte suits UTF-8, where
// & never occurs inside a longer character.
std::string nameFromText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += text[++i];
      continue;
    }
    out += text[i];
  }
  return out;
}

Description describe(Node node) {
  const HWND h = node.window;
  if (!h || !IsWindow(h)) return Description{};
  if (node.part != Node::kWhole) return describePart(node);
  Description d;
  const std::string cls = className(h);
  const DWORD style = styleOf(h);
  d.role = windowRole(h, cls, style);
  d.rect = screenRectOf(h);
  const std::string text = windowText(h);
  ACCINFO info{};
  std::string target;
  // Only these roles can turn into a dial or a link, so info is filled in whenever the Dial case
  // below reads it.
  if (d.role == Role::Filler || d.role == Role::Label || d.role == Role::Unknown) {
    if (accInfo(h, info, &target)) d.role = info.role == ACCROLE_DIAL ? Role::Dial : Role::Link;
  }
  // Must follow the final choice of role, which decides kFocusable. Dials and links get that flag
  // only through WS_TABSTOP.
  d.states = windowStates(h, style, d.role);
  switch (d.role) {
    case Role::PushButton:
      d.name = nameFromText(text);
      d.action = "click";
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) d.states |= kDefault;
      break;
    case Role::CheckBox:
    case Role::RadioButton:
      d.name = nameFromText(text);
      d.action = "click";
      d.states |= kCheckable;
      // The third state of a three-state box is not BST_CHECKED, so it is reported as unchecked.
      if (SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) d.states |= kChecked;
      break;
    case Role::Dial:
      d.hasValue = true;
      d.value = info.value;
      d.minValue = info.minValue;
      d.maxValue = info.maxValue;
      d.step = info.step;
      // The handle is the control's own claim, so it is checked before its text is read.
      d.describedBy = IsWindow(info.hwndDescribedBy) ? info.hwndDescribedBy : nullptr;
      if (d.describedBy) d.description = windowText(d.describedBy);
      d.labelledBy = enclosingGroup(h);
      d.name = d.labelledBy ? nameFromText(windowText(d.labelledBy)) : nameFromText(text);
      break;
    case Role::Link:
      d.name = text.empty() ? target : text;
      d.description = target;
      d.uri = target;
      d.action = "click";
      break;
    case Role::Text:
    case Role::PasswordText:
      describeText(h, style, d);
      // Overwritten before the description is returned: the caller learns a length, not the
      // characters.
      if (d.role == Role::PasswordText) d.text.assign(d.text.size(), '*');
      if (GetParent(h) && isClass(className(GetParent(h)), "ComboBox")) break;  // the combo box is named
      d.labelledBy = enclosingGroup(h);
      if (d.labelledBy) d.name = nameFromText(windowText(d.labelledBy));
      break;
    case Role::ComboBox:
      d.labelledBy = enclosingGroup(h);
      if (d.labelledBy) d.name = nameFromText(windowText(d.labelledBy));
      d.states |= kExpandable;
      if (SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0)) d.states |= kExpanded;
      d.action = "press";
      break;
    case Role::Label:
      // With SS_NOPREFIX an & is ordinary text: "R&D" stays as it is, where nameFromText() would
      // make it "RD".
      d.name = (style & SS_NOPREFIX) ? text : nameFromText(text);
      break;
    default:
      d.name = nameFromText(text);
      break;
  }
  return d;
}

std::vector<Node> childrenOf(Node node) {
  std::vector<Node> out;
  if (!node.window) {
    // The top-level windows, those the user sees: each dialog once it shows.
    for (HWND h = GetTopWindow(nullptr); h && out.size() < 10000; h = GetWindow(h, GW_HWNDNEXT)) {
      if (IsWindowVisible(h) && !isTransient(className(h))) out.push_back(Node{h});
    }
    // Oldest first, as the desktop lists an application's windows.
    std::reverse(out.begin(), out.end());
    return out;
  }
  // A list yields one node per entry; a list item or a window that is gone yields nothing.
  if (!IsWindow(node.window) || node.part != Node::kWhole) {
    if (node.part == Node::kList) {
      for (int i = 0, n = itemCount(node.window); i < n; ++i) out.push_back(Node{node.window, i});
    }
    return out;
  }
  const bool combo = isClass(className(node.window), "ComboBox");
  for (HWND c : childWindows(node.window)) {
    if (!isTransient(className(c))) out.push_back(Node{c});
  }
  // Stands for the drop-down list, whose real window isTransient() filters out, so that the list
  // appears just once.
  if (combo) out.push_back(Node{node.window, Node::kList});
  return out;
}

// The reverse of childrenOf(): item, list, combo box, parent window, and last the empty node that
// stands for the application. Top-level windows stop before GetParent, which could return their
// owner.
Node parentOf(Node node) {
  if (!node.window || !IsWindow(node.window)) return Node{};
  if (node.isItem()) return Node{node.window, Node::kList};
  if (node.part == Node::kList) return Node{node.window};
  if (isTopLevel(node.window)) return Node{};
  return Node{GetParent(node.window)};
}

bool doAction(Node node) {
  // Described afresh, so the enabled state and the role are those of this moment, not of when the
  // node was handed out.
  const Description d = describe(node);
  if (!(d.states & kEnabled)) return false;
  switch (d.role) {
    case Role::PushButton:
    case Role::CheckBox:
    case Role::RadioButton:
      // Posted: the click runs from the program's loop, as a user's does,
      // not inside the assistive technology's call.
      return PostMessageA(node.window, BM_CLICK, 0, 0) != FALSE;
    case Role::Link: {
      HWND parent = GetParent(node.window);
      const auto id = static_cast<WORD>(GetDlgCtrlID(node.window));
      // The same message a clicked static sends its parent: the control ID in the low word and
      // STN_CLICKED, which is 0, in the high word. For ID 1001 the parameter is simply 1001.
      return parent && PostMessageA(parent, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED),
                                    reinterpret_cast<LPARAM>(node.window)) != FALSE;
    }
    case Role::ComboBox:
      // Acts as a toggle: an open list is closed, a closed one is opened.
      return PostMessageA(node.window, CB_SHOWDROPDOWN, (d.states & kExpanded) ? FALSE : TRUE, 0) != FALSE;
    default:
      return false;
  }
}

bool setValue(Node node, double value) {
  if (node.part != Node::kWhole || !std::isfinite(value)) return false;
  const Description d = describe(node);
  if (d.role != Role::Dial || !(d.states & kEnabled)) return false;
  // Sent, not posted: the message carries the address of a local variable, which must still exist
  // when the control reads it.
  return SendMessageA(node.window, WM_SETACCVALUE, 0, reinterpret_cast<LPARAM>(&value)) != 0;
}

bool setText(Node node, const std::string& utf8) {
  if (node.part != Node::kWhole) return false;
  const Description d = describe(node);
  // Only describeText() sets kEditable, and not for ES_READONLY, so this turns away read-only
  // boxes and everything that is not an edit box.
  if (!(d.states & kEditable) || !(d.states & kEnabled)) return false;
  // As typing does: the text replaces the whole contents, and the edit box
  // tells its parent of the change.
  const std::string text = common::utf8ToCp1252(utf8);
  // From 0 to -1 selects everything, so the next message replaces the whole contents. Its TRUE
  // lets the user undo the change.
  SendMessageA(node.window, EM_SETSEL, 0, -1);
  SendMessageA(node.window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

bool grabFocus(Node node) {
  if (node.part != Node::kWhole) return false;
  const Description d = describe(node);
  if (!(d.states & kFocusable) || !(d.states & kEnabled) || !(d.states & kShowing)) return false;
  // SetFocus returns the window that had the focus before, which is null when there was none as
  // well as on failure. GetFocus tells the two apart.
  return SetFocus(node.window) != nullptr || GetFocus() == node.window;
}

bool setSelection(Node node, int start, int end) {
  // For a list item the call means choosing that item, and start and end are ignored. For text
  // they are the bounds of the selection.
  if (node.isItem()) {
    if (node.part >= itemCount(node.window)) return false;
    // CB_SETCURSEL does not send CBN_SELCHANGE by itself, so without the message below the program
    // would not notice the new choice.
    SendMessageA(node.window, CB_SETCURSEL, static_cast<WPARAM>(node.part), 0);
    // As a pick from the list: the parent hears of it.
    HWND parent = GetParent(node.window);
    const auto id = static_cast<WORD>(GetDlgCtrlID(node.window));
    if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(node.window));
    // The object must be OBJID_CLIENT: AccessSwitch::windowEvent drops events that carry another
    // one.
    NotifyWinEvent(EVENT_OBJECT_SELECTION, node.window, OBJID_CLIENT, CHILDID_SELF);
    return true;
  }
  const Description d = describe(node);
  if (!d.hasText) return false;
  SendMessageA(node.window, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  return true;
}

}  // namespace dlr::access

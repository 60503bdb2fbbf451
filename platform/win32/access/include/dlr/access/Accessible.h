// What an assistive technology is told of a window: its role, name, states
// and, for value controls, links and text, what they hold. Worked out from
// the window system's own windows (class, styles, text), so that any
// dialog built on the layer is readable; the bridge module turns it into
// the desktop's accessibility objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace dlr::access {

enum class Role {
  Unknown,
  Application,
  Dialog,
  Alert,
  PushButton,
  CheckBox,
  RadioButton,
  Panel,  // a group box
  Label,
  Image,
  Separator,
  Text,
  PasswordText,
  ComboBox,
  List,
  ListItem,
  ScrollBar,
  Dial,
  Link,
  Filler,  // a plain rectangle or frame
};

enum State : std::uint32_t {
  kEnabled = 1u << 0,  // enabled and sensitive
  kVisible = 1u << 1,
  kShowing = 1u << 2,
  kFocusable = 1u << 3,
  kFocused = 1u << 4,
  kActive = 1u << 5,
  kChecked = 1u << 6,
  kDefault = 1u << 7,
  kSelectable = 1u << 8,
  kSelected = 1u << 9,
  kEditable = 1u << 10,
  kSingleLine = 1u << 11,
  kMultiLine = 1u << 12,
  kCheckable = 1u << 13,
  kModal = 1u << 14,
  kExpandable = 1u << 15,
  kExpanded = 1u << 16,
  kReadOnly = 1u << 17,
};

// A window, or a part of one that has no window of its own: the list of a
// combo box and its items.
struct Node {
  HWND window = nullptr;
  int part = kWhole;

  static constexpr int kWhole = -1;
  static constexpr int kList = -2;
  // An item of a combo box's list is its index, 0 up.
  bool isItem() const { return part >= 0; }
  bool operator==(const Node&) const = default;
};

struct Description {
  Role role = Role::Unknown;
  std::string name;         // UTF-8
  std::string description;  // UTF-8
  std::uint32_t states = 0;
  // The window whose text names this one (a group box), or describes it
  // (a dial's text).
  HWND labelledBy = nullptr;
  HWND describedBy = nullptr;
  // Screen rectangle.
  RECT rect{};
  // A value control.
  bool hasValue = false;
  double value = 0;
  double minValue = 0;
  double maxValue = 0;
  double step = 0;
  // A link's target.
  std::string uri;
  // The action the control answers ("click"), empty for none.
  std::string action;
  // A text control: its text, the caret and the selection (characters).
  bool hasText = false;
  std::string text;  // UTF-8
  int caret = 0;
  int selectionStart = 0;
  int selectionEnd = 0;
};

// The name a control's text gives it: "&Save" is "Save", "&&" is "&".
std::string nameFromText(const std::string& text);

// What `node` is now; Role::Unknown with no states for a window that is gone.
Description describe(Node node);
// The nodes below `node`, in Tab order. For Node{} the top-level windows
// that an assistive technology should see.
std::vector<Node> childrenOf(Node node);
// The node above; Node{} for a top-level window (the application).
Node parentOf(Node node);

// What an assistive technology may do. Each is done as the user's own
// input would (a click, a step of a dial, typing), and false when the node
// cannot do it now.
bool doAction(Node node);
bool setValue(Node node, double value);
bool setText(Node node, const std::string& utf8);
bool grabFocus(Node node);
bool setSelection(Node node, int start, int end);

}  // namespace dlr::access

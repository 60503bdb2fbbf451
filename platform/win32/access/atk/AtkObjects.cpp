/*
 * Presents the program's windows, and parts of windows, to ATK by translating between its objects
 * and the program's calls. An AtkObject leads through nodeOf to a window and part, describeNode
 * fetches the Description for that node, and the interface callbacks turn its fields into ATK's
 * terms; requests to change something go back through the same calls. Objects builds an object on
 * first need, picks its GObject type by role, and holds one reference to it in a map until the
 * node is forgotten. windowEvent turns window events into ATK signals by comparing the present
 * states or text with those the object last stored. The callbacks find the Objects through one
 * pointer shared by the whole file.
 */
#include "AtkObjects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace dlr::access::atk {

namespace {

// ATK callbacks receive only the object, so this is how they reach the program. The constructor
// sets it and the destructor clears it, but only if it still points to the one being destroyed.
Objects* currentObjects = nullptr;

// Null when no Objects exists. A client may hold an object longer than that, so callbacks fetch
// this on each use instead of storing it.
const ProgramCalls* calls() { return currentObjects ? &currentObjects->calls() : nullptr; }

// A node without a window, or a call made when no Objects exists, yields a default Description, so
// callers can read its fields without a test of their own.
Description describeNode(Node node) {
  const ProgramCalls* c = calls();
  return c && node.window ? c->describe(node) : Description{};
}

// The switch has no default label, so a compiler that warns about unhandled enumerators will name
// a Role added later. Until it is mapped, such a role falls out to the unknown one below.
AtkRole atkRole(Role role) {
  switch (role) {
    case Role::Application:
      return ATK_ROLE_APPLICATION;
    case Role::Dialog:
      return ATK_ROLE_DIALOG;
    case Role::Alert:
      return ATK_ROLE_ALERT;
    case Role::PushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case Role::CheckBox:
      return ATK_ROLE_CHECK_BOX;
    case Role::RadioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case Role::Panel:
      return ATK_ROLE_PANEL;
    case Role::Label:
      return ATK_ROLE_LABEL;
    case Role::Image:
      return ATK_ROLE_IMAGE;
    case Role::Separator:
      return ATK_ROLE_SEPARATOR;
    case Role::Text:
      return ATK_ROLE_TEXT;
    case Role::PasswordText:
      return ATK_ROLE_PASSWORD_TEXT;
    case Role::ComboBox:
      return ATK_ROLE_COMBO_BOX;
    case Role::List:
      return ATK_ROLE_LIST;
    case Role::ListItem:
      return ATK_ROLE_LIST_ITEM;
    case Role::ScrollBar:
      return ATK_ROLE_SCROLL_BAR;
    case Role::Dial:
      return ATK_ROLE_DIAL;
    case Role::Link:
      return ATK_ROLE_LINK;
    case Role::Filler:
      return ATK_ROLE_FILLER;
    case Role::Unknown:
      break;
  }
  return ATK_ROLE_UNKNOWN;
}

// kEnabled stands twice because ATK keeps "enabled" and "sensitive" apart: one change of that bit
// is announced as two state changes. Both statesOf and notifyStates walk this table, so a bit
// missing here is neither reported nor announced.
constexpr std::pair<std::uint32_t, AtkStateType> kStates[] = {
    {kEnabled, ATK_STATE_ENABLED},        {kEnabled, ATK_STATE_SENSITIVE},
    {kVisible, ATK_STATE_VISIBLE},        {kShowing, ATK_STATE_SHOWING},
    {kFocusable, ATK_STATE_FOCUSABLE},    {kFocused, ATK_STATE_FOCUSED},
    {kActive, ATK_STATE_ACTIVE},          {kChecked, ATK_STATE_CHECKED},
    {kDefault, ATK_STATE_DEFAULT},        {kSelectable, ATK_STATE_SELECTABLE},
    {kSelected, ATK_STATE_SELECTED},      {kEditable, ATK_STATE_EDITABLE},
    {kSingleLine, ATK_STATE_SINGLE_LINE}, {kMultiLine, ATK_STATE_MULTI_LINE},
    {kCheckable, ATK_STATE_CHECKABLE},    {kModal, ATK_STATE_MODAL},
    {kExpandable, ATK_STATE_EXPANDABLE},  {kExpanded, ATK_STATE_EXPANDED},
    {kReadOnly, ATK_STATE_READ_ONLY},
};

// ---- The object of a window -----------------------------------------------

struct DlrAccessible {
  // Must stay first: GObject casts the same pointer between AtkObject and this struct, and the
  // derived structs below rely on the same layout.
  AtkObject parent;
  HWND window;
  // Node::kWhole for the window itself, otherwise a part within it. Window and part together are
  // the key under which Objects caches this object.
  int part;
  gchar* name;         // what get_name last gave, kept alive for the caller
  gchar* description;  // likewise
  gchar* lastText;     // a text control's text as last announced
  // State bits as of the last notifyStates, which compares against them to find what changed.
  guint lastStates;
  // An owned reference, made on the first get_hyperlink and dropped in dlrFinalize; it stays null
  // in objects that are not links.
  AtkHyperlink* link;
};

struct DlrAccessibleClass {
  AtkObjectClass parent;
};

void componentInterface(gpointer iface, gpointer) {
  auto* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = [](AtkComponent* component, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
    const Node node = nodeOf(ATK_OBJECT(component));
    const Description d = describeNode(node);
    RECT r = d.rect;
    // The described rectangle is in screen coordinates, so a request for those passes it on
    // unchanged. The other systems need the origin of an ancestor taken off.
    if (coords != ATK_XY_SCREEN && node.window) {
      // Relative to the window's top-level (or its parent).
      Node top = node;
      const ProgramCalls* pc = calls();
      if (coords == ATK_XY_PARENT) {
        top = pc->parentOf(node);
      } else {
        // Climbs until parentOf gives no window, which leaves `top` at the last node that had one.
        for (Node up = pc->parentOf(node); up.window; up = pc->parentOf(up)) top = up;
      }
      // A node that is its own top, or has no parent window, keeps its screen position. Otherwise
      // both edges shift alike and the size is kept: with the origin at left 100, a control from
      // 130 to 190 becomes 30 to 90, still 60 wide.
      if (top.window && !(top == node)) {
        const RECT origin = describeNode(top).rect;
        r.left -= origin.left;
        r.right -= origin.left;
        r.top -= origin.top;
        r.bottom -= origin.top;
      }
    }
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (w) *w = r.right - r.left;
    if (h) *h = r.bottom - r.top;
  };
  c->grab_focus = [](AtkComponent* component) -> gboolean {
    const ProgramCalls* pc = calls();
    return pc && pc->grabFocus(nodeOf(ATK_OBJECT(component)));
  };
}

// The macro derives the names dlr_accessible_init, dlr_accessible_class_init and
// dlr_accessible_parent_class from its second argument, so these must be renamed together. The
// last one is what the overrides below chain up through.
G_DEFINE_TYPE_WITH_CODE(DlrAccessible, dlr_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, componentInterface))

void replaceString(gchar*& slot, const std::string& value) {
  g_free(slot);
  slot = g_strdup(value.c_str());
}

// The window is null until objectFor fills it in, so an object made any other way describes itself
// as empty.
void dlr_accessible_init(DlrAccessible* self) {
  self->window = nullptr;
  self->part = Node::kWhole;
  self->name = nullptr;
  self->description = nullptr;
  self->lastText = nullptr;
  self->lastStates = 0;
  self->link = nullptr;
}

// The parent's finalize comes last because it ends the life of the instance whose fields are read
// here. The link is only unreferenced, since a client may hold a reference of its own.
void dlrFinalize(GObject* object) {
  auto* self = reinterpret_cast<DlrAccessible*>(object);
  g_free(self->name);
  g_free(self->description);
  g_free(self->lastText);
  if (self->link) g_object_unref(self->link);
  G_OBJECT_CLASS(dlr_accessible_parent_class)->finalize(object);
}

// Accepts the derived types too, but gives null for DlrRoot, which descends straight from
// AtkObject and has no window field to read.
DlrAccessible* asDlr(AtkObject* object) {
  return G_TYPE_CHECK_INSTANCE_TYPE(object, dlr_accessible_get_type()) ? reinterpret_cast<DlrAccessible*>(object)
                                                                       : nullptr;
}

// ATK's caller does not free the result, so the object keeps the string. Each call replaces it,
// and a pointer from an earlier call on the same object is then dead.
const gchar* dlrGetName(AtkObject* object) {
  DlrAccessible* self = asDlr(object);
  // A name set through ATK wins, as the interface says.
  if (object->name) return object->name;
  replaceString(self->name, describeNode(nodeOf(object)).name);
  return self->name;
}

const gchar* dlrGetDescription(AtkObject* object) {
  DlrAccessible* self = asDlr(object);
  if (object->description) return object->description;
  replaceString(self->description, describeNode(nodeOf(object)).description);
  return self->description;
}

// Returns a borrowed pointer, as ATK expects of get_parent. A node whose parent has no window is a
// top-level one and hangs under the root.
AtkObject* dlrGetParent(AtkObject* object) {
  const ProgramCalls* pc = calls();
  if (!pc || !currentObjects) return nullptr;
  const Node node = nodeOf(object);
  if (!node.window) return nullptr;
  const Node parent = pc->parentOf(node);
  return parent.window ? currentObjects->objectFor(parent) : currentObjects->root();
}

gint dlrGetNChildren(AtkObject* object) {
  const ProgramCalls* pc = calls();
  return pc ? static_cast<gint>(pc->childrenOf(nodeOf(object)).size()) : 0;
}

// The list may have changed since the caller asked for the count, so the index is checked against
// a new one. The cache owns the pointer objectFor returns, while ref_child must hand out a
// reference, hence the g_object_ref.
AtkObject* dlrRefChild(AtkObject* object, gint i) {
  const ProgramCalls* pc = calls();
  if (!pc || i < 0) return nullptr;
  const std::vector<Node> children = pc->childrenOf(nodeOf(object));
  if (static_cast<std::size_t>(i) >= children.size()) return nullptr;
  AtkObject* child = currentObjects->objectFor(children[static_cast<std::size_t>(i)]);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// For a top-level window parentOf gives a node without a window, and childrenOf then lists the
// top-level windows, so the index agrees with the root's ref_child. A node no longer listed gives
// -1.
gint dlrGetIndexInParent(AtkObject* object) {
  const ProgramCalls* pc = calls();
  if (!pc) return -1;
  const Node node = nodeOf(object);
  const std::vector<Node> siblings = pc->childrenOf(pc->parentOf(node));
  const auto it = std::find(siblings.begin(), siblings.end(), node);
  return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

AtkStateSet* statesOf(std::uint32_t bits) {
  AtkStateSet* set = atk_state_set_new();
  for (const auto& [bit, state] : kStates) {
    if (bits & bit) atk_state_set_add_state(set, state);
  }
  return set;
}

AtkStateSet* dlrRefStateSet(AtkObject* object) {
  const Description d = describeNode(nodeOf(object));
  AtkStateSet* set = statesOf(d.states);
  // An unknown role without any state bit is taken as a node that no longer exists. objectFor uses
  // the same test to refuse making an object.
  if (d.role == Role::Unknown && d.states == 0) atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
  return set;
}

AtkRelationSet* dlrRefRelationSet(AtkObject* object) {
  // The parent class returns the object's own relation set, which lasts between calls. Relations
  // added here therefore stay in it, and the contains test keeps repeated calls from adding the
  // same target again.
  AtkRelationSet* set = ATK_OBJECT_CLASS(dlr_accessible_parent_class)->ref_relation_set(object);
  const Description d = describeNode(nodeOf(object));
  auto relate = [&](HWND target, AtkRelationType type) {
    if (!target || !currentObjects) return;
    AtkObject* other = currentObjects->objectFor(Node{target});
    if (other && !atk_relation_set_contains_target(set, type, other))
      atk_relation_set_add_relation_by_type(set, type, other);
  };
  relate(d.labelledBy, ATK_RELATION_LABELLED_BY);
  relate(d.describedBy, ATK_RELATION_DESCRIBED_BY);
  return set;
}

void dlr_accessible_class_init(DlrAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = dlrFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = dlrGetName;
  atk->get_description = dlrGetDescription;
  atk->get_parent = dlrGetParent;
  atk->get_n_children = dlrGetNChildren;
  atk->ref_child = dlrRefChild;
  atk->get_index_in_parent = dlrGetIndexInParent;
  atk->ref_state_set = dlrRefStateSet;
  atk->ref_relation_set = dlrRefRelationSet;
}

// ---- Windows: activate and deactivate --------------------------------------

struct DlrWindow {
  DlrAccessible parent;
};
struct DlrWindowClass {
  DlrAccessibleClass parent;
};
// AtkWindow is implemented for its signals, which windowEvent emits by name as "activate" and
// "deactivate"; there is no method to fill in.
void windowInterface(gpointer, gpointer) {}
G_DEFINE_TYPE_WITH_CODE(DlrWindow, dlr_window, dlr_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, windowInterface))
void dlr_window_init(DlrWindow*) {}
void dlr_window_class_init(DlrWindowClass*) {}

// ---- Controls with an action ------------------------------------------------

void actionInterface(gpointer iface, gpointer) {
  auto* a = static_cast<AtkActionIface*>(iface);
  // There is at most one action, present only while the description names one, so the valid index
  // is 0 and the count can change during the object's life.
  a->get_n_actions = [](AtkAction* action) -> gint {
    return describeNode(nodeOf(ATK_OBJECT(action))).action.empty() ? 0 : 1;
  };
  a->get_name = [](AtkAction* action, gint i) -> const gchar* {
    if (i != 0) return nullptr;
    const std::string name = describeNode(nodeOf(ATK_OBJECT(action))).action;
    // Interned: the caller keeps it without freeing.
    return name.empty() ? nullptr : g_intern_string(name.c_str());
  };
  a->do_action = [](AtkAction* action, gint i) -> gboolean {
    const ProgramCalls* pc = calls();
    return i == 0 && pc && pc->doAction(nodeOf(ATK_OBJECT(action)));
  };
}

// Shared by push buttons, check boxes, radio buttons and combo boxes (see typeFor); which of these
// an object is shows in its role, not its type.
struct DlrButton {
  DlrAccessible parent;
};
struct DlrButtonClass {
  DlrAccessibleClass parent;
};
G_DEFINE_TYPE_WITH_CODE(DlrButton, dlr_button, dlr_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, actionInterface))
void dlr_button_init(DlrButton*) {}
void dlr_button_class_init(DlrButtonClass*) {}

// ---- The dial: a value ------------------------------------------------------

std::string valueText(double value) { return std::to_string(static_cast<long long>(value)); }

// Fills both generations of AtkValue: the getters that write a GValue and the later ones that use
// plain doubles and an AtkRange. A client of either kind gets the same numbers from the
// Description.
void valueInterface(gpointer iface, gpointer) {
  auto* v = static_cast<AtkValueIface*>(iface);
  v->get_current_value = [](AtkValue* value, GValue* out) {
    const Description d = describeNode(nodeOf(ATK_OBJECT(value)));
    // g_value_init requires an unset GValue; ATK's public wrapper clears the caller's before it
    // calls in here.
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, d.value);
  };
  v->get_maximum_value = [](AtkValue* value, GValue* out) {
    const Description d = describeNode(nodeOf(ATK_OBJECT(value)));
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, d.maxValue);
  };
  v->get_minimum_value = [](AtkValue* value, GValue* out) {
    const Description d = describeNode(nodeOf(ATK_OBJECT(value)));
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, d.minValue);
  };
  v->get_minimum_increment = [](AtkValue* value, GValue* out) {
    const Description d = describeNode(nodeOf(ATK_OBJECT(value)));
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, d.step);
  };
  v->set_current_value = [](AtkValue* value, const GValue* in) -> gboolean {
    const ProgramCalls* pc = calls();
    // Only a GValue that holds a double is taken. One holding an integer is refused with FALSE,
    // not converted.
    if (!pc || !G_VALUE_HOLDS(in, G_TYPE_DOUBLE)) return FALSE;
    return pc->setValue(nodeOf(ATK_OBJECT(value)), g_value_get_double(in));
  };
  v->get_value_and_text = [](AtkValue* value, gdouble* current, gchar** text) {
    const Description d = describeNode(nodeOf(ATK_OBJECT(value)));
    if (current) *current = d.value;
    // No text: the number says it all, and the bridge of this version
    // asks for a text it never frees.
    if (text) *text = nullptr;
  };
  v->get_range = [](AtkValue* value) -> AtkRange* {
    const Description d = describeNode(nodeOf(ATK_OBJECT(value)));
    // The caller owns the new range. The null is its optional description.
    return atk_range_new(d.minValue, d.maxValue, nullptr);
  };
  v->get_increment = [](AtkValue* value) -> gdouble { return describeNode(nodeOf(ATK_OBJECT(value))).step; };
  v->set_value = [](AtkValue* value, gdouble newValue) {
    if (const ProgramCalls* pc = calls()) pc->setValue(nodeOf(ATK_OBJECT(value)), newValue);
  };
}

struct DlrDial {
  DlrAccessible parent;
};
struct DlrDialClass {
  DlrAccessibleClass parent;
};
G_DEFINE_TYPE_WITH_CODE(DlrDial, dlr_dial, dlr_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, valueInterface))
void dlr_dial_init(DlrDial*) {}
void dlr_dial_class_init(DlrDialClass*) {}

// ---- The link ---------------------------------------------------------------

struct DlrHyperlink {
  AtkHyperlink parent;
  AtkObject* owner;  // not a reference: the owner holds this link
};
struct DlrHyperlinkClass {
  AtkHyperlinkClass parent;
};
G_DEFINE_TYPE(DlrHyperlink, dlr_hyperlink, ATK_TYPE_HYPERLINK)
void dlr_hyperlink_init(DlrHyperlink* self) { self->owner = nullptr; }
void dlr_hyperlink_class_init(DlrHyperlinkClass* klass) {
  AtkHyperlinkClass* h = ATK_HYPERLINK_CLASS(klass);
  h->get_uri = [](AtkHyperlink* link, gint i) -> gchar* {
    auto* self = reinterpret_cast<DlrHyperlink*>(link);
    if (i != 0 || !self->owner) return nullptr;
    return g_strdup(describeNode(nodeOf(self->owner)).uri.c_str());
  };
  h->get_object = [](AtkHyperlink* link, gint i) -> AtkObject* {
    auto* self = reinterpret_cast<DlrHyperlink*>(link);
    return i == 0 ? self->owner : nullptr;
  };
  h->get_n_anchors = [](AtkHyperlink*) -> gint { return 1; };
  // Valid only as long as the owner is still described as a link, so it turns false once the
  // window is gone or has changed its role.
  h->is_valid = [](AtkHyperlink* link) -> gboolean {
    auto* self = reinterpret_cast<DlrHyperlink*>(link);
    return self->owner && describeNode(nodeOf(self->owner)).role == Role::Link;
  };
  h->get_start_index = [](AtkHyperlink*) -> gint { return 0; };
  // The link spans the whole name as its single anchor, from 0 to the name's length in characters,
  // not bytes: "Über" takes five bytes in UTF-8 but ends at 4.
  h->get_end_index = [](AtkHyperlink* link) -> gint {
    auto* self = reinterpret_cast<DlrHyperlink*>(link);
    return self->owner ? static_cast<gint>(g_utf8_strlen(describeNode(nodeOf(self->owner)).name.c_str(), -1)) : 0;
  };
}

struct DlrLink {
  DlrAccessible parent;
};
struct DlrLinkClass {
  DlrAccessibleClass parent;
};
void hyperlinkImplInterface(gpointer iface, gpointer) {
  static_cast<AtkHyperlinkImplIface*>(iface)->get_hyperlink = [](AtkHyperlinkImpl* impl) -> AtkHyperlink* {
    DlrAccessible* self = asDlr(ATK_OBJECT(impl));
    // Made once and then kept, so repeated calls return the same hyperlink. The object keeps the
    // creation reference and the caller gets one more. Were the owner referenced in turn, the two
    // would keep each other alive.
    if (!self->link) {
      auto* link = static_cast<DlrHyperlink*>(g_object_new(dlr_hyperlink_get_type(), nullptr));
      link->owner = ATK_OBJECT(impl);
      self->link = ATK_HYPERLINK(link);
    }
    return ATK_HYPERLINK(g_object_ref(self->link));
  };
}

G_DEFINE_TYPE_WITH_CODE(DlrLink, dlr_link, dlr_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, actionInterface)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERLINK_IMPL, hyperlinkImplInterface))
void dlr_link_init(DlrLink*) {}
void dlr_link_class_init(DlrLinkClass*) {}

// ---- Text boxes ------------------------------------------------------------

// Characters from `start` to `end` (-1: the end) of UTF-8 text.
gchar* slice(const std::string& text, gint start, gint end) {
  // Offsets count characters while the copy needs bytes. In "Grüße", five characters in seven
  // bytes, slice(1, 4) copies the five bytes of "rüß". A start past the end gives an empty string,
  // and the caller frees the result with g_free.
  const glong length = g_utf8_strlen(text.c_str(), -1);
  if (end < 0 || end > length) end = static_cast<gint>(length);
  // `end` has to be settled first: std::clamp needs its lower bound not to exceed the upper, and
  // after the line above `end` is never negative.
  start = std::clamp<gint>(start, 0, end);
  const gchar* from = g_utf8_offset_to_pointer(text.c_str(), start);
  const gchar* to = g_utf8_offset_to_pointer(text.c_str(), end);
  return g_strndup(from, static_cast<gsize>(to - from));
}

void textInterface(gpointer iface, gpointer) {
  auto* t = static_cast<AtkTextIface*>(iface);
  t->get_text = [](AtkText* text, gint start, gint end) -> gchar* {
    return slice(describeNode(nodeOf(ATK_OBJECT(text))).text, start, end);
  };
  t->get_character_count = [](AtkText* text) -> gint {
    return static_cast<gint>(g_utf8_strlen(describeNode(nodeOf(ATK_OBJECT(text))).text.c_str(), -1));
  };
  t->get_character_at_offset = [](AtkText* text, gint offset) -> gunichar {
    const std::string s = describeNode(nodeOf(ATK_OBJECT(text))).text;
    // The offset just past the last character is refused as well, since there is no character to
    // decode there.
    if (offset < 0 || offset >= g_utf8_strlen(s.c_str(), -1)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), offset));
  };
  t->get_caret_offset = [](AtkText* text) -> gint { return describeNode(nodeOf(ATK_OBJECT(text))).caret; };
  t->set_caret_offset = [](AtkText* text, gint offset) -> gboolean {
    const ProgramCalls* pc = calls();
    // The caret is moved by setting an empty selection at the offset.
    return pc && pc->setSelection(nodeOf(ATK_OBJECT(text)), offset, offset);
  };
  // Equal ends mean that nothing is selected, so the count is 0 or 1 and index 0 is the only one
  // accepted below.
  t->get_n_selections = [](AtkText* text) -> gint {
    const Description d = describeNode(nodeOf(ATK_OBJECT(text)));
    return d.selectionStart != d.selectionEnd ? 1 : 0;
  };
  t->get_selection = [](AtkText* text, gint i, gint* start, gint* end) -> gchar* {
    const Description d = describeNode(nodeOf(ATK_OBJECT(text)));
    if (i != 0 || d.selectionStart == d.selectionEnd) return nullptr;
    if (start) *start = d.selectionStart;
    if (end) *end = d.selectionEnd;
    return slice(d.text, d.selectionStart, d.selectionEnd);
  };
  // There is only one selection to set, so adding one does the same as set_selection with index 0.
  t->add_selection = [](AtkText* text, gint start, gint end) -> gboolean {
    const ProgramCalls* pc = calls();
    return pc && pc->setSelection(nodeOf(ATK_OBJECT(text)), start, end);
  };
  t->set_selection = [](AtkText* text, gint i, gint start, gint end) -> gboolean {
    const ProgramCalls* pc = calls();
    return i == 0 && pc && pc->setSelection(nodeOf(ATK_OBJECT(text)), start, end);
  };
  t->remove_selection = [](AtkText* text, gint i) -> gboolean {
    const ProgramCalls* pc = calls();
    if (i != 0 || !pc) return FALSE;
    const Node node = nodeOf(ATK_OBJECT(text));
    // Both ends collapse onto the present caret, so the selection goes while the caret stays where
    // it is described.
    const int caret = describeNode(node).caret;
    return pc->setSelection(node, caret, caret);
  };
}

std::string textWith(AtkEditableText* text, gint start, gint end, const std::string& insert) {
  const std::string s = describeNode(nodeOf(ATK_OBJECT(text))).text;
  // Offsets outside the text, or in the wrong order, are brought inside it.
  const auto length = static_cast<gint>(g_utf8_strlen(s.c_str(), -1));
  // Has to precede the swap. With start 2 and end -1 the swap would otherwise make -1 the start,
  // and the characters before 2 would be replaced instead of those after it.
  if (end < 0) end = length;
  // For "hello" with start 4 and end 1, the swap gives 1 and 4; "h" and "o" are kept, and an empty
  // insert makes "ho". Insertion comes here with both offsets equal, deletion with an empty
  // insert.
  if (end < start) std::swap(start, end);
  start = std::clamp<gint>(start, 0, length);
  end = std::clamp<gint>(end, start, length);
  gchar* before = slice(s, 0, start);
  gchar* after = slice(s, end, -1);
  std::string result = std::string(before) + insert + after;
  g_free(before);
  g_free(after);
  return result;
}

void editableInterface(gpointer iface, gpointer) {
  auto* e = static_cast<AtkEditableTextIface*>(iface);
  e->set_text_contents = [](AtkEditableText* text, const gchar* contents) {
    // Null contents clear the text, while contents that are not UTF-8 leave it as it was.
    if (contents && !g_utf8_validate(contents, -1, nullptr)) return;
    if (const ProgramCalls* pc = calls()) pc->setText(nodeOf(ATK_OBJECT(text)), contents ? contents : "");
  };
  e->insert_text = [](AtkEditableText* text, const gchar* string, gint length, gint* position) {
    const ProgramCalls* pc = calls();
    if (!pc || !string || !position) return;
    // `length` counts bytes and may overstate the string; text that is no
    // UTF-8 is refused.
    const std::string insert =
        length < 0 ? std::string(string) : std::string(string, strnlen(string, static_cast<std::size_t>(length)));
    // A byte length that ends inside a character leaves a broken sequence, so the whole insertion
    // is refused, as with a length of 1 for the two-byte "é".
    if (!g_utf8_validate(insert.data(), static_cast<gssize>(insert.size()), nullptr)) return;
    *position = std::clamp<gint>(*position, 0, atk_text_get_character_count(ATK_TEXT(text)));
    // The program takes only a whole text, so the new one is put together first. The position
    // moves on only if it was accepted, and by characters: inserting "né", three bytes, at 2
    // leaves it at 4.
    if (pc->setText(nodeOf(ATK_OBJECT(text)), textWith(text, *position, *position, insert))) {
      *position += static_cast<gint>(g_utf8_strlen(insert.c_str(), -1));
    }
  };
  e->delete_text = [](AtkEditableText* text, gint start, gint end) {
    if (const ProgramCalls* pc = calls()) pc->setText(nodeOf(ATK_OBJECT(text)), textWith(text, start, end, ""));
  };
}

struct DlrTextBox {
  DlrAccessible parent;
};
struct DlrTextBoxClass {
  DlrAccessibleClass parent;
};
G_DEFINE_TYPE_WITH_CODE(DlrTextBox, dlr_text_box, dlr_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, textInterface)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, editableInterface))
void dlr_text_box_init(DlrTextBox*) {}
void dlr_text_box_class_init(DlrTextBoxClass*) {}

// ---- Images -----------------------------------------------------------------

void imageInterface(gpointer iface, gpointer) {
  auto* i = static_cast<AtkImageIface*>(iface);
  i->get_image_size = [](AtkImage* image, gint* w, gint* h) {
    const RECT r = describeNode(nodeOf(ATK_OBJECT(image))).rect;
    if (w) *w = r.right - r.left;
    if (h) *h = r.bottom - r.top;
  };
  i->get_image_position = [](AtkImage* image, gint* x, gint* y, AtkCoordType coords) {
    // Goes through the component interface so that the image's position follows the same
    // coordinate rules as its extents.
    atk_component_get_extents(ATK_COMPONENT(image), x, y, nullptr, nullptr, coords);
  };
}

struct DlrImage {
  DlrAccessible parent;
};
struct DlrImageClass {
  DlrAccessibleClass parent;
};
G_DEFINE_TYPE_WITH_CODE(DlrImage, dlr_image, dlr_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_IMAGE, imageInterface))
void dlr_image_init(DlrImage*) {}
void dlr_image_class_init(DlrImageClass*) {}

// ---- The application ---------------------------------------------------------

struct DlrRoot {
  AtkObject parent;
};
struct DlrRootClass {
  AtkObjectClass parent;
};
G_DEFINE_TYPE(DlrRoot, dlr_root, ATK_TYPE_OBJECT)
void dlr_root_init(DlrRoot*) {}
// Has no window behind it: its children are what childrenOf gives for an empty node, the top-level
// windows. It ends the tree, hence the null parent and the index -1.
void dlr_root_class_init(DlrRootClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_n_children = [](AtkObject*) -> gint {
    const ProgramCalls* pc = calls();
    return pc ? static_cast<gint>(pc->childrenOf(Node{}).size()) : 0;
  };
  atk->ref_child = [](AtkObject*, gint i) -> AtkObject* {
    const ProgramCalls* pc = calls();
    if (!pc || i < 0) return nullptr;
    const std::vector<Node> tops = pc->childrenOf(Node{});
    if (static_cast<std::size_t>(i) >= tops.size()) return nullptr;
    AtkObject* child = currentObjects->objectFor(tops[static_cast<std::size_t>(i)]);
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
  };
  atk->get_parent = [](AtkObject*) -> AtkObject* { return nullptr; };
  atk->get_index_in_parent = [](AtkObject*) -> gint { return -1; };
}

// Interfaces belong to the GObject type, so the role at creation settles which of them an object
// offers for its whole life. Roles left to the default get AtkComponent alone.
GType typeFor(Role role) {
  switch (role) {
    case Role::Dialog:
    case Role::Alert:
      return dlr_window_get_type();
    case Role::PushButton:
    case Role::CheckBox:
    case Role::RadioButton:
    case Role::ComboBox:
      return dlr_button_get_type();
    case Role::Dial:
      return dlr_dial_get_type();
    case Role::Link:
      return dlr_link_get_type();
    case Role::Text:
    case Role::PasswordText:
      return dlr_text_box_get_type();
    case Role::Image:
      return dlr_image_get_type();
    default:
      return dlr_accessible_get_type();
  }
}

std::uint32_t statesNow(AtkObject* object) { return describeNode(nodeOf(object)).states; }

}  // namespace

// Null and the root both give an empty Node, which describeNode answers with a default
// Description.
Node nodeOf(AtkObject* object) {
  DlrAccessible* self = object ? asDlr(object) : nullptr;
  return self ? Node{self->window, self->part} : Node{};
}

Objects::Objects(const ProgramCalls& calls) : calls_(calls) { currentObjects = this; }

// The change to defunct is announced before each reference is dropped, because clients may hold
// the objects for longer. currentObjects is cleared last, so a listener that queries an object
// during these signals still reaches the program.
Objects::~Objects() {
  for (auto& [key, object] : objects_) {
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
  }
  objects_.clear();
  if (root_) g_object_unref(root_);
  if (currentObjects == this) currentObjects = nullptr;
}

Objects* Objects::current() { return currentObjects; }

// Made on the first call and kept until the destructor. The pointer is borrowed, so a caller that
// keeps it must take its own reference.
AtkObject* Objects::root() {
  if (!root_) {
    root_ = ATK_OBJECT(g_object_new(dlr_root_get_type(), nullptr));
    root_->role = ATK_ROLE_APPLICATION;
    atk_object_set_name(root_, calls_.applicationName.c_str());
  }
  return root_;
}

// Looks without creating. Events use it where an object that was never made has nothing to
// announce.
AtkObject* Objects::cached(Node node) const {
  const auto it = objects_.find({node.window, node.part});
  return it == objects_.end() ? nullptr : it->second;
}

// The map holds the reference from g_object_new and callers get a borrowed pointer. The result is
// null for a node the program can no longer describe, so callers have to test it.
AtkObject* Objects::objectFor(Node node) {
  if (!node.window) return root();
  if (AtkObject* object = cached(node)) return object;
  const Description d = calls_.describe(node);
  if (d.role == Role::Unknown && d.states == 0) return nullptr;
  auto* self = static_cast<DlrAccessible*>(g_object_new(typeFor(d.role), nullptr));
  self->window = node.window;
  self->part = node.part;
  // Starting from the present states and text means that later comparisons report only what has
  // changed since the object was made.
  self->lastStates = d.states;
  self->lastText = g_strdup(d.text.c_str());
  AtkObject* object = ATK_OBJECT(self);
  object->role = atkRole(d.role);
  objects_[{node.window, node.part}] = object;
  return object;
}

void Objects::forget(Node node) {
  const auto it = objects_.find({node.window, node.part});
  if (it == objects_.end()) return;
  AtkObject* object = it->second;
  // Leaves the map before the signal, so a listener asking for this node again is not given the
  // dying object. The reference is dropped last to keep the object alive during the emission.
  objects_.erase(it);
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

void Objects::notifyStates(AtkObject* object) {
  DlrAccessible* self = asDlr(object);
  if (!self) return;
  const std::uint32_t now = statesNow(object);
  // XOR leaves the bits that differ: from 0110 to 0101 it gives 0011, so the lowest bit is
  // announced as set and the next as cleared.
  const std::uint32_t changed = now ^ self->lastStates;
  // Stored before any signal goes out, so a nested call from a listener does not announce the same
  // change again.
  self->lastStates = now;
  if (!changed) return;
  for (const auto& [bit, state] : kStates) {
    if (changed & bit) atk_object_notify_state_change(object, state, (now & bit) != 0);
  }
}

void Objects::childrenChanged(Node node, bool added) {
  const Node parent = calls_.parentOf(node);
  AtkObject* parentObject = parent.window ? cached(parent) : root();
  // A parent without an object has not been handed to anyone, so there is nobody to tell about its
  // children.
  if (!parentObject) return;
  // An added child gets its object here, since the signal carries it; a removed one is announced
  // only if it already had one.
  AtkObject* child = added ? objectFor(node) : cached(node);
  if (!child) return;
  // Stays -1 for a removal, where the child's place among its siblings is not looked up, and for
  // an added child that is not in its parent's list.
  gint index = -1;
  if (added) {
    const std::vector<Node> siblings = calls_.childrenOf(parent);
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    if (it != siblings.end()) index = static_cast<gint>(it - siblings.begin());
  }
  g_signal_emit_by_name(parentObject, added ? "children-changed::add" : "children-changed::remove", index, child);
}

void Objects::windowEvent(DWORD event, HWND window) {
  const Node node{window};
  const bool topLevel = !calls_.parentOf(node).window;
  switch (event) {
    case EVENT_OBJECT_CREATE:
      // A top-level window counts once it shows.
      if (!topLevel) childrenChanged(node, true);
      break;
    case EVENT_OBJECT_DESTROY:
      if (focus_ == window) focus_ = nullptr;
      if (active_ == window) active_ = nullptr;
      // Comes before forget, because the signal needs the child's object from the cache.
      if (cached(node)) childrenChanged(node, false);
      // Its parts go with it.
      for (auto it = objects_.begin(); it != objects_.end();) {
        if (it->first.first == window && it->first.second != Node::kWhole) {
          AtkObject* part = it->second;
          it = objects_.erase(it);
          atk_object_notify_state_change(part, ATK_STATE_DEFUNCT, TRUE);
          g_object_unref(part);
        } else {
          ++it;
        }
      }
      forget(node);
      break;
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
      // Top-level windows join and leave the root's children as they show and hide. Hiding does
      // not drop the object, so the next show announces the same one. Other windows only have
      // their states compared.
      if (topLevel) {
        if (event == EVENT_OBJECT_SHOW) {
          childrenChanged(node, true);
        } else if (cached(node)) {
          g_signal_emit_by_name(root(), "children-changed::remove", -1, cached(node));
        }
      }
      if (AtkObject* object = cached(node)) notifyStates(object);
      break;
    case EVENT_OBJECT_FOCUS: {
      // The window that had the focus is compared first, so its loss of focus is announced before
      // the new window's gain.
      if (focus_ && focus_ != window) {
        if (AtkObject* old = cached(Node{focus_})) notifyStates(old);
      }
      focus_ = window;
      if (AtkObject* object = objectFor(node)) {
        notifyStates(object);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        atk_focus_tracker_notify(object);
        G_GNUC_END_IGNORE_DEPRECATIONS
      }
      break;
    }
    case EVENT_SYSTEM_FOREGROUND: {
      AtkObject* before = active_ ? cached(Node{active_}) : nullptr;
      AtkObject* object = objectFor(node);
      const bool nowActive = object && (statesNow(object) & kActive);
      // Going from A to B deactivates A, then activates B. A repeated event for an active A does
      // neither, and if the new window has no object or is not active, A is deactivated and
      // active_ stays null.
      if (before && (before != object || !nowActive)) {
        notifyStates(before);
        g_signal_emit_by_name(before, "deactivate");
        active_ = nullptr;
      }
      if (nowActive && before != object) {
        notifyStates(object);
        g_signal_emit_by_name(object, "activate");
        active_ = window;
      }
      break;
    }
    case EVENT_OBJECT_NAMECHANGE:
      if (AtkObject* object = cached(node)) {
        // A name set through ATK overrides the window's own in dlrGetName, so a change of the
        // window's name would not be visible to clients.
        if (!object->name) g_object_notify(G_OBJECT(object), "accessible-name");
      }
      break;
    case EVENT_OBJECT_VALUECHANGE: {
      AtkObject* object = objectFor(node);
      if (!object) break;
      const Description d = calls_.describe(node);
      if (d.hasValue) {
        // Sent both as the older property notification and as the "value-changed" signal, to match
        // the two generations of AtkValue. valueText drops the fraction: 42.9 is sent with the
        // text "42".
        g_object_notify(G_OBJECT(object), "accessible-value");
        g_signal_emit_by_name(object, "value-changed", d.value, valueText(d.value).c_str());
      } else if (d.hasText) {
        DlrAccessible* self = asDlr(object);
        // A copy, because replaceString frees lastText while the old text is still needed for the
        // signals below.
        const std::string before = self->lastText ? self->lastText : "";
        // No smallest difference is sought: from "cat" to "cart", all 3 characters are announced
        // as removed and then all 4 as inserted. Equal texts send nothing, which is also the case
        // when the object was made just above.
        if (before != d.text) {
          replaceString(self->lastText, d.text);
          const auto oldLength = static_cast<gint>(g_utf8_strlen(before.c_str(), -1));
          const auto newLength = static_cast<gint>(g_utf8_strlen(d.text.c_str(), -1));
          if (oldLength > 0) g_signal_emit_by_name(object, "text-remove", 0, oldLength, before.c_str());
          if (newLength > 0) g_signal_emit_by_name(object, "text-insert", 0, newLength, d.text.c_str());
          g_signal_emit_by_name(object, "text-caret-moved", d.caret);
        }
      }
      break;
    }
    case EVENT_OBJECT_STATECHANGE:
      if (AtkObject* object = cached(node)) notifyStates(object);
      break;
    case EVENT_OBJECT_SELECTION:
      for (auto& [key, object] : objects_) {
        // The states of every cached part numbered from 0 up are compared, so both the item that
        // lost the selection and the one that gained it report. The signal for the change as a
        // whole goes to the kList part.
        if (key.first == window && key.second >= 0) notifyStates(object);
      }
      if (AtkObject* list = cached(Node{window, Node::kList})) g_signal_emit_by_name(list, "selection-changed");
      break;
    default:
      break;
  }
}

}  // namespace dlr::access::atk

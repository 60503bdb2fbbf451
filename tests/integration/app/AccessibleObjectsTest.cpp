// The bridge's ATK objects of the real main dialog and About box on the
// headless host: the tree an assistive technology reads, the dials' values
// and their setting as a user's step, the link's action, and the signals
// that window events become.
#include <atk/atk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AtkObjects.h"
#include "DialoraFixture.h"
#include "dlr/access/Bridge.h"
#include "dlr/user/WindowObserver.h"

namespace dialora_test {
namespace {

using dlr::access::atk::Objects;

// Hands the window events to the objects, as the switch does once the
// bridge runs.
class Forwarder : public dlr::user::WindowObserver {
 public:
  explicit Forwarder(Objects& objects) : objects_(objects) {}
  // Only the event and its window are passed on; the two LONG arguments are dropped, so the
  // objects work out what changed from the window itself.
  void windowEvent(DWORD event, HWND window, LONG, LONG) override { objects_.windowEvent(event, window); }
  // This observer adds nothing to the wait: it leaves the descriptors and the timeout as they are,
  // and so has nothing to finish afterwards.
  void prepareWait(std::vector<pollfd>&, std::int64_t&) override {}
  void finishWait(std::span<const pollfd>) override {}

 private:
  // Borrowed: the fixture owns the objects and has to keep them alive longer than this forwarder.
  Objects& objects_;
};

// ATK may return null for an object without a name; that becomes an empty string, since a
// std::string cannot be built from null. The returned pointer belongs to the object and is not
// freed.
std::string nameOf(AtkObject* o) {
  const char* name = atk_object_get_name(o);
  return name ? name : "";
}

bool hasState(AtkObject* o, AtkStateType state) {
  // This call hands over a reference, so the set is released once the answer has been copied out.
  AtkStateSet* set = atk_object_ref_state_set(o);
  const bool has = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return has;
}

// The pointers returned are borrowed. The reference taken for each child is given back at once, so
// callers may use them only while the objects' cache holds them, and must not unref them.
std::vector<AtkObject*> childrenOf(AtkObject* o) {
  std::vector<AtkObject*> out;
  for (int i = 0, n = atk_object_get_n_accessible_children(o); i < n; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(o, i);
    out.push_back(child);
    g_object_unref(child);  // the cache keeps it
  }
  return out;
}

// Gives null both when the relation is absent and when it has no targets, so callers assert on the
// result before using it. The target comes back without a reference of its own, after the set has
// been released.
AtkObject* firstTarget(AtkObject* o, AtkRelationType type) {
  AtkRelationSet* set = atk_object_ref_relation_set(o);
  AtkRelation* relation = atk_relation_set_get_relation_by_type(set, type);
  GPtrArray* targets = relation ? atk_relation_get_target(relation) : nullptr;
  AtkObject* target = targets && targets->len ? ATK_OBJECT(g_ptr_array_index(targets, 0)) : nullptr;
  g_object_unref(set);
  return target;
}

double valueOf(AtkObject* o) {
  // -1 lies outside the dials' range of 0 to 359, so a call that leaves the value unwritten cannot
  // pass for a real angle.
  double value = -1;
  atk_value_get_value_and_text(ATK_VALUE(o), &value, nullptr);
  return value;
}

class AccessibleObjects : public DialoraTest {
 protected:
  // The base goes first because the current System is dereferenced here. The observer is
  // registered last, when the objects and the forwarder that refers to them both exist.
  void SetUp() override {
    DialoraTest::SetUp();
    objects_ = std::make_unique<Objects>(dlr::access::programCalls());
    forwarder_ = std::make_unique<Forwarder>(*objects_);
    dlr::user::setWindowObserver(*dlr::System::current(), forwarder_.get());
  }
  // Takes things down in the reverse order: the observer is unregistered before the forwarder is
  // freed, otherwise a later window event would reach a dead object. The System may already be
  // gone by now, hence the check.
  void TearDown() override {
    if (dlr::System* system = dlr::System::current()) dlr::user::setWindowObserver(*system, nullptr);
    forwarder_.reset();
    objects_.reset();
    DialoraTest::TearDown();
  }
  AtkObject* root() { return objects_->root(); }
  // Looks the object up from the control's window on each call, so later steps need not carry
  // pointers over from earlier ones.
  AtkObject* of(int id) { return objects_->objectFor(dlr::access::Node{item(id)}); }

  std::unique_ptr<Objects> objects_;
  std::unique_ptr<Forwarder> forwarder_;
};

TEST_F(AccessibleObjects, TheMainDialogsTreeHasItsRolesNamesAndValues) {
  // Steps are queued here and carried out inside runDialog() at the end of the test, so whatever
  // they capture by reference must live until that call returns.
  step([&] {
    EXPECT_EQ(atk_object_get_role(root()), ATK_ROLE_APPLICATION);
    const std::vector<AtkObject*> tops = childrenOf(root());
    ASSERT_EQ(tops.size(), 1u);
    AtkObject* main = tops[0];
    EXPECT_EQ(atk_object_get_role(main), ATK_ROLE_DIALOG);
    EXPECT_EQ(nameOf(main), "Dialora");
    EXPECT_EQ(atk_object_get_parent(main), root());
    EXPECT_TRUE(hasState(main, ATK_STATE_ACTIVE));

    std::vector<AtkRole> roles;
    for (AtkObject* c : childrenOf(main)) roles.push_back(atk_object_get_role(c));
    // In the template's order, which is the Tab order: each group's caption,
    // then its text, then its dial.
    const std::vector<AtkRole> expected = {ATK_ROLE_PUSH_BUTTON, ATK_ROLE_PUSH_BUTTON, ATK_ROLE_PANEL, ATK_ROLE_LABEL,
                                           ATK_ROLE_DIAL,        ATK_ROLE_PANEL,       ATK_ROLE_TEXT,  ATK_ROLE_DIAL,
                                           ATK_ROLE_PANEL,       ATK_ROLE_COMBO_BOX,   ATK_ROLE_DIAL,  ATK_ROLE_LINK};
    // Comparing whole vectors checks the number of children as well as their order.
    EXPECT_EQ(roles, expected);

    AtkObject* ok = of(IDOK);
    EXPECT_EQ(nameOf(ok), "OK");
    EXPECT_TRUE(hasState(ok, ATK_STATE_DEFAULT));
    EXPECT_TRUE(hasState(ok, ATK_STATE_FOCUSED));
    EXPECT_EQ(atk_object_get_index_in_parent(ok), 0);
    EXPECT_STREQ(atk_action_get_name(ATK_ACTION(ok), 0), "click");

    struct DialCase {
      int id;
      const char* name;
      double value;
      AtkRole describedBy;
    };
    // The angles are the dialog's starting values. The last column is the role of the control that
    // shows the dial's number, which differs for each of the three.
    const DialCase dials[] = {{IDC_BOX_STATIC, "Static Link Demo", 225, ATK_ROLE_LABEL},
                              {IDC_BOX_EDIT, "EditBox Link Demo", 90, ATK_ROLE_TEXT},
                              {IDC_BOX_COMBO, "ComboBox Link Demo", 45, ATK_ROLE_COMBO_BOX}};
    for (const DialCase& c : dials) {
      AtkObject* dial = of(c.id);
      EXPECT_EQ(nameOf(dial), c.name);
      EXPECT_EQ(valueOf(dial), c.value) << c.name;
      // The range is a copy owned by the caller, so it is freed after the limits are read.
      AtkRange* range = atk_value_get_range(ATK_VALUE(dial));
      EXPECT_EQ(atk_range_get_lower_limit(range), 0);
      EXPECT_EQ(atk_range_get_upper_limit(range), 359);
      atk_range_free(range);
      EXPECT_EQ(atk_value_get_increment(ATK_VALUE(dial)), 1);
      // The label is the group's panel, which carries the caption; the description below is the
      // control with the angle's text.
      AtkObject* label = firstTarget(dial, ATK_RELATION_LABELLED_BY);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(atk_object_get_role(label), ATK_ROLE_PANEL);
      AtkObject* described = firstTarget(dial, ATK_RELATION_DESCRIBED_BY);
      ASSERT_NE(described, nullptr);
      EXPECT_EQ(atk_object_get_role(described), c.describedBy) << c.name;
    }

    AtkObject* link = of(IDC_LINK_UPDATES);
    EXPECT_EQ(nameOf(link), "Check for new version or other free source codes.");
    EXPECT_STREQ(atk_object_get_description(link), "https://dialora.example.org/");
    // The hyperlink and the URI string are both handed over to the caller and released here, while
    // the object behind the link is only borrowed.
    AtkHyperlink* hyperlink = atk_hyperlink_impl_get_hyperlink(ATK_HYPERLINK_IMPL(link));
    gchar* uri = atk_hyperlink_get_uri(hyperlink, 0);
    EXPECT_STREQ(uri, "https://dialora.example.org/");
    g_free(uri);
    EXPECT_EQ(atk_hyperlink_get_object(hyperlink, 0), link);
    g_object_unref(hyperlink);
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  // The steps above run in here; the result is IDCANCEL because the last of them posted that
  // command.
  EXPECT_EQ(runDialog(), IDCANCEL);
}

TEST_F(AccessibleObjects, SettingADialsValueIsAStepWithItsTextNoticeAndSignal) {
  int valueSignals = 0;
  step([&] {
    AtkObject* dial = of(IDC_BOX_EDIT);
    // The swapped form passes the counter as the handler's first argument, so the handler can
    // ignore the signal's own. The unary plus turns the lambda into a plain function pointer,
    // which G_CALLBACK needs to cast.
    g_signal_connect_swapped(dial, "value-changed", G_CALLBACK(+[](int* n) { ++*n; }), &valueSignals);
    clearNotices();
    EXPECT_TRUE(atk_value_set_current_value(ATK_VALUE(dial), [] {
      // Static, so that the pointer returned stays valid after the lambda ends. G_VALUE_INIT
      // supplies the zeroed value that g_value_init requires.
      static GValue v = G_VALUE_INIT;
      g_value_init(&v, G_TYPE_DOUBLE);
      g_value_set_double(&v, 300.7);
      return &v;
    }()));
  });
  step([&] {
    AtkObject* dial = of(IDC_BOX_EDIT);
    // The fraction is cut off, not rounded: 300.7 gives 300, where rounding would give 301.
    EXPECT_EQ(box(IDC_BOX_EDIT)->GetAngle(), 300) << "whole degrees, as a drag stores them";
    EXPECT_EQ(valueOf(dial), 300);
    EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), "300");
    // The edit box echoes the step, then the dial's own notice.
    const std::vector<WPARAM> ids = noticeIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), static_cast<WPARAM>(IDC_BOX_EDIT));
    EXPECT_GE(valueSignals, 1);
    // Out of range: the nearest end.
    atk_value_set_value(ATK_VALUE(dial), 1000);
  });
  step([&] {
    // The 1000 set in the previous step is held at the upper limit; it is not wrapped round as an
    // angle, which would have given 280.
    EXPECT_EQ(box(IDC_BOX_EDIT)->GetAngle(), 359);
    // A disabled dial takes no value.
    box(IDC_BOX_EDIT)->EnableBox(FALSE);
    atk_value_set_value(ATK_VALUE(of(IDC_BOX_EDIT)), 10);
    EXPECT_EQ(box(IDC_BOX_EDIT)->GetAngle(), 359);
    box(IDC_BOX_EDIT)->EnableBox(TRUE);
    // A drag step tells the dial's object too.
    const int before = valueSignals;
    // Drags from the right of the centre, at 0 degrees, to a point straight above it. Screen y
    // grows downwards, so an offset of -30 is up and the dial ends at 90.
    host().drag(nearCentre(IDC_BOX_EDIT, 30, 0).x, nearCentre(IDC_BOX_EDIT, 30, 0).y,
                nearCentre(IDC_BOX_EDIT, 0, -30).x, nearCentre(IDC_BOX_EDIT, 0, -30).y, 4);
    // Queued from inside a running step, so it runs after the drag's input has been handled. The
    // local count is captured by value because the enclosing lambda will have returned by then.
    step([&, before] {
      EXPECT_GT(valueSignals, before);
      EXPECT_EQ(valueOf(of(IDC_BOX_EDIT)), 90);
      ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
    });
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

TEST_F(AccessibleObjects, ADialsStepRenamesItsStaticAndChangesItsEditBoxsText) {
  int renamed = 0;
  std::vector<std::string> inserted;
  step([&] {
    // The static's object exists once a reader has looked at it.
    AtkObject* label = of(IDC_STATIC_VALUE);
    EXPECT_EQ(atk_object_get_role(label), ATK_ROLE_LABEL);
    // The detail after the colons limits the handler to changes of the name, so other property
    // changes do not count.
    g_signal_connect_swapped(label, "property-change::accessible-name", G_CALLBACK(+[](int* n) { ++*n; }), &renamed);
    g_signal_connect(of(IDC_EDIT_VALUE), "text-insert",
                     G_CALLBACK(+[](AtkObject*, gint, gint, const gchar* text, std::vector<std::string>* out) {
                       out->push_back(text ? text : "");
                     }),
                     &inserted);
    atk_value_set_value(ATK_VALUE(of(IDC_BOX_STATIC)), 12);
    atk_value_set_value(ATK_VALUE(of(IDC_BOX_EDIT)), 34);
  });
  step([&] {
    EXPECT_GE(renamed, 1);
    EXPECT_EQ(nameOf(of(IDC_STATIC_VALUE)), "12");
    // Exactly one insertion with the whole text: writing the digits singly would have reported "3"
    // and "4".
    EXPECT_EQ(inserted, std::vector<std::string>{"34"});
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

TEST_F(AccessibleObjects, TheEditBoxsTextSetsAsTypingAndTurnsItsDial) {
  step([&] {
    AtkObject* edit = of(IDC_EDIT_VALUE);
    EXPECT_TRUE(hasState(edit, ATK_STATE_EDITABLE));
    gchar* text = atk_text_get_text(ATK_TEXT(edit), 0, -1);
    EXPECT_STREQ(text, "90");
    g_free(text);
    // Replaces the whole text. The next step finds the dial at 123, so the change has gone through
    // the same route as typed digits.
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(edit), "123");
  });
  step([&] {
    EXPECT_EQ(box(IDC_BOX_EDIT)->GetAngle(), 123);
    EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(of(IDC_EDIT_VALUE))), 3);
    // Edits a reader may send, offsets and lengths out of bounds included.
    AtkEditableText* edit = ATK_EDITABLE_TEXT(of(IDC_EDIT_VALUE));
    struct Case {
      const char* what;
      std::function<void()> edit;
      const char* text;
    };
    // The cases build on each other, starting from "123". Position 99 is held to the end, giving
    // "1234"; -5 is held to the start and the length of 40 to the one character there is, giving
    // "01234". Deleting from 3 to 1 is taken as 1 to 3 and removes "12", leaving "034"; an end of
    // -1 means the end of the text, leaving "0". Invalid UTF-8 is refused and leaves that text
    // standing.
    const Case cases[] = {
        {"insert past the end",
         [&] {
           gint at = 99;
           atk_editable_text_insert_text(edit, "4", 1, &at);
         },
         "1234"},
        {"insert before the start, length overstated",
         [&] {
           gint at = -5;
           atk_editable_text_insert_text(edit, "0", 40, &at);
         },
         "01234"},
        {"delete with the ends swapped", [&] { atk_editable_text_delete_text(edit, 3, 1); }, "034"},
        {"delete to the end", [&] { atk_editable_text_delete_text(edit, 1, -1); }, "0"},
        {"text that is no UTF-8", [&] { atk_editable_text_set_text_contents(edit, "\xff\xfe"); }, "0"},
    };
    for (const Case& c : cases) {
      c.edit();
      // Read back within the same step, so each edit must have taken effect by the time its call
      // returns.
      gchar* now = atk_text_get_text(ATK_TEXT(of(IDC_EDIT_VALUE)), 0, -1);
      EXPECT_STREQ(now, c.text) << c.what;
      g_free(now);
    }
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

TEST_F(AccessibleObjects, FocusChangesAreToldToTheObjects) {
  std::vector<std::string> focused;
  step([&] {
    for (int id : {IDOK, IDCANCEL}) {
      g_signal_connect(of(id), "state-change",
                       G_CALLBACK(+[](AtkObject* o, const gchar* name, gboolean on, std::vector<std::string>* out) {
                         // OK also reports a change when it loses the focus, but with the flag
                         // off; only gains are recorded, so one Tab from OK leaves just "Cancel".
                         if (on && std::string(name) == "focused") out->push_back(nameOf(o));
                       }),
                       &focused);
    }
    host().key(VK_TAB);
  });
  step([&] {
    EXPECT_EQ(focused, std::vector<std::string>{"Cancel"});
    EXPECT_TRUE(hasState(of(IDCANCEL), ATK_STATE_FOCUSED));
    EXPECT_FALSE(hasState(of(IDOK), ATK_STATE_FOCUSED));
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

TEST_F(AccessibleObjects, TheAboutBoxIsAddedToTheApplicationAndRemovedWhenItCloses) {
  int added = 0;
  int removed = 0;
  step([&] {
    // Connected before the About command is posted, so that the box's arrival is counted from the
    // start.
    g_signal_connect_swapped(root(), "children-changed::add", G_CALLBACK(+[](int* n) { ++*n; }), &added);
    g_signal_connect_swapped(root(), "children-changed::remove", G_CALLBACK(+[](int* n) { ++*n; }), &removed);
    ::PostMessageA(dialog(), WM_SYSCOMMAND, IDM_ABOUT_ITEM, 0);
  });
  step([&] {
    EXPECT_EQ(added, 1);
    const std::vector<AtkObject*> tops = childrenOf(root());
    // Stops the step here if the box is not listed, since tops[1] is read next.
    ASSERT_EQ(tops.size(), 2u);
    AtkObject* about = tops[1];
    EXPECT_EQ(atk_object_get_role(about), ATK_ROLE_DIALOG);
    EXPECT_EQ(nameOf(about), "About Dialora");
    EXPECT_TRUE(hasState(about, ATK_STATE_ACTIVE));
    EXPECT_FALSE(hasState(tops[0], ATK_STATE_ACTIVE));
    EXPECT_FALSE(hasState(tops[0], ATK_STATE_SENSITIVE)) << "the owner is disabled while the box is up";
    int images = 0;
    int buttons = 0;
    for (AtkObject* c : childrenOf(about)) {
      // Each comparison adds 0 or 1, so children with other roles pass uncounted.
      images += atk_object_get_role(c) == ATK_ROLE_IMAGE;
      buttons += atk_object_get_role(c) == ATK_ROLE_PUSH_BUTTON;
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(buttons, 2);
    ::PostMessageA(::GetActiveWindow(), WM_COMMAND, IDOK, 0);
  });
  step([&] {
    EXPECT_GE(removed, 1);
    // The application's list is read afresh, to show that the closed box has left the tree and was
    // not merely announced as removed.
    EXPECT_EQ(childrenOf(root()).size(), 1u);
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

}  // namespace
}  // namespace dialora_test

// The dials of the real program follow the pointer, and the edit box and the
// combo box turn their dials from typed text and list picks; each result is
// read off a screenshot: the needle's direction and the buddy's text.
#include <win32/user.h>
#include "app/DialoraFixture.h"
#include "resource.h"

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;

// The caret blinks in a focused box, and screenshots taken in step with it
// may never see the text alone: these keys move the focus on to a button
// before the text is looked at. Tab order: OK, Cancel, dial 1, edit box,
// dial 2, combo box, dial 3, link.
const std::vector<std::string> kFromEditToCancel{"shift+Tab", "shift+Tab"};
const std::vector<std::string> kFromComboToOk{"Tab", "Tab", "Tab"};

struct Step {
  int angle;
  double reach;  // distance from the centre, in needle lengths
};

struct DragCase {
  const char* name;
  int pair;                // index into kDialPairs
  std::vector<Step> path;  // press at the first, release at the last
  int angle;               // where the needle ends
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DialoraDrag : public DialoraTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DialoraDrag, NeedleFollowsThePointerAndTheBuddyShowsTheAngle) {
  const DragCase& c = GetParam();
  const DialPair& pair = kDialPairs[c.pair];
  const double needle = DialShape(model().client(pair.box)).needle;
  auto at = [&](const Step& s) { return pointAt(pair.box, s.angle, s.reach * needle); };
  const auto first = at(c.path.front());
  ASSERT_TRUE(session().moveTo(first.x, first.y));
  ASSERT_TRUE(session().xdotool({"mousedown", "1"}));
  for (std::size_t i = 1; i < c.path.size(); ++i) {
    const auto p = at(c.path[i]);
    ASSERT_TRUE(session().moveTo(p.x, p.y));
  }
  // Still held: the needle and the text already follow.
  ASSERT_TRUE(expectShown("held", pair, c.angle, std::to_string(c.angle)));
  ASSERT_TRUE(session().xdotool({"mouseup", "1"}));
  // The release keeps the last direction; nothing else moved.
  auto shot = expectShown("released", pair, c.angle, std::to_string(c.angle));
  ASSERT_TRUE(shot);
  expectOthersUntouched(*shot, pair);
}

INSTANTIATE_TEST_SUITE_P(
    Dials, DialoraDrag,
    ::testing::Values(DragCase{"StaticLinked", 0, {{200, 0.8}, {180, 0.8}, {160, 0.8}, {140, 0.8}, {135, 0.8}}, 135},
                      DragCase{"EditLinked", 1, {{60, 0.8}, {10, 0.8}, {320, 0.8}, {290, 0.8}, {270, 0.8}}, 270},
                      // Out of the dial, the capture held: the direction alone counts.
                      DragCase{"ComboLinkedOutside", 2, {{80, 0.5}, {150, 0.9}, {200, 1.6}, {300, 2.5}, {0, 3.0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialoraTest, TypedNumberTurnsTheEditBoxDial) {
  const DialPair& pair = kDialPairs[1];
  const ScreenRect edit = model().client(IDC_EDIT_VALUE);
  ASSERT_TRUE(session().click(edit.midX(), edit.midY()));
  ASSERT_TRUE(session().keys({"ctrl+a"}));
  ASSERT_TRUE(type("135"));
  ASSERT_TRUE(session().keys(kFromEditToCancel));
  auto shot = expectShown("typed", pair, 135, "135");
  ASSERT_TRUE(shot);
  expectOthersUntouched(*shot, pair);
}

TEST_F(DialoraTest, TypedNumberTurnsTheComboBoxDial) {
  const DialPair& pair = kDialPairs[2];
  const ScreenRect field = model().comboField();
  ASSERT_TRUE(session().click(field.left + 8, field.midY()));
  ASSERT_TRUE(session().keys({"ctrl+a"}));
  ASSERT_TRUE(type("270"));
  ASSERT_TRUE(session().keys(kFromComboToOk));
  auto shot = expectShown("typed", pair, 270, "270");
  ASSERT_TRUE(shot);
  expectOthersUntouched(*shot, pair);
}

TEST_F(DialoraTest, PickFromTheOpenListTurnsTheComboBoxDial) {
  const DialPair& pair = kDialPairs[2];
  const ScreenRect box = model().comboBox();
  const int itemHeight = model().listItemHeight();
  // The list opens below the box; its items, in template order, one per row
  // inside a one-pixel frame.
  auto row = [&](int index) {
    const int top = box.bottom + 1 + index * itemHeight;
    return ScreenRect{box.left + 1, top, box.left + box.width() * 2 / 3, top + itemHeight};
  };
  struct Pick {
    int index;
    const char* item;
    int angle;
  };
  for (const Pick& pick : {Pick{3, "180", 180}, Pick{1, "90", 90}}) {
    SCOPED_TRACE(pick.item);
    ASSERT_TRUE(session().click(box.right - 8, box.midY()));
    const ScreenRect r = row(pick.index);
    const TextPicture& item = model().picture(pick.item);
    auto open = session().screenshotWhen(
        testTag() + ".open_" + pick.item, [&](const Screenshot& s) { return findText(s, r, item).found; }, 5s);
    ASSERT_TRUE(open);
    const TextMatch m = findText(*open, r, item);
    ASSERT_TRUE(m.found) << "list row " << pick.index << ": " << m.why;
    ASSERT_TRUE(session().click(r.left + 10, r.midY()));
    ASSERT_TRUE(session().keys(kFromComboToOk));
    ASSERT_TRUE(expectShown(std::string("picked_") + pick.item, pair, pick.angle, pick.item));
  }
}

// From the keyboard alone: Tab to the first dial, its keys turn it; the
// wheel over another dial turns that one while the first keeps the focus.
// (Angles on the axes and diagonals, which the screen reading finds best.)
TEST_F(DialoraTest, KeysTurnTheFocusedDialAndTheWheelTheDialUnderThePointer) {
  const DialPair& first = kDialPairs[0];   // at 225
  const DialPair& second = kDialPairs[1];  // at 90
  ASSERT_TRUE(session().keys({"Tab", "Tab"}));
  ASSERT_TRUE(session().keys({"Prior", "Prior", "Prior"}));
  ASSERT_TRUE(expectShown("page_up", first, 270, "270"));
  ASSERT_TRUE(session().keys({"End", "Right"}));
  ASSERT_TRUE(expectShown("end_right", first, 0, "0"));

  // Three degrees a notch: five up, twenty down.
  const auto over = pointAt(second.box, 200, DialShape(model().client(second.box)).needle * 0.5);
  ASSERT_TRUE(session().moveTo(over.x, over.y));
  for (int notch = 0; notch < 5; ++notch) ASSERT_TRUE(session().click(over.x, over.y, 4));
  for (int notch = 0; notch < 20; ++notch) ASSERT_TRUE(session().click(over.x, over.y, 5));
  auto turned = expectShown("wheel", second, 45, "45");
  ASSERT_TRUE(turned);
  EXPECT_TRUE(shows(*turned, first, 0, "0")) << "the wheel turned the dial with the focus";

  // The keys still go to the first dial, and Enter is still OK.
  ASSERT_TRUE(session().keys({"Prior", "Down", "Prior", "Up", "Prior"}));
  auto keys = expectShown("keys_again", first, 45, "45");
  ASSERT_TRUE(keys);
  EXPECT_TRUE(shows(*keys, second, 45, "45"));
  ASSERT_TRUE(session().keys({"Return"}));
  expectEndsWithStatusZero();
}

}  // namespace
}  // namespace dlr::e2e

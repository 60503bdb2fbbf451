// Text that is not a plain number, typed into the real edit box and into
// the combo box's field: a text that starts with digits gives their value,
// any other leaves the dial where it was; what was typed stays as typed.
#include <optional>
#include <string>
#include <vector>

#include "DialoraFixture.h"

namespace dialora_test {
namespace {

struct Target {
  const char* what;
  int control;
  int dial;
  double startAngle;
  COLORREF disc;
};

struct Typed {
  const char* utf8;          // as the keyboard gives it
  const char* text;          // the control's text afterwards (code page 1252)
  std::optional<int> value;  // the angle it gives; none: the dial stays
};

class TypedText : public DialoraTest {
 protected:
  // The field that takes the keys: the edit box itself, the combo's edit.
  HWND field(const Target& t) const {
    HWND control = item(t.control);
    return t.control == IDC_COMBO_VALUE ? ::GetWindow(control, GW_CHILD) : control;
  }
};

TEST_F(TypedText, TextThatIsNotANumberLeavesTheDialOrGivesItsLeadingDigits) {
  const Target targets[] = {
      {"edit box", IDC_EDIT_VALUE, IDC_BOX_EDIT, 90, kNavy},
      {"combo box", IDC_COMBO_VALUE, IDC_BOX_COMBO, 45, kBlack},
  };
  const Typed typed[] = {
      {"12abc", "12abc", 12},
      {"-5", "-5", std::nullopt},
      {" 7", " 7", std::nullopt},
      {"\xC3\xA9"
       "5",
       "\xE9"
       "5",
       std::nullopt},
      {"4.5", "4.5", 4},
      {"007", "007", 7},
  };
  for (const Target& t : targets) {
    for (const Typed& row : typed) {
      const std::string what = std::string(t.what) + ", \"" + row.utf8 + "\"";
      step([&, what] {
        // Back to the start angle, then the field emptied with the keyboard.
        box(t.dial)->SetAngle(t.startAngle, TRUE);
        const POINT p = middleOf(field(t));
        host().click(p.x, p.y);
      });
      step([&, what] {
        ASSERT_EQ(::GetFocus(), field(t)) << what;
        ::SendMessageA(field(t), EM_SETSEL, 0, -1);
        host().key(VK_DELETE);
      });
      step([&, what] {
        ASSERT_EQ(textOf(item(t.control)), "") << what;
        ASSERT_EQ(box(t.dial)->GetAngle(), t.startAngle) << what;
        clearNotices();
        host().typeText(row.utf8);
      });
      step([&, what] {
        const double angle = row.value ? *row.value : t.startAngle;
        EXPECT_EQ(textOf(item(t.control)), row.text) << what;
        EXPECT_EQ(box(t.dial)->GetAngle(), angle) << what;
        EXPECT_EQ(pixelsOfColour(t.dial, t.disc ^ kWhite), needleShaft(t.dial, static_cast<int>(angle))) << what;
        // Every key is told, whether or not it turned the dial.
        EXPECT_EQ(noticeIds(), std::vector<WPARAM>(std::string(row.text).size(), t.control)) << what;
      });
    }
  }
  closeWithEscape();
}

}  // namespace
}  // namespace dialora_test

// The combo box's dial and the notices of its list in the running dialog:
// the dial takes the list item at CBN_SELCHANGE (the field still shows the
// old text then), keys in the open list turn it at once, Esc keeps where
// they left it, and the pointer turns it only when it picks an item.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DialoraFixture.h"

namespace dialora_test {
namespace {

class AngleComboList : public DialoraTest {
 protected:
  HWND combo() const { return item(IDC_COMBO_VALUE); }
  static HWND comboList() {
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      char cls[32] = "";
      ::GetClassNameA(h, cls, sizeof cls);
      if (std::string(cls) == "ComboLBox" && ::IsWindowVisible(h)) return h;
    }
    return nullptr;
  }
  // The middle of item `index` of the open list, not scrolled, on the screen.
  POINT itemPoint(int index) const {
    const HWND list = comboList();
    const int h = static_cast<int>(::SendMessageA(combo(), CB_GETITEMHEIGHT, 0, 0));
    return onScreen(list, 20, 1 + h * index + h / 2);
  }
  void hover(int index) {
    const POINT p = itemPoint(index);
    host().moveTo(p.x, p.y);
  }
  void expectNeedle(int angle, const std::string& what) {
    EXPECT_EQ(pixelsOfColour(IDC_BOX_COMBO, kBlack ^ kWhite), needleShaft(IDC_BOX_COMBO, angle)) << what;
  }
};

TEST_F(AngleComboList, TheDialFollowsTheListItemAndEscKeepsIt) {
  // Each act is one step; after it the dial's angle and the notices of the
  // combo box that step caused.
  struct Act {
    std::function<void()> run;
    double angle;
    int notices;  // WM_ANGLE_CHANGED from the combo box in that step
  };
  struct Case {
    const char* what;
    std::vector<Act> acts;
    const char* finalText;
  } cases[] = {
      {"closed: Down, Down",
       {{[this] { host().key(VK_DOWN); }, 90, 1}, {[this] { host().key(VK_DOWN); }, 135, 1}},
       "135"},
      {"open: Down, Down, Esc",
       {{[this] { host().key(VK_F4); }, 45, 0},
        {[this] { host().key(VK_DOWN); }, 90, 1},
        {[this] { host().key(VK_DOWN); }, 135, 1},
        {[this] { host().key(VK_ESCAPE); }, 135, 0}},
       "135"},
      {"open: hover, Esc",
       {{[this] { host().key(VK_F4); }, 45, 0},
        {[this] { hover(3); }, 45, 0},
        {[this] { host().key(VK_ESCAPE); }, 45, 0}},
       "45"},
      {"open: hover, release on the item",
       {{[this] { host().key(VK_F4); }, 45, 0},
        {[this] { hover(4); }, 45, 0},
        {[this] {
           const POINT p = itemPoint(4);
           host().click(p.x, p.y);
         },
         225, 1}},
       "225"},
      {"open: hover, Enter",
       {{[this] { host().key(VK_F4); }, 45, 0},
        {[this] { hover(2); }, 45, 0},
        {[this] { host().key(VK_RETURN); }, 135, 1}},
       "135"},
      {"open: Down, a click outside",
       {{[this] { host().key(VK_F4); }, 45, 0},
        {[this] { host().key(VK_DOWN); }, 90, 1},
        {[this] {
           const POINT p = middleOf(item(IDC_BOX_EDIT));
           host().click(p.x, p.y);
         },
         90, 0}},
       "90"},
  };
  for (const Case& c : cases) {
    // The dialog's own start: the text "45" with the dial at 45, the first
    // item chosen by the program (no notice), the focus in the box.
    step([this] {
      ::SetFocus(combo());
      ::SendMessageA(combo(), CB_SETCURSEL, 0, 0);
      box(IDC_BOX_COMBO)->SetAngle(45.0, TRUE);
      clearNotices();
    });
    for (const Act& a : c.acts) {
      step([this, &a] { a.run(); });
      step([this, &a, &c] {
        const std::string what = std::string(c.what) + ", after " + std::to_string(stepsRun() - 1) + " steps";
        EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), a.angle) << what;
        expectNeedle(static_cast<int>(a.angle), what);
        const std::vector<WPARAM> ids = noticeIdsOfStep(stepsRun() - 1);
        EXPECT_EQ(static_cast<int>(std::count(ids.begin(), ids.end(), WPARAM{IDC_COMBO_VALUE})), a.notices) << what;
      });
    }
    step([this, &c] {
      EXPECT_FALSE(::SendMessageA(combo(), CB_GETDROPPEDSTATE, 0, 0)) << c.what;
      EXPECT_EQ(textOf(combo()), c.finalText) << c.what;
      // The dial is where the field says.
      EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), std::stod(c.finalText)) << c.what;
    });
  }
  closeWithEscape();
}

}  // namespace
}  // namespace dialora_test

// The main dialog from the keyboard and the wheel: Tab reaches every dial
// and the link, a focused dial turns with its keys and shows a focus cue,
// the wheel turns the dial under the pointer wherever the focus is; each
// such turn is one step exactly like a drag step.
#include <memory>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "DialoraFixture.h"

namespace dialora_test {
namespace {

constexpr COLORREF kInvertedFace = RGB(63, 63, 63);

class DialKeys : public DialoraTest {
 protected:
  // The dialog's own control that holds the focus (a combo box for its
  // edit field), or null.
  HWND focusedControl() const {
    for (HWND h = ::GetFocus(); h != nullptr; h = ::GetParent(h)) {
      if (::GetParent(h) == dialog()) return h;
    }
    return nullptr;
  }
  void repaint(int id) {
    ::InvalidateRect(item(id), nullptr, FALSE);
    ::UpdateWindow(item(id));
  }
  // What one step of dial `id` posts: the edit box tells its own change
  // first.
  static std::vector<WPARAM> stepNotices(int id) {
    if (id == IDC_BOX_EDIT) return {IDC_EDIT_VALUE, IDC_BOX_EDIT};
    return {static_cast<WPARAM>(id)};
  }
};

struct KeyRow {
  const char* what;
  int vk;
  int angle;
};

// From Home at 0 round both ways through 0/359; counter-clockwise is up.
const KeyRow kKeyRows[] = {
    {"Home", VK_HOME, 0},
    {"Home at 0 is a step too", VK_HOME, 0},
    {"Up", VK_UP, 1},
    {"Right", VK_RIGHT, 2},
    {"Down", VK_DOWN, 1},
    {"Left", VK_LEFT, 0},
    {"Left through 0", VK_LEFT, 359},
    {"Right through 359", VK_RIGHT, 0},
    {"Page Down through 0", VK_NEXT, 345},
    {"Page Up back", VK_PRIOR, 0},
    {"Page Up", VK_PRIOR, 15},
    {"End", VK_END, 359},
    {"Page Up through 359", VK_PRIOR, 14},
    {"Page Down back", VK_NEXT, 359},
};

TEST_F(DialKeys, KeysTurnTheFocusedDialOneDragStepAtATime) {
  for (int id : {IDC_BOX_STATIC, IDC_BOX_EDIT}) {
    const std::string dial = "dial " + std::to_string(id) + ", ";
    auto before = std::make_shared<Screen>();
    auto angle = std::make_shared<int>(0);
    step([=, this] { ::SetFocus(item(id)); });
    for (std::size_t i = 0; i <= std::size(kKeyRows); ++i) {
      step([=, this] {
        if (i > 0) {
          const KeyRow& row = kKeyRows[i - 1];
          const std::string what = dial + row.what;
          EXPECT_EQ(box(id)->GetAngle(), row.angle) << what;
          EXPECT_EQ(textOf(item(buddyOf(id))), std::to_string(row.angle)) << what;
          EXPECT_EQ(noticeIds(), stepNotices(id)) << what;
          expectNeedleMoved(id, *before, screen(), *angle, row.angle, what);
          EXPECT_EQ(::GetFocus(), item(id)) << what;
        }
        if (i == std::size(kKeyRows)) return;
        *before = screen();
        *angle = static_cast<int>(box(id)->GetAngle());
        clearNotices();
        host().key(kKeyRows[i].vk);
      });
    }
    // Keys the dial has no use for change nothing.
    step([=, this] {
      *before = screen();
      clearNotices();
      host().key(VK_F2);
      host().key(VK_INSERT);
      host().typeText("5");
    });
    step([=, this] {
      EXPECT_TRUE(notices().empty()) << dial;
      EXPECT_TRUE(changed(*before, screen()).empty()) << dial;
      EXPECT_EQ(box(id)->GetAngle(), 359) << dial;
    });
  }
  // Enter is still the dialog's OK.
  step([&] { host().key(VK_RETURN); });
  EXPECT_EQ(runDialog(), IDOK);
}

struct WheelRow {
  const char* what;
  int delta;
  int angle;
  bool step;  // a whole degree came together: one step
};

TEST_F(DialKeys, TheWheelTurnsTheDialUnderThePointerWhereverTheFocusIs) {
  const int id = IDC_BOX_STATIC;  // at 225
  const WheelRow rows[] = {
      {"a notch up", 120, 228, true},
      {"a notch down", -120, 225, true},
      {"a third of a notch", 40, 226, true},
      {"another third", 40, 227, true},
      {"the last third", 40, 228, true},
      {"a quarter: not yet a degree", 30, 228, false},
      {"a second quarter makes one", 30, 229, true},
      {"turned back, the rest is dropped", -30, 229, false},
      {"and counts the other way", -30, 228, true},
      {"three notches at once, one step", 360, 237, true},
      {"a long turn down wraps through 0", -120 * 80, 357, true},
  };
  auto before = std::make_shared<Screen>();
  auto angle = std::make_shared<int>(0);
  // The focus on a button, whose look holds still (a caret would blink).
  step([&] {
    ::SetFocus(item(IDCANCEL));
    const POINT c = boxCentre(id);
    host().moveTo(c.x + 10, c.y + 10);
  });
  for (std::size_t i = 0; i <= std::size(rows); ++i) {
    step([=, this, &rows] {
      if (i > 0) {
        const WheelRow& row = rows[i - 1];
        EXPECT_EQ(box(id)->GetAngle(), row.angle) << row.what;
        EXPECT_EQ(textOf(item(IDC_STATIC_VALUE)), std::to_string(row.angle)) << row.what;
        EXPECT_EQ(noticeIds(), row.step ? stepNotices(id) : std::vector<WPARAM>{}) << row.what;
        expectNeedleMoved(id, *before, screen(), *angle, row.angle, row.what);
        EXPECT_EQ(::GetFocus(), item(IDCANCEL)) << row.what << ": the focus stays";
        EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), "90") << row.what;
      }
      if (i == std::size(rows)) return;
      *before = screen();
      *angle = static_cast<int>(box(id)->GetAngle());
      clearNotices();
      host().wheelDelta(rows[i].delta);
    });
  }
  // Elsewhere the wheel is what each control makes of it: the combo box
  // steps through its list, the edit box and the dialog's face keep it.
  Screen still;
  step([&] {
    clearNotices();
    const POINT edit = middleOf(item(IDC_EDIT_VALUE));
    host().moveTo(edit.x, edit.y);
    host().wheel(1);
    const RECT group = windowRect(item(IDC_BOX_EDIT));
    host().moveTo(group.left - 20, group.top + 5);
    host().wheel(-1);
  });
  step([&] {
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(box(IDC_BOX_EDIT)->GetAngle(), 90);
    EXPECT_EQ(box(id)->GetAngle(), 357);
    const POINT combo = middleOf(item(IDC_COMBO_VALUE));
    host().moveTo(combo.x, combo.y);
    host().wheel(-1);
    host().wheel(-1);
  });
  closeWithEscape([&] {
    EXPECT_EQ(noticeIds(), (std::vector<WPARAM>{IDC_COMBO_VALUE, IDC_COMBO_VALUE}));
    EXPECT_EQ(textOf(item(IDC_COMBO_VALUE)), "90");
    EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), 90);
    EXPECT_EQ(::GetFocus(), item(IDCANCEL));
  });
}

TEST_F(DialKeys, TabVisitsEveryDialAndTheLinkBothWays) {
  // From OK, where the focus starts, round to OK again.
  const int forward[] = {IDCANCEL,        IDC_BOX_STATIC, IDC_EDIT_VALUE,   IDC_BOX_EDIT,
                         IDC_COMBO_VALUE, IDC_BOX_COMBO,  IDC_LINK_UPDATES, IDOK};
  step([&] { EXPECT_EQ(focusedControl(), item(IDOK)); });
  for (bool back : {false, true}) {
    for (std::size_t i = 0; i < std::size(forward); ++i) {
      step([&, back, i] { host().key(VK_TAB, back ? dlr::host::kModShift : 0); });
      step([&, back, i] {
        // Backwards the same list from its end: Shift+Tab from OK is the link.
        const std::size_t n = std::size(forward);
        const int want = back ? (i + 1 < n ? forward[n - 2 - i] : IDOK) : forward[i];
        EXPECT_EQ(focusedControl(), item(want)) << (back ? "Shift+Tab " : "Tab ") << i + 1;
      });
    }
  }
  closeWithEscape();
}

TEST_F(DialKeys, AClickGivesTheDialTheFocusAndTheDragGoesOnAsBefore) {
  const int id = IDC_BOX_EDIT;
  step([&] { ::SetFocus(item(IDC_EDIT_VALUE)); });
  step([&] {
    clearNotices();
    const POINT p = alongAngle(id, 180, 30);
    host().click(p.x, p.y);
  });
  step([&] {
    EXPECT_EQ(::GetFocus(), item(id));
    EXPECT_EQ(box(id)->GetAngle(), 180);
    // Press and release, each with the edit box's echo.
    EXPECT_EQ(noticeIds(), (std::vector<WPARAM>{IDC_EDIT_VALUE, IDC_BOX_EDIT, IDC_EDIT_VALUE, IDC_BOX_EDIT}));
    // Tab goes on from the dial.
    host().key(VK_TAB);
  });
  closeWithEscape([&] { EXPECT_EQ(focusedControl(), item(IDC_COMBO_VALUE)); });
}

TEST_F(DialKeys, ADisabledDialTakesNoFocusAndIgnoresKeysAndTheWheel) {
  const int id = IDC_BOX_STATIC;  // at 225
  step([&] {
    box(id)->EnableBox(FALSE);
    ::SetFocus(item(IDCANCEL));
  });
  step([&] {
    clearNotices();
    EXPECT_EQ(::SetFocus(item(id)), nullptr);
    EXPECT_EQ(::GetFocus(), item(IDCANCEL));
    // Keys sent to it all the same, and the wheel over it.
    for (int vk : {VK_UP, VK_PRIOR, VK_HOME}) ::SendMessageA(item(id), WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    const POINT c = boxCentre(id);
    host().moveTo(c.x + 10, c.y);
    host().wheel(2);
    host().click(c.x + 10, c.y);
    host().key(VK_TAB);
  });
  closeWithEscape([&] {
    EXPECT_EQ(box(id)->GetAngle(), 225);
    EXPECT_EQ(textOf(item(IDC_STATIC_VALUE)), "225");
    EXPECT_TRUE(notices().empty());
    // Tab passes over it, to the next stop.
    EXPECT_EQ(::GetFocus(), item(IDC_EDIT_VALUE));
  });
}

struct CueRow {
  const char* name;
  int width;  // 0: the template's size
  int height;
  int angle;
};

// The cue is a dotted frame on the face's background, in the corners the
// disc leaves free: it touches neither the rim nor any needle, and a step
// taken with it shown still changes only the two needles.
TEST_F(DialKeys, TheFocusCueDotsTheCornersAndLeavesTheFaceAlone) {
  const int id = IDC_BOX_STATIC;
  const CueRow rows[] = {
      {"the template's size", 0, 0, 45},
      {"square", 110, 110, 135},
      {"wider than tall, the needle up through the top", 150, 70, 90},
      {"wider than tall, the needle down", 150, 70, 271},
      {"taller than wide", 60, 140, 0},
  };
  for (const CueRow& row : rows) {
    auto unfocused = std::make_shared<Screen>();
    auto focused = std::make_shared<Screen>();
    // Resized first: the dialog paints what the dial no longer covers.
    step([&, row] {
      if (row.width > 0) {
        ::SetWindowPos(item(id), nullptr, 0, 0, row.width, row.height, SWP_NOMOVE | SWP_NOZORDER);
      }
    });
    step([&, row] {
      box(id)->SetAngle(row.angle, FALSE);
      ::SetFocus(item(IDOK));
      repaint(id);
    });
    step([&, row, unfocused] {
      *unfocused = screen();
      ::SetFocus(item(id));
    });
    step([&, row, unfocused, focused] {
      *focused = screen();
      const RECT c = clientRect(item(id));
      // The button that had the focus changes too: only the dial's own
      // pixels count.
      const RECT w = windowRect(item(id));
      PointSet cue;
      for (const Pixel& p : changed(*unfocused, *focused)) {
        if (p.x >= w.left && p.x < w.right && p.y >= w.top && p.y < w.bottom) cue.insert(p);
      }
      int sides[4] = {};  // dots on the top, bottom, left and right side
      for (const Pixel& p : cue) {
        POINT local{p.x, p.y};
        ::ScreenToClient(item(id), &local);
        const bool onFrame = local.x == 0 || local.y == 0 || local.x == c.right - 1 || local.y == c.bottom - 1;
        EXPECT_TRUE(onFrame) << row.name << ": inside the frame at " << local.x << ", " << local.y;
        EXPECT_EQ(unfocused->at(p.x, p.y), kFace)
            << row.name << ": not on the background at " << local.x << ", " << local.y;
        EXPECT_EQ(focused->at(p.x, p.y), kInvertedFace) << row.name;
        // Dotted: every other pixel along a side.
        const bool across = local.y == 0 || local.y == c.bottom - 1;
        const Pixel next = across ? Pixel{p.y, p.x + 1} : Pixel{p.y + 1, p.x};
        EXPECT_FALSE(cue.count(next)) << row.name << ": not dotted at " << local.x << ", " << local.y;
        sides[0] += local.y == 0;
        sides[1] += local.y == c.bottom - 1;
        sides[2] += local.x == 0;
        sides[3] += local.x == c.right - 1;
      }
      for (int side : sides) EXPECT_GE(side, 4) << row.name << ": every side shows a few dots";
      // A paint while focused draws the same cue.
      repaint(id);
    });
    step([&, row, focused] {
      EXPECT_TRUE(changed(*focused, screen()).empty()) << row.name << ": the paint's cue differs";
      if (row.width == 0) {
        const RECT w = windowRect(item(id));
        EXPECT_TRUE(host().savePng(
            "dial_focused.png", dlr::host::Rect{w.left - 8, w.top - 8, w.right - w.left + 16, w.bottom - w.top + 16}));
      }
      *focused = screen();
      clearNotices();
      host().key(VK_UP);
    });
    step([&, row, focused] {
      expectNeedleMoved(id, *focused, screen(), row.angle, row.angle + 1, row.name);
      ::SetFocus(item(IDOK));
    });
    step([&, row, unfocused] {
      // Gone again: what is left is what a paint without the focus shows.
      *unfocused = screen();
      repaint(id);
    });
    step([&, row, unfocused] { EXPECT_TRUE(changed(*unfocused, screen()).empty()) << row.name << ": cue left over"; });
  }
  closeWithEscape();
}

}  // namespace
}  // namespace dialora_test

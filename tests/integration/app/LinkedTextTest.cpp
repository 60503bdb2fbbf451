// The edit box and the combo box that drive their dials in the running
// dialog: typing, picking from the list, the arrow keys, the notices they
// post, and the echo of a drag through the edit box.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DialoraFixture.h"
#include "anglebox/AngleCombo.h"
#include "anglebox/AngleEdit.h"

namespace dialora_test {
namespace {

// Helpers for the two linked pairs: IDC_EDIT_VALUE drives the dial IDC_BOX_EDIT, and
// IDC_COMBO_VALUE drives IDC_BOX_COMBO. Input goes in during one step and is checked in the next,
// when the dialog has handled it.
class LinkedText : public DialoraTest {
 protected:
  void clickAt(POINT p) { host().click(p.x, p.y); }
  // One needle on the dial, at `angle`; or, for none, no needle pixel at all.
  void expectNeedle(int id, std::optional<int> angle, const std::string& what) {
    // The needle shows as the inverse of the dial's ground, hence the XOR with white: on black it
    // is white. The edit box's dial has a navy ground.
    const COLORREF needle = (id == IDC_BOX_EDIT ? kNavy : kBlack) ^ kWhite;
    // This asks whether an angle was given, so 0 is a real angle. The whole set of pixels is
    // compared, and a missing or a stray one fails.
    if (angle) {
      EXPECT_EQ(pixelsOfColour(id, needle), needleShaft(id, *angle)) << what;
    } else {
      EXPECT_TRUE(pixelsOfColour(id, needle).empty()) << what;
    }
  }
  // Clicks into the edit box and empties it with the keyboard.
  void emptyEditBox() {
    // The click gets a step of its own so that the focus has arrived before the next one checks
    // it. The edit box keeps the focus afterwards, and callers rely on that when they type.
    step([this] { clickAt(middleOf(item(IDC_EDIT_VALUE))); });
    step([this] {
      EXPECT_EQ(::GetFocus(), item(IDC_EDIT_VALUE));
      ::SendMessageA(item(IDC_EDIT_VALUE), EM_SETSEL, 0, -1);
      host().key(VK_DELETE);
    });
  }
  // An open list is a top-level window rather than a child of its combo box, so the search covers
  // the desktop's windows. Hidden lists of closed combo boxes are passed over; null means that
  // none is open.
  HWND comboList() {
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      char cls[32] = "";
      ::GetClassNameA(h, cls, sizeof cls);
      if (std::string(cls) == "ComboLBox" && ::IsWindowVisible(h)) return h;
    }
    return nullptr;
  }
  // Forces an immediate paint without erasing, so a following screen comparison shows whether the
  // earlier drawing matched a full one.
  void repaint(int id) {
    ::InvalidateRect(item(id), nullptr, FALSE);
    ::UpdateWindow(item(id));
  }
};

// A row of input into a linked control, the angle of its dial after it,
// the control's text, and the notices of that step.
struct InputRow {
  const char* what;
  std::function<void()> act;
  double angle;
  // The angle as drawn, which can differ from the stored one; nullopt expects no needle at all.
  std::optional<int> needle;
  const char* text;
  std::vector<WPARAM> notices;
};

TEST_F(LinkedText, TypingAndDeletingSetTheEditBoxsDial) {
  const int id = IDC_BOX_EDIT;
  const WPARAM edit = IDC_EDIT_VALUE;
  // The rows build on each other, as each key edits the text the previous row left. The last one
  // empties the box, and the dial stays at 1.
  const InputRow rows[] = {
      {"type 1", [this] { host().typeText("1"); }, 1, 1, "1", {edit}},
      {"type 3", [this] { host().typeText("3"); }, 13, 13, "13", {edit}},
      {"type 5", [this] { host().typeText("5"); }, 135, 135, "135", {edit}},
      {"Backspace", [this] { host().key(VK_BACK); }, 13, 13, "13", {edit}},
      {"Backspace", [this] { host().key(VK_BACK); }, 1, 1, "1", {edit}},
      {"Backspace to the empty text", [this] { host().key(VK_BACK); }, 1, 1, "", {edit}},
  };
  emptyEditBox();
  step([&] {
    // The empty text leaves the angle; the change is still told.
    EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), "");
    EXPECT_EQ(box(id)->GetAngle(), 90);
    EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), std::vector<WPARAM>{edit});
    expectNeedle(id, 90, "emptied");
  });
  for (const InputRow& row : rows) {
    // Steps run later, but row refers to an element of rows, which lives until the test ends, so
    // capturing it by reference holds.
    step([&] { row.act(); });
    step([&] {
      EXPECT_EQ(box(id)->GetAngle(), row.angle) << row.what;
      EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), row.text) << row.what;
      EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), row.notices) << row.what;
      expectNeedle(id, row.needle, row.what);
      // The dial writes nothing back into what was typed.
      EXPECT_EQ(textOf(item(IDC_STATIC_VALUE)), "225") << row.what;
    });
  }
  closeWithEscape();
}

TEST_F(LinkedText, TypedValuesBeyondOneTurnStayAsTypedAndWrapOnceOnTheDial) {
  const int id = IDC_BOX_EDIT;
  // One turn at most is taken off for drawing: 400 shows at 40 and 360 at 0, while 720 still
  // leaves 360 and shows no needle. The stored angle stays as typed. Each text has three
  // characters, which the notice count below depends on.
  struct Row {
    const char* typed;
    std::optional<int> needle;
  } rows[] = {{"400", 40}, {"720", std::nullopt}, {"360", 0}};
  for (const Row& row : rows) {
    // Typing adds to what is there, so each row has to start from an empty box.
    emptyEditBox();
    step([&] { host().typeText(row.typed); });
    step([&] {
      EXPECT_EQ(box(id)->GetAngle(), std::stod(row.typed)) << row.typed;
      EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), row.typed);
      // One notice per character.
      EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), std::vector<WPARAM>(3, IDC_EDIT_VALUE)) << row.typed;
      expectNeedle(id, row.needle, row.typed);
    });
  }
  closeWithEscape();
}

TEST_F(LinkedText, PickingFromTheComboListSetsTheDialToTheItem) {
  const int id = IDC_BOX_COMBO;
  struct Row {
    const char* opener;
    // Index among the combo box's eight items; the click position below is worked out from it.
    int item;
    const char* text;
    int needle;
  } rows[] = {{"a click on the drop button", 7, "360", 0}, {"F4", 6, "315", 315}};
  for (const Row& row : rows) {
    step([&] {
      const HWND combo = item(IDC_COMBO_VALUE);
      if (std::string(row.opener) == "F4") {
        ::SetFocus(combo);
        host().key(VK_F4);
        return;
      }
      const RECT c = clientRect(combo);
      clickAt(onScreen(combo, c.right - 8, c.bottom / 2));
    });
    step([&] {
      ASSERT_TRUE(::SendMessageA(item(IDC_COMBO_VALUE), CB_GETDROPPEDSTATE, 0, 0)) << row.opener;
      const HWND list = comboList();
      ASSERT_NE(list, nullptr) << row.opener;
      // Scrolled to the end of the list, where the last items show.
      const POINT p = middleOf(list);
      // The pointer is put over the list first so that the wheel turn goes there.
      host().moveTo(p.x, p.y);
      host().wheel(-3);
    });
    step([&] {
      // Leaves out whatever opening and scrolling the list may have posted, so the final check
      // counts the pick alone.
      clearNotices();
      const HWND list = comboList();
      ASSERT_NE(list, nullptr);
      const int h = static_cast<int>(::SendMessageA(item(IDC_COMBO_VALUE), CB_GETITEMHEIGHT, 0, 0));
      const RECT c = clientRect(list);
      // Only whole rows count. With the list at its end, the last of the 8 items is on the last
      // visible row: if 6 rows show, item 7 is on row 5 and item 6 on row 4. The click lands in
      // the middle of that row, past a 1-pixel border.
      const int visible = (c.bottom - 2) / h;
      const int row_ = visible - (8 - row.item);
      clickAt(onScreen(list, 20, 1 + h * row_ + h / 2));
    });
    step([&] {
      EXPECT_FALSE(::SendMessageA(item(IDC_COMBO_VALUE), CB_GETDROPPEDSTATE, 0, 0)) << row.opener;
      EXPECT_EQ(::SendMessageA(item(IDC_COMBO_VALUE), CB_GETCURSEL, 0, 0), row.item) << row.opener;
      EXPECT_EQ(textOf(item(IDC_COMBO_VALUE)), row.text) << row.opener;
      EXPECT_EQ(box(id)->GetAngle(), std::stod(row.text)) << row.opener;
      expectNeedle(id, row.needle, row.opener);
      EXPECT_EQ(noticeIds(), std::vector<WPARAM>{IDC_COMBO_VALUE}) << row.opener;
    });
  }
  closeWithEscape();
}

TEST_F(LinkedText, ArrowKeysInTheClosedComboStepTheDialThroughTheItems) {
  const int id = IDC_BOX_COMBO;
  const char* const items[] = {"45", "90", "135", "180", "225", "270", "315", "360"};
  step([&] {
    const HWND combo = item(IDC_COMBO_VALUE);
    ::SetFocus(combo);
    // The first item, chosen by the program: no notice of its own.
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    clearNotices();
  });
  // The index expected after each key: seven times Down from item 0 to 7, then seven times Up back
  // to 0.
  std::vector<int> order = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0};
  for (size_t i = 0; i < order.size(); ++i) {
    const int index = order[i];
    const bool down = i < 7;
    step([&, down] { host().key(down ? VK_DOWN : VK_UP); });
    // index is copied because it is gone by the time the step runs; items outlives the loop and
    // may be a reference.
    step([&, index] {
      const std::string what = std::string("to ") + items[index];
      EXPECT_EQ(textOf(item(IDC_COMBO_VALUE)), items[index]);
      EXPECT_EQ(box(id)->GetAngle(), std::stod(items[index])) << what;
      // The item 360 is stored as 360 but drawn at 0.
      expectNeedle(id, std::stoi(items[index]) % 360, what);
      EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), std::vector<WPARAM>{IDC_COMBO_VALUE}) << what;
    });
  }
  closeWithEscape();
}

TEST_F(LinkedText, ASelectionNoticeWithoutASelectedItemChangesNothingAndStillPosts) {
  const int id = IDC_BOX_COMBO;
  std::vector<COLORREF> face;
  step([&] {
    const HWND combo = item(IDC_COMBO_VALUE);
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // CB_SETCURSEL returns CB_ERR for -1 even when it succeeds, so the cleared selection is
    // confirmed by asking for it.
    ASSERT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    face = boxPixels(id);
    clearNotices();
    ::SendMessageA(dialog(), WM_COMMAND, MAKEWPARAM(IDC_COMBO_VALUE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  });
  // The callback runs while the dialog is still up, as it reads the dial and its pixels.
  closeWithEscape([&] {
    EXPECT_EQ(box(id)->GetAngle(), 45);
    EXPECT_EQ(boxPixels(id), face);
    EXPECT_EQ(noticeIds(), std::vector<WPARAM>{IDC_COMBO_VALUE});
    // The notice carries the control's id alone, without the window handle that the CBN_SELCHANGE
    // above had in lParam.
    EXPECT_EQ(notices().front().lParam, 0);
  });
}

TEST_F(LinkedText, WithoutADialTextChangesPostAndChangeNoAngle) {
  // A second pair of the classes, on new controls of the running dialog,
  // not linked to any dial.
  constexpr int kEditId = 2000;
  constexpr int kComboId = 2001;
  // Both objects are attached to child windows of the dialog, so they have to live until
  // closeWithEscape has returned.
  CAngleEdit edit;
  CAngleCombo combo;
  std::vector<double> angles;
  std::vector<std::vector<COLORREF>> faces;
  auto keep = [&] {
    angles.clear();
    faces.clear();
    for (int id : {IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_BOX_COMBO}) {
      angles.push_back(box(id)->GetAngle());
      faces.push_back(boxPixels(id));
    }
  };
  // Must go through the dials in the same order as keep, since angles and faces are matched by
  // position.
  auto unchanged = [&](const char* what) {
    int i = 0;
    for (int id : {IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_BOX_COMBO}) {
      EXPECT_EQ(box(id)->GetAngle(), angles[i]) << what;
      EXPECT_EQ(boxPixels(id), faces[i]) << what;
      ++i;
    }
  };
  step([&] {
    HWND e = ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 20, 60, 80, 24,
                               dialog(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
    HWND c = ::CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, 20, 100, 80, 120,
                               dialog(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr, nullptr);
    ASSERT_TRUE(edit.SubclassWindow(e));
    ASSERT_TRUE(combo.SubclassWindow(c));
    for (const char* s : {"45", "90"}) ::SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  });
  step([&] {
    keep();
    clearNotices();
    edit.SetWindowText("123");
    // Selecting from code raises no notification, so CBN_SELCHANGE is sent by hand next. The click
    // then gives the combo box the focus for the typed 7.
    combo.SetCurSel(1);
    ::SendMessageA(dialog(), WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    clickAt(middleOf(combo.m_hWnd));
  });
  step([&] { host().typeText("7"); });
  step([&] {
    unchanged("unlinked");
    // Each change was told: the text set, the selection, the typed key.
    EXPECT_EQ(noticeIds(), (std::vector<WPARAM>{kEditId, kComboId, kComboId}));
    // Linked, the same text turns a dial.
    edit.SetAngleBox(box(IDC_BOX_STATIC));
    edit.SetWindowText("123");
  });
  closeWithEscape([&] { EXPECT_EQ(box(IDC_BOX_STATIC)->GetAngle(), 123); });
}

TEST_F(LinkedText, ADragOnTheEditBoxsDialEchoesThroughTheTextInOneStep) {
  const int id = IDC_BOX_EDIT;
  // Angles grow anticlockwise while screen y grows downwards: right of the centre is 0, below
  // right 315, straight below 270.
  const double path[] = {0, 315, 270};
  Screen before;
  step([&] {
    clearNotices();
    const POINT p = nearCentre(id, 40, 0);
    host().moveTo(p.x, p.y);
    host().press();
  });
  // Pass i checks the angle set by the step before it and then moves on: pass 1 finds 0 from the
  // press and moves to 315, pass 2 finds 315 and moves to 270, pass 3 finds 270 and lets go.
  for (size_t i = 1; i <= std::size(path); ++i) {
    step([&, i] {
      const int angle = static_cast<int>(path[i - 1]);
      const std::string what = "step to " + std::to_string(angle);
      EXPECT_EQ(box(id)->GetAngle(), angle) << what;
      EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), std::to_string(angle)) << what;
      // The edit box's notice comes first, then the dial's, and no more.
      EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), (std::vector<WPARAM>{IDC_EDIT_VALUE, IDC_BOX_EDIT})) << what;
      if (i == std::size(path)) {
        host().release();
        return;
      }
      // The first entry repeats the point of the press and only keeps the indexes in line with i.
      const POINT offsets[] = {{40, 0}, {40, 40}, {0, 40}};
      const POINT p = nearCentre(id, offsets[i].x, offsets[i].y);
      host().moveTo(p.x, p.y);
    });
  }
  step([&] {
    // Letting go tells both controls' notices once more, though the angle stays at 270.
    EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), (std::vector<WPARAM>{IDC_EDIT_VALUE, IDC_BOX_EDIT}));
    EXPECT_EQ(box(id)->GetAngle(), 270);
    EXPECT_EQ(textOf(item(IDC_EDIT_VALUE)), "270");
    // The needle is drawn once: the screen is what a fresh paint shows.
    expectNeedle(id, 270, "after the drag");
    // Taken before the repaint, so that the closing comparison sets the drag's own drawing against
    // a fresh one.
    before = screen();
    repaint(id);
  });
  closeWithEscape([&] { EXPECT_TRUE(changed(before, screen()).empty()); });
}

}  // namespace
}  // namespace dialora_test

// Dragging a dial's needle with the pointer in the running dialog: the
// angle the drag rule gives, the notices, the pixels each step changes, and
// what the capture does.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "DialoraFixture.h"
#include "anglebox/AngleMath.h"

using namespace dlr::anglebox;

namespace dialora_test {
namespace {

class Drag : public DialoraTest {
 protected:
  void moveTo(POINT p) { host().moveTo(p.x, p.y); }
  void pressAt(POINT p) {
    moveTo(p);
    host().press();
  }
  void repaint(int id) {
    ::InvalidateRect(item(id), nullptr, FALSE);
    ::UpdateWindow(item(id));
  }
  // The angle a drag to a screen point stores.
  int angleAt(int id, POINT p) const {
    const POINT c = boxCentre(id);
    return DragAngle(IPoint{p.x, p.y}, IPoint{c.x, c.y});
  }
  void expectWholeAngleInBuddy(int id, const std::string& what) {
    const double a = box(id)->GetAngle();
    EXPECT_EQ(a, std::trunc(a)) << what;
    EXPECT_GE(a, 0) << what;
    EXPECT_LE(a, 359) << what;
    EXPECT_EQ(textOf(item(buddyOf(id))), std::to_string(static_cast<int>(a))) << what;
  }
};

// The worked values of the drag rule, about the dial's own centre. A row
// with a `far` point presses beside the centre, moves there and releases:
// the pointer is then outside the dial, with the capture held.
struct RuleRow {
  const char* where;
  POINT at;
  std::optional<POINT> far;
  int angle;
};

TEST_F(Drag, TheRuleTurnsThePointersDirectionIntoWholeDegrees) {
  const int id = IDC_BOX_STATIC;
  const RuleRow rows[] = {
      {"right", {30, 0}, {}, 0},
      {"up and right", {30, -30}, {}, 45},
      {"up", {0, -30}, {}, 90},
      {"up and left", {-30, -30}, {}, 135},
      {"left", {-30, 0}, {}, 180},
      {"down and left", {-30, 30}, {}, 225},
      {"down", {0, 30}, {}, 270},
      {"down and right", {30, 30}, {}, 315},
      {"the centre", {0, 0}, {}, 180},
      {"right, one pixel up", {30, -1}, {}, 2},
      {"right, one pixel down", {30, 1}, {}, 358},
      {"left, one pixel up", {-30, -1}, {}, 179},
      {"left, one pixel down", {-30, 1}, {}, 181},
      {"outside the box, up and right", {30, 0}, POINT{145, -145}, 45},
      {"far left, outside", {30, 0}, POINT{-355, 0}, 180},
  };
  for (const RuleRow& row : rows) {
    step([&, row] {
      clearNotices();
      if (!row.far) {
        const POINT p = nearCentre(id, row.at.x, row.at.y);
        host().click(p.x, p.y);
        return;
      }
      pressAt(nearCentre(id, row.at.x, row.at.y));
      moveTo(nearCentre(id, row.far->x, row.far->y));
      host().release();
    });
    step([&, row] {
      const RECT r = windowRect(item(id));
      const POINT p = nearCentre(id, row.far ? row.far->x : row.at.x, row.far ? row.far->y : row.at.y);
      EXPECT_EQ(row.far.has_value(), p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) << row.where;
      EXPECT_EQ(box(id)->GetAngle(), row.angle) << row.where;
      expectWholeAngleInBuddy(id, row.where);
      // Press and release post one notice each, a move one more.
      EXPECT_EQ(noticeIds(), std::vector<WPARAM>(row.far ? 3 : 2, id)) << row.where;
      EXPECT_FALSE(box(id)->IsDragging()) << row.where;
      EXPECT_EQ(::GetCapture(), nullptr) << row.where;
    });
  }
  closeWithEscape();
}

TEST_F(Drag, APressNMovesAndAReleasePostNPlusTwoNoticesWithTheBoxsId) {
  for (int id : {IDC_BOX_STATIC, IDC_BOX_COMBO}) {
    for (int moves : {0, 1, 5}) {
      const std::string what = "box " + std::to_string(id) + ", " + std::to_string(moves) + " moves";
      step([&, id, moves] {
        clearNotices();
        pressAt(alongAngle(id, 10, 40));
        for (int i = 1; i <= moves; ++i) moveTo(alongAngle(id, 10 + 30 * i, 40));
        host().release();
      });
      step([&, id, moves, what] {
        ASSERT_EQ(notices().size(), static_cast<size_t>(moves + 2)) << what;
        for (const Notice& n : notices()) {
          EXPECT_EQ(n.id, static_cast<WPARAM>(id)) << what;
          EXPECT_EQ(n.lParam, 0) << what;
        }
        expectWholeAngleInBuddy(id, what);
      });
    }
  }
  // Moves without a press, over the dial and across it: nothing.
  Screen before;
  double angle = 0;
  step([&] {
    clearNotices();
    before = screen();
    angle = box(IDC_BOX_COMBO)->GetAngle();
    for (int a = 0; a < 360; a += 20) moveTo(alongAngle(IDC_BOX_COMBO, a, 30));
    moveTo(boxCentre(IDC_BOX_COMBO));
  });
  closeWithEscape([&] {
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), angle);
    EXPECT_TRUE(changed(before, screen()).empty());
  });
}

TEST_F(Drag, EachStepChangesOnlyTheOldAndTheNewNeedle) {
  // From 20 across the tick at 45 and on round the dial, one script step
  // per pointer event.
  const double path[] = {20, 30, 45, 60, 100, 170, 250, 330, 359};
  for (int id : {IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_BOX_COMBO}) {
    const std::string box_ = "box " + std::to_string(id);
    auto before = std::make_shared<Screen>();
    auto angle = std::make_shared<int>(0);
    // One notice per step, in step order; the edit box tells its own
    // change first.
    const std::vector<WPARAM> perStep =
        id == IDC_BOX_EDIT ? std::vector<WPARAM>{IDC_EDIT_VALUE, IDC_BOX_EDIT} : std::vector<WPARAM>{WPARAM(id)};
    auto check = [=, this](const std::string& what) {
      const Screen now = screen();
      const int to = static_cast<int>(box(id)->GetAngle());
      expectNeedleMoved(id, *before, now, *angle, to, box_ + ", " + what);
      expectWholeAngleInBuddy(id, box_ + ", " + what);
      EXPECT_EQ(noticeIdsOfStep(stepsRun() - 1), perStep) << box_ << ", " << what;
      *before = now;
      *angle = to;
    };
    // The press gives the dial the focus, which shows; with the focus
    // there already, the press changes only the needle.
    step([=, this] { ::SetFocus(item(id)); });
    step([=, this] {
      *before = screen();
      *angle = static_cast<int>(box(id)->GetAngle());
      clearNotices();
      pressAt(alongAngle(id, path[0], 45));
    });
    for (size_t i = 1; i < std::size(path); ++i) {
      step([=, this] {
        check("step to " + std::to_string(static_cast<int>(path[i - 1])));
        EXPECT_TRUE(box(id)->IsDragging());
        moveTo(alongAngle(id, path[i], 45));
      });
    }
    step([=, this] {
      check("last step");
      host().release();
    });
    step([=, this] {
      // The release changes no pixel of the dial.
      check("release");
      EXPECT_FALSE(box(id)->IsDragging());
      const RECT c = clientRect(item(id));
      const Tick t = TickPoints(IRect{0, 0, c.right, c.bottom})[1];
      // The needle went across the tick at 45 and on: the tick shows as
      // painted, the disc with its red inverted.
      const COLORREF disc = id == IDC_BOX_EDIT ? kNavy : kBlack;
      EXPECT_EQ(pixel(onScreen(item(id), t.inner.x, t.inner.y)), disc ^ kRed) << box_ << ": the tick at 45";
      EXPECT_EQ(pixel(onScreen(item(id), (t.inner.x + t.outer.x) / 2, (t.inner.y + t.outer.y) / 2)), disc ^ kRed)
          << box_ << ": the tick at 45";
      // A fresh paint at the final angle shows the same picture.
      *before = screen();
      repaint(id);
    });
    step([=, this] { EXPECT_TRUE(changed(*before, screen()).empty()) << box_; });
  }
  closeWithEscape();
}

TEST_F(Drag, APaintInTheMiddleOfADragKeepsThePictureConsistent) {
  const int id = IDC_BOX_EDIT;
  Screen before;
  step([&] { pressAt(alongAngle(id, 30, 40)); });
  step([&] { moveTo(alongAngle(id, 80, 40)); });
  step([&] {
    ASSERT_TRUE(box(id)->IsDragging());
    repaint(id);
  });
  step([&] { moveTo(alongAngle(id, 150, 40)); });
  step([&] { moveTo(alongAngle(id, 200, 40)); });
  step([&] { host().release(); });
  step([&] {
    const int last = angleAt(id, alongAngle(id, 200, 40));
    EXPECT_EQ(box(id)->GetAngle(), last);
    // One needle only, at the final angle, and the face as a fresh paint
    // draws it.
    EXPECT_EQ(pixelsOfColour(id, kNeedleOnNavy), needleShaft(id, last));
    before = screen();
    repaint(id);
  });
  closeWithEscape([&] { EXPECT_TRUE(changed(before, screen()).empty()); });
}

TEST_F(Drag, WithTheCaptureTheDirectionAloneCountsAlsoOutsideTheDialog) {
  const int id = IDC_BOX_STATIC;
  struct Row {
    POINT offset;
    int angle;
  } rows[] = {{{200, -200}, 45}, {{-600, 0}, 180}, {{0, 600}, 270}, {{300, 300}, 315}};
  for (const Row& row : rows) {
    step([&, row] {
      clearNotices();
      pressAt(nearCentre(id, 30, 0));
    });
    step([&, row] {
      EXPECT_EQ(::GetCapture(), item(id));
      moveTo(nearCentre(id, row.offset.x, row.offset.y));
    });
    step([&, row] {
      const POINT p = nearCentre(id, row.offset.x, row.offset.y);
      const RECT d = windowRect(dialog());
      EXPECT_TRUE(p.x < d.left || p.x >= d.right || p.y < d.top || p.y >= d.bottom);
      EXPECT_EQ(host().pointerX(), p.x);
      EXPECT_EQ(host().pointerY(), p.y);
      EXPECT_EQ(box(id)->GetAngle(), row.angle);
      EXPECT_EQ(pixelsOfColour(id, kWhite), needleShaft(id, row.angle));
      host().release();
    });
    step([&, row] {
      // Released out there: the angle stays as the last move set it.
      EXPECT_EQ(box(id)->GetAngle(), row.angle);
      EXPECT_FALSE(box(id)->IsDragging());
      EXPECT_EQ(::GetCapture(), nullptr);
      EXPECT_EQ(noticeIds(), std::vector<WPARAM>(3, id));
    });
  }
  closeWithEscape();
}

TEST_F(Drag, ADragWhoseCaptureIsTakenAwayGoesOnUntilAReleaseOverTheBox) {
  const int id = IDC_BOX_STATIC;
  struct Row {
    const char* how;
    std::function<void()> takeAway;
    bool movesReachTheBox;  // with the capture elsewhere they do not
  };
  const Row rows[] = {
      {"ReleaseCapture", [] { ::ReleaseCapture(); }, true},
      {"SetCapture to the dialog", [this] { ::SetCapture(dialog()); }, false},
  };

  for (const Row& row : rows) {
    auto dcs = std::make_shared<DWORD>(0);
    step([=, this] {
      *dcs = DlrGdiLiveDCCount();
      clearNotices();
      pressAt(alongAngle(id, 30, 40));
    });
    step([=, this] {
      EXPECT_EQ(box(id)->GetAngle(), angleAt(id, alongAngle(id, 30, 40))) << row.how;
      EXPECT_EQ(DlrGdiLiveDCCount(), *dcs + 1) << row.how << ": the drag holds its DC";
      row.takeAway();
      EXPECT_NE(::GetCapture(), item(id)) << row.how;
      EXPECT_TRUE(box(id)->IsDragging()) << row.how;
      moveTo(alongAngle(id, 60, 40));  // the button still held
    });
    step([=, this] {
      const POINT last = alongAngle(id, row.movesReachTheBox ? 60 : 30, 40);
      EXPECT_EQ(box(id)->GetAngle(), angleAt(id, last)) << row.how;
      // Released beside the dial: the box never sees it.
      moveTo(nearCentre(id, -120, 0));
      host().release();
    });
    step([=, this] {
      EXPECT_TRUE(box(id)->IsDragging()) << row.how;
      ::ReleaseCapture();
      moveTo(alongAngle(id, 90, 40));  // no button held now
    });
    step([=, this] {
      // Over the dial it follows the pointer again, button or not.
      EXPECT_EQ(box(id)->GetAngle(), angleAt(id, alongAngle(id, 90, 40))) << row.how;
      // A second press while it still drags: one DC held, not two.
      pressAt(alongAngle(id, 120, 40));
    });
    step([=, this] {
      EXPECT_EQ(box(id)->GetAngle(), angleAt(id, alongAngle(id, 120, 40))) << row.how;
      EXPECT_EQ(DlrGdiLiveDCCount(), *dcs + 1) << row.how;
      EXPECT_EQ(::GetCapture(), item(id)) << row.how;
      host().release();
    });
    step([=, this] {
      EXPECT_FALSE(box(id)->IsDragging()) << row.how;
      EXPECT_EQ(::GetCapture(), nullptr) << row.how;
      EXPECT_EQ(DlrGdiLiveDCCount(), *dcs) << row.how << ": a DC leaked";
      // And the picture holds exactly the one needle.
      EXPECT_EQ(pixelsOfColour(id, kWhite), needleShaft(id, angleAt(id, alongAngle(id, 120, 40)))) << row.how;
    });
  }
  closeWithEscape();
}

}  // namespace
}  // namespace dialora_test

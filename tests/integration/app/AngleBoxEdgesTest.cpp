// Dials in the running dialog at the edges of their use: an angle set on a
// disabled dial, a dial destroyed in the middle of a drag (also by the
// dialog ending), a combo list item longer than the text buffer, and the
// angle text in buffers of every size.
#include <cstring>
#include <memory>
#include <string>

#include <win32/gdi.h>
#include "DialoraFixture.h"

namespace dialora_test {
namespace {

struct Counts {
  DWORD dcs = 0;
  DWORD objects = 0;
};
Counts liveCounts() { return Counts{DlrGdiLiveDCCount(), DlrGdiLiveObjectCount()}; }

class AngleBoxEdges : public DialoraTest {
 protected:
  HWND comboList() const {
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      char cls[32] = "";
      ::GetClassNameA(h, cls, sizeof cls);
      if (std::string(cls) == "ComboLBox" && ::IsWindowVisible(h)) return h;
    }
    return nullptr;
  }
};

// A disabled face shows no needle, so setting an angle there draws nothing;
// the paint that enabling brings shows the one needle at the stored angle.
TEST_F(AngleBoxEdges, AnAngleSetOnADisabledDialIsStoredAndShownOnceEnabled) {
  const int id = IDC_BOX_STATIC;  // black disc, at 225
  Screen disabled;
  step([&] { box(id)->EnableBox(FALSE); });
  step([&] {
    ASSERT_FALSE(::IsWindowEnabled(item(id)));
    disabled = screen();
    const Counts before = liveCounts();
    clearNotices();
    box(id)->SetAngle(135, TRUE);
    box(id)->SetAngle(-90, TRUE);
    EXPECT_EQ(box(id)->GetAngle(), 270);
    EXPECT_EQ(DlrGdiLiveDCCount(), before.dcs);
    EXPECT_EQ(DlrGdiLiveObjectCount(), before.objects);
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(item(id), &update, FALSE)) << "nothing to paint either";
  });
  step([&] {
    EXPECT_TRUE(changed(disabled, screen()).empty()) << "the disabled face is untouched";
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(textOf(item(IDC_STATIC_VALUE)), "225") << "setting an angle writes no text";
    box(id)->EnableBox(TRUE);
  });
  step([&] {
    EXPECT_EQ(pixelsOfColour(id, kWhite), needleShaft(id, 270)) << "one needle, at the stored angle";
    EXPECT_TRUE(pixelsOfColour(id, kFace).empty()) << "the disc is black again";
    // From here on the needle follows as usual.
    box(id)->SetAngle(45, TRUE);
  });
  closeWithEscape([&] { EXPECT_EQ(pixelsOfColour(id, kWhite), needleShaft(id, 45)); });
}

// A dial of the dialog's kind made on the fly, pressed, and destroyed while
// the button is still down.
TEST_F(AngleBoxEdges, ADialDestroyedInTheMiddleOfADragGivesBackItsDCAndTheCapture) {
  Counts start;
  HWND h = nullptr;
  std::unique_ptr<CAngleBox> dial;
  step([&] {
    start = liveCounts();
    h = ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_BLACKRECT, 0, 0, 60, 60, dialog(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(2000)), nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    dial = std::make_unique<CAngleBox>();
    ASSERT_TRUE(dial->SubclassWindow(h));
    dial->EnableBox(TRUE);
  });
  step([&] {
    ASSERT_EQ(::WindowFromPoint(onScreen(h, 30, 30)), h);
    clearNotices();
    const POINT p = onScreen(h, 50, 10);
    host().moveTo(p.x, p.y);
    host().press();
  });
  step([&] {
    ASSERT_TRUE(dial->IsDragging());
    EXPECT_EQ(dial->GetAngle(), 45);
    EXPECT_EQ(::GetCapture(), h);
    EXPECT_EQ(DlrGdiLiveDCCount(), start.dcs + 1) << "the drag holds the dial's DC";
    const POINT p = onScreen(h, 10, 10);
    host().moveTo(p.x, p.y);
  });
  step([&] {
    EXPECT_EQ(dial->GetAngle(), 135);
    dial.reset();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(host().captured());
    EXPECT_EQ(DlrGdiLiveDCCount(), start.dcs);
    EXPECT_EQ(DlrGdiLiveObjectCount(), start.objects);
    host().release();
  });
  closeWithEscape([&] {
    // The notices of the press and the move, nothing from the release.
    EXPECT_EQ(noticeIds(), (std::vector<WPARAM>{2000, 2000}));
    EXPECT_EQ(::GetCapture(), nullptr);
    // The press gave the dial the focus, which went with it.
    EXPECT_EQ(::GetFocus(), nullptr);
    ::SetFocus(item(IDCANCEL));
  });
  EXPECT_EQ(DlrGdiLiveDCCount(), start.dcs);
}

// Esc while the button is down on a dial: the dialog ends, its windows go
// first and the dial objects after them; nothing is left behind.
TEST_F(AngleBoxEdges, TheDialogEndedInTheMiddleOfADragLeavesNoDCOrCapture) {
  const Counts start = liveCounts();
  step([&] {
    const POINT p = alongAngle(IDC_BOX_EDIT, 30, 40);
    host().moveTo(p.x, p.y);
    host().press();
  });
  closeWithEscape([&] {
    ASSERT_TRUE(box(IDC_BOX_EDIT)->IsDragging());
    EXPECT_EQ(::GetCapture(), item(IDC_BOX_EDIT));
  });
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(host().captured());
  EXPECT_EQ(DlrGdiLiveDCCount(), start.dcs);
  EXPECT_EQ(DlrGdiLiveObjectCount(), start.objects);
  host().release();
  pump();
}

// The list item is read into a buffer of 64: an item of 70 characters is
// cut to its first 63, whose digits give the angle.
TEST_F(AngleBoxEdges, AComboItemLongerThanTheBufferGivesTheValueOfItsFirst63Characters) {
  // 62 zeros, a 7, then more digits that the cut leaves out.
  const std::string longItem = std::string(62, '0') + "7" + "1234567";
  ASSERT_EQ(longItem.size(), 70u);
  step([&] {
    ASSERT_EQ(::SendMessageA(item(IDC_COMBO_VALUE), CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(longItem.c_str())), 0);
    const HWND combo = item(IDC_COMBO_VALUE);
    const RECT c = clientRect(combo);
    const POINT p = onScreen(combo, c.right - 8, c.bottom / 2);
    host().click(p.x, p.y);
  });
  step([&] {
    const HWND list = comboList();
    ASSERT_NE(list, nullptr);
    clearNotices();
    const int h = static_cast<int>(::SendMessageA(item(IDC_COMBO_VALUE), CB_GETITEMHEIGHT, 0, 0));
    const POINT p = onScreen(list, 20, 1 + h / 2);
    host().click(p.x, p.y);
  });
  closeWithEscape([&] {
    EXPECT_EQ(::SendMessageA(item(IDC_COMBO_VALUE), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), 7);
    EXPECT_EQ(pixelsOfColour(IDC_BOX_COMBO, kWhite), needleShaft(IDC_BOX_COMBO, 7));
    EXPECT_EQ(noticeIds(), std::vector<WPARAM>{IDC_COMBO_VALUE});
  });
}

// The longest text fits the documented size exactly; a text that does not
// fit a sized buffer leaves it empty rather than showing another number.
TEST_F(AngleBoxEdges, TheAngleTextTakesAtMostItsDocumentedSizeAndIsNeverCut) {
  const struct Case {
    double stored;
    int size;
    const char* text;
  } cases[] = {
      {1e300, CAngleBox::kAngleTextSize, "2147483647"},
      {1e300, CAngleBox::kAngleTextSize - 1, ""},
      {400, 4, "400"},
      {400, 3, ""},
      {400, 1, ""},
      {0, 2, "0"},
  };
  step([&] {
    CAngleBox* dial = box(IDC_BOX_STATIC);
    const double angle = dial->GetAngle();
    for (const Case& c : cases) {
      dial->SetAngle(c.stored, FALSE);
      char buffer[16];
      std::memset(buffer, '#', sizeof buffer);
      EXPECT_EQ(dial->GetAngleText(buffer, c.size), buffer);
      EXPECT_STREQ(buffer, c.text) << c.stored << " in " << c.size;
      EXPECT_EQ(buffer[c.size], '#') << "written past the buffer: " << c.stored << " in " << c.size;
    }
    dial->SetAngle(1e300, FALSE);
    char exact[CAngleBox::kAngleTextSize + 1];
    std::memset(exact, '#', sizeof exact);
    EXPECT_STREQ(dial->GetAngleText(exact), "2147483647");
    EXPECT_EQ(exact[CAngleBox::kAngleTextSize], '#');
    // No room, or no buffer: nothing is written.
    char untouched[2] = {'#', '#'};
    EXPECT_EQ(dial->GetAngleText(untouched, 0), untouched);
    EXPECT_EQ(untouched[0], '#');
    EXPECT_EQ(dial->GetAngleText(nullptr, 8), nullptr);
    EXPECT_EQ(dial->GetAngleText(nullptr), nullptr);
    dial->SetAngle(angle, FALSE);
  });
  closeWithEscape();
}

}  // namespace
}  // namespace dialora_test

// The link label's hover state lasts only while it holds the capture: when
// the capture goes elsewhere (another window takes it, it is released, the
// dialog is disabled as a modal box does) the label shows its link colour
// again, whether it is told (WM_CAPTURECHANGED) or finds out by itself at
// its next message, and hovering works as before afterwards. The real
// warning box over the real dialog: integration/app/nohandler.
#include <functional>
#include <string>

#include "HyperlinkLabelFixture.h"

namespace dlr::test {
namespace {

constexpr COLORREF kLink = RGB(0, 0, 255);
constexpr COLORREF kHover = RGB(51, 102, 153);

class LinkCaptureTest : public LinkLabelTest {
 protected:
  void SetUp() override {
    LinkLabelTest::SetUp();
    ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
    label.SetColors(kLink, kLink, kHover);
    pump();
  }
  HWND link() const { return item(IDC_LINK_MAIN); }

  // Hovering and holding the capture go together, and the text shows the
  // colour of the state the label is in.
  void expectConsistent(const std::string& what) {
    const bool holds = ::GetCapture() == link();
    EXPECT_EQ(label.over() != FALSE, holds) << what;
    if (holds) {
      EXPECT_EQ(countColour(link(), kLink), 0) << what;
      EXPECT_GT(countColour(link(), kHover), 0) << what;
    } else {
      EXPECT_GT(countColour(link(), kLink), 0) << what;
      EXPECT_EQ(countColour(link(), kHover), 0) << what;
    }
  }
  void hover(const std::string& what) {
    moveTo(link(), 4, 4);
    ASSERT_TRUE(label.over()) << what;
    ASSERT_EQ(::GetCapture(), link()) << what;
    ASSERT_GT(countColour(link(), kHover), 0) << what;
  }
  // Out, in and out again: the hover works as it did before.
  void expectHoverWorks(const std::string& what) {
    moveTo(dialog.m_hWnd, 2, 2);
    EXPECT_FALSE(label.over()) << what;
    EXPECT_EQ(::GetCapture(), nullptr) << what;
    EXPECT_GT(countColour(link(), kLink), 0) << what;
    moveTo(link(), 6, 5);
    EXPECT_TRUE(label.over()) << what;
    EXPECT_EQ(::GetCapture(), link()) << what;
    EXPECT_EQ(countColour(link(), kLink), 0) << what;
    EXPECT_GT(countColour(link(), kHover), 0) << what;
    moveTo(dialog.m_hWnd, 2, 2);
    EXPECT_FALSE(label.over()) << what;
    EXPECT_EQ(::GetCapture(), nullptr) << what;
    EXPECT_GT(countColour(link(), kLink), 0) << what;
    EXPECT_EQ(countColour(link(), kHover), 0) << what;
  }

  CProbeLabel label;
};

TEST_F(LinkCaptureTest, LosingTheCaptureEndsTheHover) {
  struct Way {
    const char* what;
    std::function<void(HWND dialog)> takeAway;
    std::function<void(HWND dialog)> giveBack;
  };
  const Way ways[] = {
      {"released by another", [](HWND) { ::ReleaseCapture(); }, [](HWND) {}},
      {"taken by the dialog", [](HWND d) { ::SetCapture(d); }, [](HWND) { ::ReleaseCapture(); }},
      {"the dialog disabled", [](HWND d) { ::EnableWindow(d, FALSE); }, [](HWND d) { ::EnableWindow(d, TRUE); }},
  };
  for (const Way& way : ways) {
    for (const bool told : {true, false}) {
      const std::string what = std::string(way.what) + (told ? ", told" : ", not told");
      hover(what);
      label.deafToCaptureChanges = !told;
      way.takeAway(dialog.m_hWnd);
      ASSERT_NE(::GetCapture(), link()) << what;
      if (told) {
        EXPECT_FALSE(label.over()) << what << ": inside the call";
        // A release is followed by a move to the window under the pointer,
        // which is the label: it may hover again, but consistently.
        pump();
        expectConsistent(what + ": at once");
      } else {
        // Its next paint finds the capture gone.
        ::InvalidateRect(link(), nullptr, TRUE);
        pump();
        expectConsistent(what + ": after a paint");
      }
      way.giveBack(dialog.m_hWnd);
      pump();
      expectConsistent(what + ": given back");
      label.deafToCaptureChanges = false;
      expectHoverWorks(what);
    }
  }
}

TEST_F(LinkCaptureTest, AMoveOverTheLabelAfterAnUnnoticedLossTakesTheCaptureAgain) {
  hover("first");
  label.deafToCaptureChanges = true;
  ::ReleaseCapture();
  pump();
  moveTo(link(), 8, 6);
  EXPECT_TRUE(label.over());
  EXPECT_EQ(::GetCapture(), link()) << "the capture brings the move that leaves";
  expectConsistent("back over the label");
  // Without that capture this move would never reach the label.
  moveTo(dialog.m_hWnd, 2, 2);
  EXPECT_FALSE(label.over());
  expectConsistent("left");
}

}  // namespace
}  // namespace dlr::test

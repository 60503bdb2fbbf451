// The real program's link on a desktop without any web handler: a click
// beeps and shows the warning box with its reason; once it is closed the
// link shows its own colour again and hovers as before. The executable runs
// on a private, empty desktop of its own.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "../DialoraFixture.h"
#include "integration/shell/XdgSandbox.h"

namespace dialora_test {
namespace {

constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
constexpr COLORREF kHover = RGB(51, 102, 153);

class EmptyDesktop : public ::testing::Environment {
 public:
  void SetUp() override { sandbox_ = std::make_unique<dlr::test::XdgSandbox>(); }
  void TearDown() override { sandbox_.reset(); }

 private:
  std::unique_ptr<dlr::test::XdgSandbox> sandbox_;
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new EmptyDesktop);

// In front of the label's own procedure: keeps WM_CAPTURECHANGED from it,
// so that it has to find out by itself that the capture went.
WNDPROC labelProc = nullptr;
LRESULT CALLBACK deafToCaptureChanges(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CAPTURECHANGED) return 0;
  return ::CallWindowProcA(labelProc, hwnd, message, wParam, lParam);
}

class LinkWithoutBrowser : public DialoraTest {
 protected:
  HWND link() const { return item(IDC_LINK_UPDATES); }
  int pixelsOf(COLORREF colour) const {
    const RECT r = clientRect(link());
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += pixel(onScreen(link(), x, y)) == colour;
    }
    return n;
  }
  // The hover colour shows exactly while the label holds the capture.
  void expectConsistent(const std::string& what) const {
    if (::GetCapture() == link()) {
      EXPECT_EQ(pixelsOf(kLinkBlue), 0) << what;
      EXPECT_GT(pixelsOf(kHover), 50) << what;
    } else {
      EXPECT_GT(pixelsOf(kLinkBlue), 50) << what;
      EXPECT_EQ(pixelsOf(kHover), 0) << what;
    }
  }
  // The warning box gives the reason a desktop without a browser has.
  bool saysNoApplication(HWND box) const {
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (textOf(c) ==
          "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.")
        return true;
    }
    return false;
  }
  void moveTo(POINT p) { host().moveTo(p.x, p.y); }
  POINT onLink(int dx) const {
    const POINT m = middleOf(link());
    return POINT{m.x + dx, m.y};
  }
};

TEST_F(LinkWithoutBrowser, AfterTheWarningTheLinkShowsItsColourAndHoversAgain) {
  // The steps run later, in the dialog's loop: what they share lives here.
  int beeps = 0;
  for (const bool told : {true, false}) {
    const std::string what = told ? "told" : "not told";
    step([&, told] {
      if (!told) {
        labelProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(link(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&deafToCaptureChanges)));
      }
      moveTo(onLink(0));
    });
    step([&, told, what] {
      ASSERT_EQ(::GetCapture(), link()) << what;
      expectConsistent(what + ": hovering");
      beeps = host().beepCount();
      const POINT p = onLink(0);
      host().click(p.x, p.y);
    });
    step([&, told, what] {
      // The warning box is up, and the dialog under it takes no input.
      HWND box = ::GetActiveWindow();
      ASSERT_NE(box, dialog()) << what;
      EXPECT_FALSE(::IsWindowEnabled(dialog())) << what;
      EXPECT_EQ(host().beepCount(), beeps + 1) << what;
      EXPECT_TRUE(saysNoApplication(box)) << what;
      EXPECT_NE(::GetCapture(), link()) << what;
      if (told) {
        expectConsistent(what + ": box up");
      }
      host().key(VK_RETURN);
    });
    step([&, told, what] {
      EXPECT_EQ(::GetActiveWindow(), dialog()) << what << ": the box is closed";
      EXPECT_TRUE(::IsWindowEnabled(dialog())) << what;
      // Painted anew, the link shows the colour of its state.
      ::RedrawWindow(dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
    step([&, told, what] {
      expectConsistent(what + ": box closed");
      // Over the link and away again, as a person tries it.
      moveTo(onLink(5));
    });
    step([&, told, what] {
      EXPECT_EQ(::GetCapture(), link()) << what;
      expectConsistent(what + ": over the link again");
      const RECT r = windowRect(link());
      moveTo(POINT{r.left + 10, r.top - 30});
    });
    step([&, told, what] {
      EXPECT_EQ(::GetCapture(), nullptr) << what;
      expectConsistent(what + ": away from the link");
      EXPECT_GT(pixelsOf(kLinkBlue), 50) << what;
      if (told) {
        saveScreen("link_after_warning");
      }
    });
  }
  closeWithEscape();
}

// Enter or Space on the focused link fails as a click does: the beep and
// the warning box, which Space's release does not close; once it is closed
// the focus is back on the link, in its own colour.
TEST_F(LinkWithoutBrowser, EnterOrSpaceOnTheFocusedLinkWarnsAsAClickDoes) {
  int beeps = 0;
  for (int vk : {VK_RETURN, VK_SPACE}) {
    const std::string what = vk == VK_RETURN ? "Enter" : "Space";
    step([&, vk] {
      ::SetFocus(link());
      beeps = host().beepCount();
      host().key(vk);
    });
    step([&, what] {
      HWND box = ::GetActiveWindow();
      ASSERT_NE(box, dialog()) << what << ": no warning box";
      EXPECT_EQ(host().beepCount(), beeps + 1) << what;
      EXPECT_TRUE(saysNoApplication(box)) << what;
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    step([&, what] {
      EXPECT_EQ(::GetActiveWindow(), dialog()) << what << ": the box is closed";
      EXPECT_EQ(::GetFocus(), link()) << what;
      expectConsistent(what + ": box closed");
    });
  }
  closeWithEscape();
}

}  // namespace
}  // namespace dialora_test

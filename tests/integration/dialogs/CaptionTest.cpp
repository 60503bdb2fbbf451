// The caption a dialog draws for itself: colours, icon, buttons, moving.
#include "DialogFixture.h"
#include "core/WindowInfo.h"
#include "nonclient/Caption.h"

namespace dlr::test {
namespace {

constexpr COLORREF kActive = RGB(0, 0, 128);
constexpr COLORREF kInactive = RGB(128, 128, 128);

class CaptionTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    log.endOnOkCancel = false;
    dialog = open(IDD_ALL_CONTROLS);
    ASSERT_TRUE(dialog);
    layout = user::windowCaptionLayout(dialog);
    ASSERT_TRUE(layout.present);
  }
  // A screen point in the middle of a part of the caption.
  POINT at(const RECT& part) {
    RECT w = windowRect(dialog);
    return POINT{w.left + (part.left + part.right) / 2, w.top + (part.top + part.bottom) / 2};
  }
  LRESULT hitTest(POINT p) { return SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)); }

  HWND dialog = nullptr;
  user::CaptionLayout layout;
};

TEST_F(CaptionTest, StripButtonsAndTitle) {
  RECT w = windowRect(dialog);
  const int cyCaption = GetSystemMetrics(SM_CYCAPTION);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  EXPECT_EQ(layout.strip.top, frame);
  EXPECT_EQ(layout.strip.bottom - layout.strip.top, cyCaption - 1);
  // The active dialog's caption is dark blue; the help button sits left of
  // the close button; both are face-grey buttons.
  EXPECT_EQ(screenPixel(w.left + layout.strip.right - 60, w.top + layout.strip.top + 1), kActive);
  EXPECT_GT(layout.help.right, 0);
  EXPECT_LT(layout.help.right, layout.close.left);
  EXPECT_EQ(screenPixel(w.left + layout.close.left, w.top + layout.close.top), RGB(255, 255, 255));
  EXPECT_EQ(screenPixel(w.left + layout.help.left, w.top + layout.help.top), RGB(255, 255, 255));
  EXPECT_EQ(screenPixel(w.left + layout.close.left + 3, w.top + layout.close.top + 2), RGB(192, 192, 192));
  // Bold white title text near the left.
  int white = 0;
  for (int x = layout.title.left; x < layout.title.left + 60; ++x) {
    for (int y = layout.strip.top; y < layout.strip.bottom; ++y)
      white += screenPixel(w.left + x, w.top + y) == RGB(255, 255, 255);
  }
  EXPECT_GT(white, 30);
  // The line between caption and client area is face-grey.
  EXPECT_EQ(screenPixel(w.left + 50, w.top + layout.strip.bottom), RGB(192, 192, 192));
}

TEST_F(CaptionTest, HitTestNamesTheParts) {
  EXPECT_EQ(hitTest(at(layout.close)), HTCLOSE);
  EXPECT_EQ(hitTest(at(layout.help)), HTHELP);
  EXPECT_EQ(hitTest(at(layout.title)), HTCAPTION);
  RECT w = windowRect(dialog);
  EXPECT_EQ(hitTest(POINT{w.left + 1, (w.top + w.bottom) / 2}), HTBORDER);
  EXPECT_EQ(hitTest(centreOf(dialog)), HTCLIENT);
}

TEST_F(CaptionTest, InactiveCaptionIsGrey) {
  HWND other = open(IDD_CENTERED);
  ASSERT_TRUE(other);
  EXPECT_EQ(GetActiveWindow(), other);
  RECT w = windowRect(dialog);
  EXPECT_EQ(screenPixel(w.left + layout.strip.right - 60, w.top + layout.strip.top + 1), kInactive);
  DestroyWindow(other);
  pumpDialog(dialog);
  EXPECT_EQ(screenPixel(w.left + layout.strip.right - 60, w.top + layout.strip.top + 1), kActive);
}

TEST_F(CaptionTest, CloseButtonPressesLikeAButtonAndCancels) {
  POINT close = at(layout.close);
  RECT w = windowRect(dialog);
  bool sawPressed = false;
  host().moveTo(close.x, close.y);
  host().press();
  // While the button is held, the loop of the caption button waits: look at it.
  host().setIdleHandler([&] {
    if (!sawPressed) {
      sawPressed = true;
      // Pressed: the dark edge moves to the top left.
      EXPECT_NE(screenPixel(w.left + layout.close.left, w.top + layout.close.top), RGB(255, 255, 255));
      host().moveTo(close.x, close.y + 1);
      host().release();
      return true;
    }
    return false;
  });
  pumpDialog(dialog);
  host().setIdleHandler(nullptr);
  EXPECT_TRUE(sawPressed);
  EXPECT_EQ(log.count(IDCANCEL, BN_CLICKED), 1);
  EXPECT_EQ(screenPixel(w.left + layout.close.left, w.top + layout.close.top), RGB(255, 255, 255));
}

TEST_F(CaptionTest, CloseButtonReleasedElsewhereDoesNothing) {
  POINT close = at(layout.close);
  host().moveTo(close.x, close.y);
  host().press();
  host().moveTo(close.x - 100, close.y + 50);
  host().release();
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDCANCEL), 0);
  EXPECT_TRUE(IsWindowVisible(dialog));
}

TEST_F(CaptionTest, DraggingTheCaptionMovesTheWindow) {
  RECT before = windowRect(dialog);
  POINT grip = at(layout.title);
  host().drag(grip.x, grip.y, grip.x - 150, grip.y + 40, 6);
  pumpDialog(dialog);
  RECT after = windowRect(dialog);
  EXPECT_EQ(after.left, before.left - 150);
  EXPECT_EQ(after.top, before.top + 40);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(GetCapture(), nullptr);
  // The pixels went along with it.
  EXPECT_EQ(screenPixel(after.left + layout.strip.right - 60, after.top + layout.strip.top + 1), kActive);
}

TEST_F(CaptionTest, HelpButtonShowsTheHelpCursorUntilAClick) {
  POINT help = at(layout.help);
  bool checked = false;
  host().setIdleHandler([&] {
    if (checked) return false;
    checked = true;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HELP));
    EXPECT_EQ(GetCapture(), dialog);
    host().click(help.x - 200, help.y + 100);
    return true;
  });
  host().click(help.x, help.y);
  pumpDialog(dialog);
  host().setIdleHandler(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(log.count(IDCANCEL), 0);
}

TEST_F(CaptionTest, IconFromWmSetIconIsDrawnSmall) {
  EXPECT_EQ(layout.icon.right, 0);  // no icon yet
  HICON icon = LoadIconA(nullptr, IDI_EXCLAMATION);
  ASSERT_TRUE(icon);
  // Only the big icon: the caption draws it at the small size.
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  pumpDialog(dialog);
  user::CaptionLayout with = user::windowCaptionLayout(dialog);
  ASSERT_EQ(with.icon.right - with.icon.left, GetSystemMetrics(SM_CXSMICON));
  EXPECT_GT(with.title.left, layout.title.left);
  RECT w = windowRect(dialog);
  int notCaption = 0;
  for (int y = with.icon.top; y < with.icon.bottom; ++y) {
    for (int x = with.icon.left; x < with.icon.right; ++x) notCaption += screenPixel(w.left + x, w.top + y) != kActive;
  }
  EXPECT_GT(notCaption, 40);
  EXPECT_EQ(hitTest(at(with.icon)), HTSYSMENU);
  // The big icon is the desktop's icon of the window, at 16, 32 and 48.
  const auto* surface = host().surface(user::windowSurface(dialog));
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->kind, host::SurfaceKind::TopLevel);
  ASSERT_EQ(surface->icons.size(), 3u);
  EXPECT_EQ(surface->icons.back().width, 48);
  // A click on the icon opens the system menu (tested with the menus); it
  // neither closes nor cancels the dialog.
  POINT onIcon = at(with.icon);
  host().click(onIcon.x, onIcon.y);
  pumpDialog(dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(log.count(IDCANCEL), 0);
}

TEST_F(CaptionTest, LayoutRules) {
  user::CaptionMetrics m;
  struct Case {
    const char* what;
    DWORD style;
    DWORD exStyle;
    bool icon;
    bool close, help, boxes;
  } cases[] = {
      {"no caption", WS_POPUP, 0, true, false, false, false},
      {"caption without system menu", WS_POPUP | WS_CAPTION, WS_EX_CONTEXTHELP, true, false, false, false},
      {"close only", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, false, true, false, false},
      {"close and help", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, true, true, true, false},
      {"boxes win over help", WS_OVERLAPPEDWINDOW, WS_EX_CONTEXTHELP, true, true, false, true},
  };
  for (const Case& c : cases) {
    user::CaptionLayout l = user::captionLayout(300, {c.style, c.exStyle, c.icon}, m);
    auto present = [](const RECT& r) { return r.right > r.left; };
    EXPECT_EQ(l.present, (c.style & WS_CAPTION) == WS_CAPTION) << c.what;
    EXPECT_EQ(present(l.close), c.close) << c.what;
    EXPECT_EQ(present(l.help), c.help) << c.what;
    EXPECT_EQ(present(l.minimize) && present(l.maximize), c.boxes) << c.what;
    EXPECT_EQ(present(l.icon), c.icon && (c.style & WS_SYSMENU) && l.present) << c.what;
    if (!l.present) continue;
    // Buttons 16 x 14 at 96 dpi, two pixels in from the strip's right;
    // the title ends before the first of them.
    if (c.close) {
      EXPECT_EQ(l.close.right, 300 - m.frame - 2) << c.what;
      EXPECT_EQ(l.close.right - l.close.left, 16) << c.what;
      EXPECT_EQ(l.close.bottom - l.close.top, 14) << c.what;
      EXPECT_LE(l.title.right, (c.help ? l.help : c.boxes ? l.minimize : l.close).left) << c.what;
    }
    EXPECT_EQ(user::captionHitTest(l, POINT{l.title.left + 1, l.strip.top + 2}), HTCAPTION) << c.what;
  }
}

}  // namespace
}  // namespace dlr::test

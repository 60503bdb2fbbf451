// Buttons and statics under the pointer and through their messages.
#include "DialogFixture.h"

namespace dlr::test {
namespace {

// Drives a live dialog's buttons and statics in two ways, by injected pointer and key input and by
// messages sent straight to the control, then checks the results through control state, pixels and
// the command log. SetUp opens a fresh dialog for each test. Input goes in through host() and is
// followed by pumpDialog before anything is checked, while SendMessageA calls return their answer
// directly. The log gathers commands over a whole test, so later counts include earlier clicks.
class DialogControlsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Must be set before any click: with the default, a click on OK or Cancel would end the dialog
    // while the test still queries its controls.
    log.endOnOkCancel = false;
    dialog = open(IDD_ALL_CONTROLS);
    ASSERT_TRUE(dialog);
  }
  void moveTo(POINT p) {
    host().moveTo(p.x, p.y);
    pumpDialog(dialog);
  }
  HWND item(int id) { return GetDlgItem(dialog, id); }

  HWND dialog = nullptr;
};

TEST_F(DialogControlsTest, ClickIsPressAndReleaseInside) {
  HWND cancel = item(IDCANCEL);
  POINT c = centreOf(cancel);
  moveTo(c);
  host().press();
  pumpDialog(dialog);
  EXPECT_EQ(GetCapture(), cancel);
  EXPECT_EQ(GetFocus(), cancel);
  // BM_GETSTATE also returns check and focus bits, so the pushed bit is masked out; this button
  // has the focus here.
  EXPECT_TRUE(SendMessageA(cancel, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Pressed: a shadow line round the face, the caption one pixel down and
  // right; the press did not move the default look, OK keeps it.
  EXPECT_EQ(windowPixel(cancel, 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(windowPixel(cancel, 1, 1), RGB(192, 192, 192));
  EXPECT_FALSE(looksDefault(cancel));
  EXPECT_TRUE(looksDefault(item(IDOK)));
  EXPECT_EQ(log.count(IDCANCEL), 0);
  host().release();
  pumpDialog(dialog);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(SendMessageA(cancel, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(windowPixel(cancel, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(log.count(IDCANCEL, BN_CLICKED), 1);
  EXPECT_EQ(log.commands.back().control, cancel);
}

TEST_F(DialogControlsTest, LeavingWhilePressedShowsRaisedAndDoesNotClick) {
  HWND apply = item(IDC_APPLY);
  moveTo(centreOf(apply));
  host().press();
  pumpDialog(dialog);
  // Taken once and used for both moves out; the target lies 20 pixels beyond the top left corner.
  RECT r = windowRect(apply);
  moveTo(POINT{r.left - 20, r.top - 20});
  EXPECT_FALSE(SendMessageA(apply, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(windowPixel(apply, 0, 0), RGB(255, 255, 255));
  // Capture has to outlast the exit, or the button would see neither the return nor the release
  // outside it.
  EXPECT_EQ(GetCapture(), apply);
  moveTo(centreOf(apply));  // back in: pressed again
  EXPECT_TRUE(SendMessageA(apply, BM_GETSTATE, 0, 0) & BST_PUSHED);
  moveTo(POINT{r.left - 20, r.top - 20});
  host().release();
  pumpDialog(dialog);
  // Without a code, count matches every notification from this id, not just BN_CLICKED.
  EXPECT_EQ(log.count(IDC_APPLY), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DialogControlsTest, SpaceClicksOnKeyUp) {
  HWND ok = item(IDOK);
  // Keys go to the focused window, so the rest means nothing unless OK starts with the focus.
  ASSERT_EQ(GetFocus(), ok);
  host().keyDown(VK_SPACE);
  pumpDialog(dialog);
  EXPECT_TRUE(SendMessageA(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(log.count(IDOK), 0);
  host().keyUp(VK_SPACE);
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDOK, BN_CLICKED), 1);
}

TEST_F(DialogControlsTest, ButtonMessages) {
  HWND apply = item(IDC_APPLY);
  EXPECT_EQ(SendMessageA(apply, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessageA(item(IDOK), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // BM_SETSTATE changes only the highlight; the single click counted further down shows that this
  // pair sent none.
  SendMessageA(apply, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessageA(apply, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  SendMessageA(apply, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(SendMessageA(apply, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  SendMessageA(apply, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongA(apply, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLongA(apply, GWL_STYLE) & WS_TABSTOP);  // the rest of the style stays
  SendMessageA(apply, BM_CLICK, 0, 0);
  EXPECT_EQ(log.count(IDC_APPLY, BN_CLICKED), 1);
  EnableWindow(apply, FALSE);
  SendMessageA(apply, BM_CLICK, 0, 0);
  // The count is cumulative: still 1 means the disabled button ignored the second BM_CLICK.
  EXPECT_EQ(log.count(IDC_APPLY, BN_CLICKED), 1);
}

TEST_F(DialogControlsTest, StaticsLetThePointerThroughUnlessTheyNotify) {
  // Asks the control itself, with the screen coordinates WM_NCHITTEST expects, so no pointer
  // routing affects the answer.
  auto hitAt = [](HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  };
  EXPECT_EQ(hitAt(item(IDC_LEFT)), HTTRANSPARENT);
  EXPECT_EQ(hitAt(item(IDC_GROUP)), HTTRANSPARENT);
  EXPECT_EQ(hitAt(item(IDC_NOTIFY)), HTCLIENT);
  EXPECT_EQ(hitAt(item(IDC_BLACK)), HTCLIENT);

  host().click(centreOf(item(IDC_NOTIFY)).x, centreOf(item(IDC_NOTIFY)).y);
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDC_NOTIFY, STN_CLICKED), 1);
  // A click on a plain static reaches the dialog, not the static.
  host().click(centreOf(item(IDC_LEFT)).x, centreOf(item(IDC_LEFT)).y);
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDC_LEFT), 0);
  // Inside a group box the controls it frames still get the pointer.
  host().click(centreOf(item(IDC_BLACK)).x, centreOf(item(IDC_BLACK)).y);
  pumpDialog(dialog);
  EXPECT_EQ(log.count(IDC_BLACK, STN_CLICKED), 1);
}

TEST_F(DialogControlsTest, StaticImagesAndText) {
  HWND picture = item(IDC_PICTURE);
  auto* loaded = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_TRUE(loaded);
  // Asking for a type other than the one held gives 0, not the bitmap's handle.
  EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_ICON, 0), 0);
  // A new image: the old one comes back, the control takes the new size.
  HBITMAP other = CreateBitmap(10, 6, 1, 32, nullptr);
  auto* old =
      reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(other)));
  EXPECT_EQ(old, loaded);
  RECT c = clientRect(picture);
  EXPECT_EQ(c.right, 10);
  EXPECT_EQ(c.bottom, 6);
  DeleteObject(old);
  // The text of a text static repaints with the new text.
  HWND sunken = item(IDC_SUNKEN);
  // Counts pixels that differ from the face colour. The outer two pixels are skipped because the
  // sunken edge would keep the count above zero even without text.
  auto ink = [&] {
    RECT r = clientRect(sunken);
    int n = 0;
    for (int y = 2; y < r.bottom - 2; ++y) {
      for (int x = 2; x < r.right - 2; ++x) n += windowPixel(sunken, x, y) != RGB(192, 192, 192);
    }
    return n;
  };
  int with = ink();
  SetWindowTextA(sunken, "");
  pumpDialog(dialog);
  EXPECT_GT(with, 0);
  EXPECT_EQ(ink(), 0);
  // The picture control still shows this bitmap, so the dialog goes first and the bitmap is
  // deleted after it.
  DestroyWindow(dialog);
  DeleteObject(other);
}

}  // namespace
}  // namespace dlr::test

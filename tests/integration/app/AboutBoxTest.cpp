// The About entry of the main dialog's system menu and the About box it
// opens: which system commands open it, what it holds, how it ends, and
// that every other system command keeps its default meaning.
#include <string>

#include <win32/kernel.h>
#include "AboutBox.h"
#include "DialoraFixture.h"

namespace dialora_test {
namespace {

std::string menuText(HMENU menu, int pos) {
  char text[128] = "";
  ::GetMenuStringA(menu, pos, text, sizeof text, MF_BYPOSITION);
  return text;
}

class AboutBox : public DialoraTest {
 protected:
  static std::string captionOf(HWND w) { return textOf(w); }
  // Ends the main dialog from a step.
  void endMain() { ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0); }
  // The About box is the active window while it runs.
  HWND aboutBox() {
    HWND active = ::GetActiveWindow();
    return captionOf(active) == "About Dialora" ? active : nullptr;
  }
};

TEST_F(AboutBox, TheSystemMenuEndsWithASeparatorAndTheAboutEntry) {
  step([&] {
    HMENU menu = ::GetSystemMenu(dialog(), FALSE);
    ASSERT_NE(menu, nullptr);
    const int n = ::GetMenuItemCount(menu);
    ASSERT_GE(n, 3);
    EXPECT_TRUE(::GetMenuState(menu, n - 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(menuText(menu, n - 1), "&About Dialora...");
    EXPECT_EQ(::GetMenuItemID(menu, n - 1), static_cast<UINT>(IDM_ABOUT_ITEM));
    // Added once: no other item carries the command.
    int withAbout = 0;
    for (int i = 0; i < n; ++i) withAbout += ::GetMenuItemID(menu, i) == IDM_ABOUT_ITEM;
    EXPECT_EQ(withAbout, 1);
    endMain();
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

// The low four bits of a system command are masked off.
TEST_F(AboutBox, SystemCommandsOpenTheBoxByTheirHighBits) {
  struct Case {
    WPARAM command;
    bool opens;
  };
  const Case cases[] = {{0x0010, true}, {0x0011, true}, {0x001F, true}, {0x0020, false}, {0x0000, false}};
  for (const Case& c : cases) {
    step([&] { ::PostMessageA(dialog(), WM_SYSCOMMAND, c.command, 0); });
    step([&] {
      HWND box = aboutBox();
      EXPECT_EQ(box != nullptr, c.opens) << c.command;
      // While the box is up its owner, the main dialog, takes no input.
      EXPECT_EQ(::IsWindowEnabled(dialog()) == FALSE, c.opens);
      if (box) {
        EXPECT_EQ(::GetWindow(box, GW_OWNER), dialog());
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
    });
    step([&] {
      EXPECT_EQ(aboutBox(), nullptr);
      EXPECT_TRUE(::IsWindowEnabled(dialog()));
    });
  }
  step([&] { endMain(); });
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_EQ(stepsRun(), 16);
}

TEST_F(AboutBox, HoldsItsPictureTextsAndAnEmptyReadOnlyEditBox) {
  step([&] { ::PostMessageA(dialog(), WM_SYSCOMMAND, IDM_ABOUT_ITEM, 0); });
  step([&] {
    HWND box = aboutBox();
    ASSERT_NE(box, nullptr);
    // The first tab stop, OK, has the focus.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(box, IDOK));
    HWND edit = ::GetDlgItem(box, IDC_ABOUT_TEXT);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(::GetWindowTextLengthA(edit), 0);
    EXPECT_TRUE(::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(captionOf(::GetDlgItem(box, IDC_SYSTEM_BUTTON)), "System...");
    EXPECT_FALSE(captionOf(::GetDlgItem(box, IDC_SITE_TEXT)).empty());
    // The picture control takes the bitmap's own size, 166 x 68.
    HWND picture = nullptr;
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if ((::GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = c;
    }
    ASSERT_NE(picture, nullptr);
    const RECT r = clientRect(picture);
    EXPECT_EQ(r.right - r.left, 166);
    EXPECT_EQ(r.bottom - r.top, 68);
    saveScreen("about_box");
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  step([&] { endMain(); });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

// "System..." has no handler; OK, Esc and the close button end the box, and
// it opens again as often as asked.
TEST_F(AboutBox, EndsByOkEscAndCloseButNotBySystem) {
  enum class How { SystemButton, OkButton, Escape, CloseCommand };
  struct Case {
    How how;
    bool ends;
  };
  const Case cases[] = {
      {How::SystemButton, false}, {How::OkButton, true}, {How::Escape, true}, {How::CloseCommand, true}};
  for (const Case& c : cases) {
    step([&] { ::PostMessageA(dialog(), WM_SYSCOMMAND, IDM_ABOUT_ITEM, 0); });
    step([&] {
      HWND box = aboutBox();
      ASSERT_NE(box, nullptr);
      switch (c.how) {
        case How::SystemButton:
          host().click(middleOf(::GetDlgItem(box, IDC_SYSTEM_BUTTON)).x,
                       middleOf(::GetDlgItem(box, IDC_SYSTEM_BUTTON)).y);
          break;
        case How::OkButton:
          host().click(middleOf(::GetDlgItem(box, IDOK)).x, middleOf(::GetDlgItem(box, IDOK)).y);
          break;
        case How::Escape:
          host().key(VK_ESCAPE);
          break;
        case How::CloseCommand:
          ::PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
      }
    });
    step([&] {
      HWND box = aboutBox();
      EXPECT_EQ(box == nullptr, c.ends) << static_cast<int>(c.how);
      if (box) ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
  }
  step([&] {
    EXPECT_EQ(aboutBox(), nullptr);
    endMain();
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

// Every other system command gets the default processing: Close ends the
// main dialog as Cancel does.
TEST_F(AboutBox, CloseFromTheSystemMenuEndsTheDialogAsCancel) {
  step([&] { ::PostMessageA(dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_EQ(stepsRun(), 1);
}

}  // namespace
}  // namespace dialora_test

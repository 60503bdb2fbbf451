// MessageBoxA: a real modal box with the text, icon and buttons asked for.
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace dlr::test {
namespace {

// Runs real message boxes and checks how they look, what they return and how keys end them.
// MessageBoxA does not return while its box is open, so `run` installs an idle handler that
// records the open box in `seen` and then calls the test's callback, which queues the keys that
// close it. After the return a test compares the result with the record. The record is added to
// and not replaced, so a test that reads it after several boxes must reset it before each.
class MessageBoxTest : public DialogTest {
 protected:
  // `texts` and `ids` run in parallel: the same index means the same child window. `textRect`
  // stays empty if no child holds the message text, and `ownerEnabled` tells the owner's state
  // while the box is open, staying TRUE without an owner.
  struct Seen {
    HWND box = nullptr;
    std::string caption;
    std::vector<std::string> texts;  // of the statics and buttons, in order
    std::vector<int> ids;
    bool hasIcon = false;
    RECT textRect{};
    int focusId = 0;
    LRESULT defId = 0;  // DM_GETDEFID
    BOOL ownerEnabled = TRUE;
  };

  // Runs the box; `keys` runs when it waits for input, after its state was
  // taken into `seen`.
  int run(HWND owner, const char* text, const char* caption, UINT type, std::function<void()> keys) {
    // The handler can be called again while the box is still closing; this flag keeps it from
    // recording and sending the keys twice.
    bool done = false;
    host().setIdleHandler([&] {
      if (done) return false;
      done = true;
      seen.box = GetActiveWindow();
      // Must hold the longest message a test uses (900 characters). A cut text would not equal the
      // original and `textRect` would stay empty.
      char buf[2048] = {};
      GetWindowTextA(seen.box, buf, sizeof buf);
      seen.caption = buf;
      for (HWND c = GetWindow(seen.box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        GetWindowTextA(c, buf, sizeof buf);
        seen.texts.push_back(buf);
        seen.ids.push_back(GetDlgCtrlID(c));
        // The buttons pass through this test too. SS_ICON is 3 and push buttons have 0 or 1 in
        // these bits, so they do not match.
        if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) seen.hasIcon = true;
        if (std::string(buf) == (text ? text : "")) GetClientRect(c, &seen.textRect);
      }
      seen.focusId = GetDlgCtrlID(GetFocus());
      seen.defId = SendMessageA(seen.box, DM_GETDEFID, 0, 0);
      if (owner) seen.ownerEnabled = IsWindowEnabled(owner);
      if (saveAs) saveScreen(saveAs);
      keys();
      // Tells the host whether the callback queued input. One that queues nothing leaves the box
      // with no key to end it.
      return host().pendingEvents() > 0;
    });
    int r = MessageBoxA(owner, text, caption, type);
    // The handler refers to locals of this call, so it must be gone before they are.
    host().setIdleHandler(nullptr);
    return r;
  }

  Seen seen;
  // Name for a picture of the open box, or null for none. It stays set for later runs in the same
  // test.
  const char* saveAs = nullptr;
};

TEST_F(MessageBoxTest, ShowsItsTextAndReturnsIdOkOnEnter) {
  HWND owner = open(IDD_ALL_CONTROLS);
  saveAs = "dialogs_message_box";
  int r = run(owner, "Unable to open hyperlink:\n\nThe system cannot find the file specified.", "Dialora",
              MB_OK | MB_ICONEXCLAMATION, [&] { host().key(VK_RETURN); });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(seen.caption, "Dialora");
  // Made in the system's order: the icon, the buttons, the text.
  ASSERT_EQ(seen.texts.size(), 3u);
  EXPECT_TRUE(seen.hasIcon);
  // The two statics share the ID 0xFFFF, so only their position tells icon from text.
  EXPECT_EQ(seen.ids, (std::vector<int>{0xFFFF, IDOK, 0xFFFF}));
  EXPECT_EQ(seen.texts[1], "OK");
  EXPECT_EQ(seen.texts[2], "Unable to open hyperlink:\n\nThe system cannot find the file specified.");
  EXPECT_EQ(seen.focusId, IDOK);
  EXPECT_EQ(seen.defId, MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(seen.box));
  // Three lines of text: the text's static is three lines high at least.
  HDC dc = GetDC(owner);
  // Measures the font selected in the owner's DC, which need not be the one the box draws with, so
  // this is a loose lower bound. TextFitsItsStaticAtEveryDpi counts the lines with the static's
  // own font.
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(owner, dc);
  EXPECT_GE(seen.textRect.bottom, 2 * tm.tmHeight);
  // No beep of its own: the caller beeps when it wants one.
  EXPECT_EQ(host().beepCount(), 0);
}

TEST_F(MessageBoxTest, LongTextWrapsAtAMaximumWidth) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "wrapping words ";
  saveAs = "dialogs_message_box_long";
  RECT box{};
  EXPECT_EQ(run(nullptr, text.c_str(), "Long", MB_OK,
                [&] {
                  // Read inside the callback because the window is gone once `run` returns.
                  GetWindowRect(GetActiveWindow(), &box);
                  host().key(VK_RETURN);
                }),
            IDOK);
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  // On a screen 1024 pixels wide, the box must be wider than 512 and at most 768.
  EXPECT_LE(box.right - box.left, screen * 3 / 4);
  EXPECT_GT(box.right - box.left, screen / 2);
  EXPECT_GT(seen.textRect.bottom, 3 * 12);  // several lines
  EXPECT_GE(box.left, 0);
}

// The box is laid out in the units its dialog will have; on a denser screen
// the text, drawn by a font of that screen's size, still fits its static
// without wrapping more.
TEST_F(MessageBoxTest, TextFitsItsStaticAtEveryDpi) {
  const std::string text = "Unable to open hyperlink:\n\nThe system cannot find the file specified.";
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    // Set before the box is made, since its font and layout are worked out at creation.
    host().setDpi(dpi);
    RECT have{};
    RECT need{};
    int oneLine = 0;
    run(nullptr, text.c_str(), "Dialora", MB_OK | MB_ICONEXCLAMATION, [&] {
      for (HWND c = GetWindow(GetActiveWindow(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char buf[256] = {};
        GetWindowTextA(c, buf, sizeof buf);
        if (text != buf) continue;
        GetClientRect(c, &have);
        HDC dc = GetDC(c);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)));
        // The measuring starts at the static's width with no height. DT_CALCRECT then extends the
        // bottom line by line, and widens the right edge only for a word too long to fit.
        need = RECT{0, 0, have.right, 0};
        DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        oneLine = tm.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(c, dc);
      }
      host().key(VK_RETURN);
    });
    // Without this check a missing static would go unnoticed: all the values would be 0, and the
    // three comparisons below would hold.
    ASSERT_GT(have.right, 0) << "no static with the text";
    EXPECT_LE(need.right, have.right);
    EXPECT_LE(need.bottom, have.bottom);
    // The two line breaks make three lines, the middle one empty; a fourth would mean that a line
    // had wrapped.
    EXPECT_EQ(need.bottom, 3 * oneLine) << "three lines, as written";
  }
}

TEST_F(MessageBoxTest, ButtonsAndEscape) {
  struct Case {
    const char* what;
    UINT type;
    std::vector<int> buttons;
    int key;
    // Yes/No and Abort/Retry/Ignore have no Cancel button, so Esc leaves them open and the letter,
    // a button's mnemonic, ends them. The expected result is the letter's button, which also
    // proves that Esc did not close the box first.
    const char* then;  // typed after the key: a box that Esc does not end
    int expected;
    int defaultId;
  } cases[] = {
      {"OK and Esc", MB_OK, {IDOK}, VK_ESCAPE, "", IDOK, IDOK},
      {"OK/Cancel and Esc", MB_OKCANCEL, {IDOK, IDCANCEL}, VK_ESCAPE, "", IDCANCEL, IDOK},
      {"Yes/No/Cancel and Esc", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, VK_ESCAPE, "", IDCANCEL, IDYES},
      {"Yes/No and Enter", MB_YESNO, {IDYES, IDNO}, VK_RETURN, "", IDYES, IDYES},
      {"Yes/No and Esc then N", MB_YESNO, {IDYES, IDNO}, VK_ESCAPE, "n", IDNO, IDYES},
      {"Yes/No, second default", MB_YESNO | 0x100, {IDYES, IDNO}, VK_RETURN, "", IDNO, IDNO},
      {"Retry/Cancel and Enter", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, VK_RETURN, "", IDRETRY, IDRETRY},
      {"A/R/I, Esc then I", MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, VK_ESCAPE, "i", IDIGNORE, IDABORT},
      {"A/R/I, 3rd default",
       MB_ABORTRETRYIGNORE | 0x200,
       {IDABORT, IDRETRY, IDIGNORE},
       VK_RETURN,
       "",
       IDIGNORE,
       IDIGNORE},
  };
  for (const Case& c : cases) {
    // `run` appends to the lists, so the buttons of the previous row would otherwise be counted
    // again.
    seen = Seen{};
    int r = run(nullptr, "Text", "Caption", c.type, [&] {
      host().key(c.key);
      if (*c.then) host().typeText(c.then);
    });
    EXPECT_EQ(r, c.expected) << c.what;
    EXPECT_EQ(seen.defId, MAKELRESULT(c.defaultId, DC_HASDEFID)) << c.what;
    EXPECT_EQ(seen.focusId, c.defaultId) << c.what;
    std::vector<int> buttons;
    for (int id : seen.ids) {
      // Leaves out the statics, whose ID is 0xFFFF; the buttons in the table have IDs from IDOK
      // (1) to IDNO (7).
      if (id > 0 && id < 10) buttons.push_back(id);
    }
    EXPECT_EQ(buttons, c.buttons) << c.what;
  }
}

TEST_F(MessageBoxTest, NullCaptionIsErrorAndBadTypeFails) {
  EXPECT_EQ(run(nullptr, "x", nullptr, MB_OK, [&] { host().key(VK_RETURN); }), IDOK);
  EXPECT_EQ(seen.caption, "Error");
  EXPECT_FALSE(seen.hasIcon);
  // Called directly, with no idle handler to send keys: the call must fail at once, as an opened
  // box would have nothing to close it. The same goes for the destroyed owner below.
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", 0x0F), 0);
  HWND gone = open(IDD_OWNED);
  DestroyWindow(gone);
  EXPECT_EQ(MessageBoxA(gone, "x", "y", MB_OK), 0);
}

TEST_F(MessageBoxTest, CentredOverItsOwner) {
  HWND owner = open(IDD_OWNED);
  ShowWindow(owner, SW_SHOW);
  // SWP_NOSIZE makes the two zeros for the size count for nothing; the owner only moves.
  SetWindowPos(owner, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  pumpDialog(owner);
  RECT box{};
  run(owner, "Over the owner", "Caption", MB_OK, [&] {
    GetWindowRect(GetActiveWindow(), &box);
    host().key(VK_RETURN);
  });
  RECT o = windowRect(owner);
  // Halving odd sums can put the centres a pixel apart. Only the horizontal centre is compared,
  // since the box may be shifted vertically to stay on the screen.
  EXPECT_NEAR((box.left + box.right) / 2, (o.left + o.right) / 2, 1);
  // Pulled down inside the screen if it would stick out above.
  EXPECT_GE(box.top, 0);
}

}  // namespace
}  // namespace dlr::test

// The read-only multi-line box of the About dialog: text wrapped at its
// width, its own scroll bar (arrows, page clicks, thumb), the wheel and the
// keys, and how it looks empty.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ControlsFixture.h"

namespace dlr::test {
namespace {

// The About box's notes: 243 x 67 dialog units with ES_MULTILINE,
// ES_OEMCONVERT, ES_READONLY, ES_WANTRETURN, WS_VSCROLL, WS_BORDER.
constexpr DWORD kNotesStyle = 0x00A11C04 & ~WS_TABSTOP;

class Notes : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    notes = createControl("Edit", kNotesStyle | WS_TABSTOP, 10, 10, 300, 126);
    ASSERT_NE(notes, nullptr);
    GetClientRect(notes, &client);
    sb = GetSystemMetrics(SM_CXVSCROLL);
  }
  int first() { return static_cast<int>(SendMessageA(notes, EM_GETFIRSTVISIBLELINE, 0, 0)); }
  int lines() { return static_cast<int>(SendMessageA(notes, EM_GETLINECOUNT, 0, 0)); }
  // A point on the scroll bar, `y` from the top of the client area.
  POINT bar(int y) { return onScreen(notes, client.right + sb / 2, y); }
  std::string numbered(int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "line " + std::to_string(i) + (i + 1 < n ? "\r\n" : "");
    return t;
  }
  HWND notes = nullptr;
  RECT client{};
  int sb = 0;
};

TEST_F(Notes, WrapsAtTheWidthAndBreaksLongWords) {
  std::string word(200, 'm');  // far wider than the box
  std::string text = "The quick brown fox jumps over the lazy dog, again and again and again. " + word + " end";
  SetWindowTextA(notes, text.c_str());
  // A multi-line box reports no change for a text the program sets.
  EXPECT_TRUE(notices(notes).empty());
  int n = lines();
  ASSERT_GT(n, 3);
  RECT format;
  SendMessageA(notes, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  HDC dc = GetDC(notes);
  HGDIOBJ old = SelectObject(dc, font);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    int start = static_cast<int>(SendMessageA(notes, EM_LINEINDEX, static_cast<WPARAM>(i), 0));
    int len = static_cast<int>(SendMessageA(notes, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
    ASSERT_GE(start, total) << "line " << i;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str() + start, len, &size);
    EXPECT_LE(size.cx, format.right - format.left) << "line " << i;
    // Only the first line starts at 0; words stay whole unless too wide.
    if (i > 0 && start < 70) {
      EXPECT_EQ(text[static_cast<std::size_t>(start) - 1], ' ') << "line " << i;
    }
    total = start + len;
  }
  SelectObject(dc, old);
  ReleaseDC(notes, dc);
  EXPECT_EQ(SendMessageA(notes, EM_LINEINDEX, static_cast<WPARAM>(n), 0), -1);
  pump();
  ASSERT_TRUE(saveWindow("notes_wrapped", notes));
}

TEST_F(Notes, ScrollBarArrowsPagesThumbWheelAndKeys) {
  SetWindowTextA(notes, numbered(40).c_str());
  ASSERT_EQ(lines(), 40);
  int lineH = 0;
  {
    HDC dc = GetDC(notes);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    lineH = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(notes, dc);
  }
  int page = (client.bottom - 1) / lineH;
  struct Row {
    const char* action;
    std::function<void()> act;
    int first;
  } rows[] = {
      {"down arrow",
       [&] {
         POINT p = bar(client.bottom - sb / 2);
         host().click(p.x, p.y);
       },
       1},
      {"up arrow",
       [&] {
         POINT p = bar(sb / 2);
         host().click(p.x, p.y);
       },
       0},
      {"up arrow at the top",
       [&] {
         POINT p = bar(sb / 2);
         host().click(p.x, p.y);
       },
       0},
      {"page area below the thumb",
       [&] {
         POINT p = bar(client.bottom - sb - 2);
         host().click(p.x, p.y);
       },
       page},
      {"thumb dragged to the bottom",
       [&] {
         // The thumb is just below the up arrow plus its offset for `page`.
         SendMessageA(notes, WM_VSCROLL, SB_TOP, 0);
         POINT from = bar(sb + 2);
         POINT to = bar(client.bottom + 300);
         host().drag(from.x, from.y, to.x, to.y);
       },
       40 - page},
      {"wheel over the text, one notch away",
       [&] {
         const POINT p = onScreen(notes, client.right / 2, client.bottom / 2);
         host().moveTo(p.x, p.y);
         host().wheel(1);
       },
       40 - page - 3},
      {"Ctrl+Home",
       [&] {
         SetFocus(notes);
         host().key(VK_HOME, host::kModCtrl);
       },
       0},
      {"Page Down", [&] { host().key(VK_NEXT); }, page},
      {"Ctrl+End", [&] { host().key(VK_END, host::kModCtrl); }, 40 - page},
      {"Up keeps the caret's line in view",
       [&] {
         for (int i = 0; i < page + 2; ++i) host().key(VK_UP);
       },
       40 - page - 3},
  };
  for (const Row& row : rows) {
    row.act();
    pump();
    EXPECT_EQ(first(), row.first) << row.action;
  }
  // Holding the down arrow keeps scrolling.
  SendMessageA(notes, WM_VSCROLL, SB_TOP, 0);
  POINT p = bar(client.bottom - sb / 2);
  host().moveTo(p.x, p.y);
  host().press();
  pump();
  runFor(1000);
  host().release();
  pump();
  EXPECT_GT(first(), 5);
  EXPECT_EQ(GetCapture(), nullptr);
  // Scrolling told the parent, and never changed the text.
  std::vector<int> n = notices(notes);
  EXPECT_NE(std::find(n.begin(), n.end(), EN_VSCROLL), n.end());
  EXPECT_EQ(std::find(n.begin(), n.end(), EN_CHANGE), n.end());
  ASSERT_TRUE(saveWindow("notes_scrolled", notes));
}

TEST_F(Notes, EmptyBoxHasNothingToScrollAndTakesNoTyping) {
  EXPECT_EQ(lines(), 1);
  POINT p = bar(client.bottom - sb / 2);
  host().click(p.x, p.y);
  host().wheel(-1);
  SetFocus(notes);
  host().typeText("typed");
  host().key(VK_RETURN);
  pump();
  EXPECT_EQ(first(), 0);
  EXPECT_EQ(GetWindowTextLengthA(notes), 0);
  EXPECT_EQ(GetFocus(), notes);
  EXPECT_EQ(SendMessageA(notes, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, DLGC_HASSETSEL);
  ASSERT_TRUE(saveWindow("notes_empty", notes));
}

}  // namespace
}  // namespace dlr::test

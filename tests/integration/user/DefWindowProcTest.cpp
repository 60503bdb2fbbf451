// The default window procedure, and the hooks through which the later parts
// of the window system extend it.
#include <gmock/gmock.h>

#include <vector>

#include <win32/gdi.h>
#include "core/UserState.h"
#include "core/WindowInfo.h"
#include "dlr/System.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Sends messages and simulated input to windows that leave them to the default procedure, and
// checks the answers and the follow-up messages. The recorder keeps what its windows received, and
// its handler can answer a message in place of the default procedure by returning a value; an
// empty optional lets the message through. The later tests install callbacks in the hooks of the
// current user state before they create their windows, so that creation, painting and cursor
// changes already pass through them.
class DefaultProcedure : public HeadlessTest {
 protected:
  dlr::user::Hooks& hooks() { return dlr::user::currentUser()->hooks; }
  MessageRecorder rec;
};

TEST_F(DefaultProcedure, ClosingGoesFromTheSystemCommandToDestruction) {
  HWND w = rec.create(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 100, 100);
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, w);
  SetFocus(child);
  pump();
  rec.clear();
  // Alt+F4 in a child closes its top-level window.
  host().keyDown(VK_MENU, dlr::host::kModAlt);
  host().keyDown(VK_F4, dlr::host::kModAlt);
  pump();
  EXPECT_FALSE(IsWindow(w));
  // WM_SYSKEYDOWN is in the filter to show its absence: the keys went to the focused child, and
  // only the command came up to the top-level window.
  EXPECT_THAT(rec.sequence(w, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              ElementsAre(WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY));
  EXPECT_EQ(rec.last(WM_SYSCOMMAND, w)->wParam, static_cast<WPARAM>(SC_CLOSE));
  // One for Alt and one for F4.
  EXPECT_EQ(rec.count(WM_SYSKEYDOWN, child), 2);
  // The desktop's close request goes the same way.
  HWND other = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // With the first window gone, the front surface is that of the new one.
  host().closeRequest(host().zOrder().front());
  pump();
  EXPECT_FALSE(IsWindow(other));
}

TEST_F(DefaultProcedure, IconsAreKeptAndTheOldOneReturned) {
  HWND w = rec.create(WS_POPUP, 0, 0, 10, 10);
  const auto big = reinterpret_cast<HICON>(0x1234);
  const auto small = reinterpret_cast<HICON>(0x5678);
  EXPECT_EQ(SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageA(w, WM_GETICON, 2, 0), reinterpret_cast<LRESULT>(big));  // small falls back to big
  EXPECT_EQ(SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  // Setting null removes the icon and returns the old one; the query for the big icon then gives
  // 0, with no fallback to the small one.
  EXPECT_EQ(SendMessageA(w, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageA(w, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessageA(w, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageA(w, WM_QUERYDRAGICON, 0, 0), 0);
  EXPECT_EQ(SendMessageA(w, WM_GETFONT, 0, 0), 0);
}

TEST_F(DefaultProcedure, ControlColoursAreTheSystemOnes) {
  HWND w = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  struct Case {
    UINT message;
    int colour;
  } cases[] = {
      {WM_CTLCOLOREDIT, COLOR_WINDOW},         {WM_CTLCOLORLISTBOX, COLOR_WINDOW}, {WM_CTLCOLORSTATIC, COLOR_3DFACE},
      {WM_CTLCOLORDLG, COLOR_3DFACE},          {WM_CTLCOLORBTN, COLOR_3DFACE},     {WM_CTLCOLORMSGBOX, COLOR_3DFACE},
      {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR},
  };
  HDC dc = GetDC(w);
  for (const Case& c : cases) {
    // Odd colours first, so that leftovers from the previous case cannot pass for the message's
    // own work.
    SetBkColor(dc, RGB(1, 2, 3));
    SetTextColor(dc, RGB(4, 5, 6));
    EXPECT_EQ(SendMessageA(w, c.message, reinterpret_cast<WPARAM>(dc), 0),
              reinterpret_cast<LRESULT>(GetSysColorBrush(c.colour)))
        << c.message;
    EXPECT_EQ(GetBkColor(dc), GetSysColor(c.colour)) << c.message;
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT)) << c.message;
  }
  ReleaseDC(w, dc);
}

TEST_F(DefaultProcedure, ChildrenAskTheirParentAboutMouseActivation) {
  HWND parent = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == parent && m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return std::nullopt;
  };
  // The child's default handling passes the question up, and the parent's refusal comes back as
  // the child's answer.
  EXPECT_EQ(
      SendMessageA(child, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(parent), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
      MA_NOACTIVATE);
  rec.handler = nullptr;
  EXPECT_EQ(SendMessageA(child, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(parent), 0), MA_ACTIVATE);
}

TEST_F(DefaultProcedure, TheFrameHooksDrawAndAnswer) {
  std::vector<std::pair<HWND, bool>> painted;
  hooks().ncPaint = [&](HWND h) { painted.emplace_back(h, dlr::user::captionActive(h)); };
  hooks().ncHitTest = [](HWND, POINT pt, LRESULT answer) -> LRESULT {
    // A close button at the right end of the caption.
    return answer == HTCAPTION && pt.x >= 180 ? HTCLOSE : answer;
  };
  int moves = 0;
  hooks().sysCommand = [&](HWND, WPARAM wp, LPARAM) {
    // The low four bits of a system command carry extra data, so they are masked off: 0xF012 &
    // 0xFFF0 is 0xF010, which is SC_MOVE.
    if ((wp & 0xFFF0) != SC_MOVE) return false;
    ++moves;
    return true;
  };
  HWND w = rec.create(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 200, 100);
  pump();
  // Shown and activated: the frame was drawn, the last time as active.
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), std::make_pair(w, true));
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(190, 10)), HTCLOSE);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(100, 10)), HTCAPTION);
  // A press on the caption turns into a move command; x = 100 stays left of the hook's close
  // button, which starts at 180.
  host().click(100, 10);
  pump();
  EXPECT_EQ(moves, 1);
  // Deactivation redraws the caption inactive.
  painted.clear();
  host().focusLost();
  pump();
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), std::make_pair(w, false));
}

TEST_F(DefaultProcedure, TheCursorHookShowsClassCursors) {
  std::vector<HCURSOR> applied;
  hooks().applyCursor = [&](dlr::host::Host&, HCURSOR c) { applied.push_back(c); };
  const auto hand = reinterpret_cast<HCURSOR>(0x4321);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hCursor = hand;
  wc.lpszClassName = "HandCursor";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // Covers both pointer moves, to (10, 10) and (20, 20); the second window starts at x = 100 and
  // its class has no cursor.
  CreateWindowExA(0, "HandCursor", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  rec.create(WS_POPUP | WS_VISIBLE, 100, 0, 50, 50);
  pump();
  host().moveTo(10, 10);
  host().moveTo(20, 20);
  pump();
  EXPECT_THAT(applied, ElementsAre(hand));  // set once, unchanged after
  EXPECT_EQ(GetCursor(), hand);
  // Counted after the hand was applied, so the difference below is the arrow alone.
  const int changes = host().cursorChanges();
  host().moveTo(110, 10);  // a class without a cursor: the arrow
  pump();
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(host().cursorChanges(), changes + 1);
  EXPECT_EQ(host().cursor(), dlr::host::SystemCursor::Arrow);
}

TEST_F(DefaultProcedure, TheCreationHookComesBeforeAnyMessage) {
  std::vector<HWND> created;
  hooks().windowCreating = [&](HWND h, CREATESTRUCTA& cs) {
    created.push_back(h);
    // The handle already exists here but the recorder is still empty, so the hook runs ahead of
    // WM_NCCREATE.
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(cs.cx, 30);
  };
  HWND w = rec.create(WS_POPUP, 0, 0, 30, 40);
  EXPECT_THAT(created, ElementsAre(w));
  EXPECT_EQ(rec.messages.front().message, static_cast<UINT>(WM_NCCREATE));
}

}  // namespace

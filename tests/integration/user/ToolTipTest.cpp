// The tooltip control: its tools, the tip that relayed pointer moves bring
// up and take down on the virtual clock, its look, and bad input.
#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include <win32/gdi.h>
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;

namespace {

constexpr UINT_PTR kToolId = 1;

class ToolTip : public HeadlessTest {
 protected:
  // An owner at (100, 100) without a frame, so its client coordinates are
  // the screen's less 100; a label at (20, 30) in it, 120 x 20, whose tool 1
  // covers all of it.
  void SetUp() override {
    HeadlessTest::SetUp();
    owner = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 400, 300);
    label = rec.create(WS_CHILD | WS_VISIBLE, 20, 30, 120, 20, owner, 1007);
    tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, label, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(add(label, kToolId, RECT{0, 0, 120, 20}, "Open the site"));
    SetActiveWindow(owner);
    pump();
  }

  static TOOLINFOA info(HWND hwnd, UINT_PTR id, LPSTR text = nullptr) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = id;
    ti.lpszText = text;
    return ti;
  }
  BOOL add(HWND hwnd, UINT_PTR id, RECT rect, const char* text, UINT flags = 0) {
    TOOLINFOA ti = info(hwnd, id, const_cast<LPSTR>(text));
    ti.rect = rect;
    ti.uFlags = flags;
    return static_cast<BOOL>(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  std::string textOf(HWND hwnd, UINT_PTR id) {
    char buffer[128] = "?";
    TOOLINFOA ti = info(hwnd, id, buffer);
    SendMessageA(tip, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
    return buffer;
  }
  int toolCount() { return static_cast<int>(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0)); }
  // Relays a message to the tooltip as the owner's PreTranslateMessage
  // does; the message must come back unchanged.
  void relay(HWND hwnd, UINT message, int x, int y) {
    MSG msg{hwnd, message, 0, MAKELPARAM(x, y), 1234, POINT{x, y}};
    const MSG before = msg;
    EXPECT_EQ(SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg)), 0);
    EXPECT_EQ(std::memcmp(&msg, &before, sizeof msg), 0) << "a relayed message was changed";
  }
  void moveOver(int x, int y) { relay(label, WM_MOUSEMOVE, x, y); }
  bool shown() { return IsWindowVisible(tip) != FALSE; }
  RECT tipRect() {
    RECT r{};
    GetWindowRect(tip, &r);
    return r;
  }
  // Brings the tip of tool 1 up.
  void showTip() {
    moveOver(10, 10);
    runFor(500);
    ASSERT_TRUE(shown());
  }

  MessageRecorder rec;
  HWND owner = nullptr;
  HWND label = nullptr;
  HWND tip = nullptr;
};

TEST_F(ToolTip, KeepsItsToolsAndCopiesTheirTexts) {
  char text[] = "Second tool";
  ASSERT_TRUE(add(label, 2, RECT{60, 0, 120, 20}, text));
  std::strcpy(text, "overwritten");  // the tooltip keeps its own copy
  EXPECT_EQ(toolCount(), 2);
  EXPECT_EQ(textOf(label, kToolId), "Open the site");
  EXPECT_EQ(textOf(label, 2), "Second tool");

  TOOLINFOA update = info(label, 2, text);
  std::strcpy(text, "Updated");
  SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&update));
  std::strcpy(text, "stale");
  EXPECT_EQ(textOf(label, 2), "Updated");

  // A small buffer gets the start of the text.
  char small[4] = "";
  TOOLINFOA ti = info(label, 2, small);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTEXTA, sizeof small, reinterpret_cast<LPARAM>(&ti)), 3);
  EXPECT_STREQ(small, "Upd");

  // Tool info reads back; a new rectangle and new info replace the old.
  TOOLINFOA newRect = info(label, 2);
  newRect.rect = RECT{70, 2, 110, 18};
  SendMessageA(tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&newRect));
  char back[80] = "";
  TOOLINFOA got = info(label, 2, back);
  ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.rect.left, 70);
  EXPECT_EQ(got.rect.bottom, 18);
  EXPECT_STREQ(back, "Updated");
  TOOLINFOA set = info(label, 2, const_cast<LPSTR>("Set again"));
  set.rect = RECT{0, 0, 5, 5};
  set.lParam = 77;
  EXPECT_TRUE(SendMessageA(tip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&set)));
  got = info(label, 2, back);
  ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.rect.right, 5);
  EXPECT_EQ(got.lParam, 77);
  EXPECT_STREQ(back, "Set again");

  // Adding a tool that is there replaces it.
  ASSERT_TRUE(add(label, 2, RECT{60, 0, 120, 20}, "Again"));
  EXPECT_EQ(toolCount(), 2);
  EXPECT_EQ(textOf(label, 2), "Again");

  TOOLINFOA del = info(label, 2);
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&del));
  EXPECT_EQ(toolCount(), 1);
  EXPECT_EQ(textOf(label, 2), "");
  EXPECT_EQ(textOf(label, kToolId), "Open the site");

  // The first version of the structure, without lParam, is accepted and
  // its end is not written.
  struct {
    TOOLINFOA ti;
    char guard[8];
  } v1{};
  v1.ti = info(label, kToolId);
  v1.ti.cbSize = offsetof(TOOLINFOA, lParam);
  v1.ti.lParam = 55;
  EXPECT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&v1.ti)));
  EXPECT_EQ(v1.ti.rect.right, 120);
  EXPECT_EQ(v1.ti.lParam, 55);
}

TEST_F(ToolTip, ShowsAfterTheInitialDelayBelowThePointerWithoutTakingFocus) {
  SetFocus(owner);
  moveOver(10, 10);  // screen (130, 140)
  runFor(490);
  EXPECT_FALSE(shown());
  moveOver(12, 11);  // a move within the tool does not start the wait again
  runFor(20);
  ASSERT_TRUE(shown());
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), owner);

  // Just below and right of where the pointer rests, sized to the text.
  const RECT r = tipRect();
  EXPECT_EQ(r.left, 132);
  EXPECT_GE(r.top, 141 + 12);
  EXPECT_LE(r.top, 141 + 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE text{};
  GetTextExtentPoint32A(dc, "Open the site", 13, &text);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_GT(r.right - r.left, text.cx + 2);
  EXPECT_LE(r.right - r.left, text.cx + 16);
  EXPECT_GT(r.bottom - r.top, text.cy + 2);
  EXPECT_LE(r.bottom - r.top, text.cy + 12);

  // Further moves in the tool leave it where it is.
  moveOver(40, 15);
  runFor(200);
  EXPECT_TRUE(shown());
  EXPECT_EQ(tipRect().left, 132);
}

TEST_F(ToolTip, AutoPopHidesAndOnlyANewEntryBringsItBack) {
  showTip();
  runFor(4990);
  EXPECT_TRUE(shown());
  runFor(20);
  EXPECT_FALSE(shown());
  moveOver(30, 10);
  runFor(1000);
  EXPECT_FALSE(shown()) << "came back without the pointer leaving the tool";
  moveOver(130, 10);  // out of the label
  moveOver(30, 10);
  runFor(499);
  EXPECT_FALSE(shown());
  runFor(10);
  EXPECT_TRUE(shown());
}

TEST_F(ToolTip, HidesOnEachWayOut) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool staysAwayInTheTool;  // a later move inside the tool brings no tip
  } cases[] = {
      {"the pointer leaves the tool", [this] { moveOver(120, 10); }, false},
      {"the pointer leaves the label", [this] { relay(owner, WM_MOUSEMOVE, 300, 200); }, false},
      {"a left button press", [this] { relay(label, WM_LBUTTONDOWN, 10, 10); }, true},
      {"a right button press", [this] { relay(label, WM_RBUTTONDOWN, 10, 10); }, true},
      {"TTM_POP", [this] { SendMessageA(tip, TTM_POP, 0, 0); }, true},
      {"deactivation", [this] { SendMessageA(tip, TTM_ACTIVATE, FALSE, 0); }, true},
      {"its tool is deleted",
       [this] {
         TOOLINFOA ti = info(label, kToolId);
         SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
    add(label, kToolId, RECT{0, 0, 120, 20}, "Open the site");
    moveOver(200, 200);  // start outside
    showTip();
    c.act();
    EXPECT_FALSE(shown());
    if (c.staysAwayInTheTool) {
      moveOver(11, 11);
      runFor(1000);
      EXPECT_FALSE(shown());
    }
  }
}

TEST_F(ToolTip, AnotherToolShowsAfterTheReshowDelayWhileATipIsUp) {
  TOOLINFOA narrow = info(label, kToolId);
  narrow.rect = RECT{0, 0, 60, 20};
  SendMessageA(tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&narrow));
  ASSERT_TRUE(add(label, 2, RECT{60, 0, 120, 20}, "A much longer second text"));
  showTip();
  const LONG firstWidth = tipRect().right - tipRect().left;
  moveOver(80, 10);
  EXPECT_FALSE(shown());
  runFor(100);
  ASSERT_TRUE(shown());
  EXPECT_GT(tipRect().right - tipRect().left, firstWidth);
  EXPECT_EQ(tipRect().left, 100 + 20 + 80);

  // Without a tip up, the next tool waits the initial delay.
  SendMessageA(tip, TTM_POP, 0, 0);
  moveOver(10, 10);
  runFor(100);
  EXPECT_FALSE(shown());
  runFor(400);
  EXPECT_TRUE(shown());
}

TEST_F(ToolTip, DelaysCanBeSet) {
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(200, 0));
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(1000, 0));
  moveOver(10, 10);
  runFor(190);
  EXPECT_FALSE(shown());
  runFor(20);
  ASSERT_TRUE(shown());
  runFor(1000);
  EXPECT_FALSE(shown());
  // -1 brings the defaults back.
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, -1);
  moveOver(200, 200);
  moveOver(10, 10);
  runFor(490);
  EXPECT_FALSE(shown());
  runFor(20);
  EXPECT_TRUE(shown());
}

TEST_F(ToolTip, AWholeWindowToolCoversItsWindow) {
  HWND button = rec.create(WS_CHILD | WS_VISIBLE, 200, 100, 50, 30, owner, 1008);
  ASSERT_TRUE(add(owner, reinterpret_cast<UINT_PTR>(button), RECT{}, "Button tip", TTF_IDISHWND));
  EXPECT_EQ(textOf(owner, reinterpret_cast<UINT_PTR>(button)), "Button tip");
  relay(button, WM_MOUSEMOVE, 45, 25);
  runFor(500);
  ASSERT_TRUE(shown());
  EXPECT_EQ(tipRect().left, 100 + 200 + 45);
  // The same point reported in the owner's coordinates is the same tool.
  relay(owner, WM_MOUSEMOVE, 245, 125);
  EXPECT_TRUE(shown());
  relay(owner, WM_MOUSEMOVE, 260, 125);
  EXPECT_FALSE(shown());
}

TEST_F(ToolTip, StaysOnTheScreen) {
  HWND corner = rec.create(WS_POPUP | WS_VISIBLE, 1200, 990, 80, 34);
  ASSERT_TRUE(add(corner, 5, RECT{0, 0, 80, 34}, "A text too wide to fit at the right edge"));
  relay(corner, WM_MOUSEMOVE, 70, 30);  // screen (1270, 1020)
  runFor(500);
  ASSERT_TRUE(shown());
  const RECT r = tipRect();
  EXPECT_EQ(r.right, 1280);
  EXPECT_GT(r.left, 900);
  // No room below: it goes above the pointer.
  EXPECT_EQ(r.bottom, 1020);
}

TEST_F(ToolTip, ShowsItsTextOnTheInfoColourInABorder) {
  showTip();
  const RECT r = tipRect();
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const COLORREF back = GetSysColor(COLOR_INFOBK);
  const COLORREF ink = GetSysColor(COLOR_INFOTEXT);
  ASSERT_NE(back, ink);
  for (LONG x = r.left; x < r.right; ++x) {
    ASSERT_EQ(screenPixel(x, r.top), frame) << x;
    ASSERT_EQ(screenPixel(x, r.bottom - 1), frame) << x;
    if (x > r.left && x < r.right - 1) {
      ASSERT_EQ(screenPixel(x, r.top + 1), back) << x;
    }
  }
  for (LONG y = r.top; y < r.bottom; ++y) {
    ASSERT_EQ(screenPixel(r.left, y), frame) << y;
    ASSERT_EQ(screenPixel(r.right - 1, y), frame) << y;
    if (y > r.top && y < r.bottom - 1) {
      ASSERT_EQ(screenPixel(r.left + 1, y), back) << y;
    }
  }
  // Inside: the background and the text's ink (and its smoothing) only.
  int inked = 0;
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    for (LONG x = r.left + 1; x < r.right - 1; ++x) {
      const COLORREF c = screenPixel(x, y);
      if (c == ink) ++inked;
      // Between black ink and the pale yellow: red and green equal, blue below.
      ASSERT_TRUE(GetRValue(c) == GetGValue(c) && GetBValue(c) <= GetRValue(c)) << x << "," << y;
    }
  }
  EXPECT_GT(inked, 20);
  // The tip with the label it belongs to, for a person to look at.
  EXPECT_TRUE(host().savePng("tooltip_shown.png", dlr::host::Rect{100, 110, r.right - 100 + 20, r.bottom - 110 + 20}));
}

TEST_F(ToolTip, RefusesBadInputAndSurvivesGoneWindows) {
  HWND gone = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owner);
  DestroyWindow(gone);
  struct Case {
    const char* name;
    std::function<LPARAM(TOOLINFOA&)> make;
  } cases[] = {
      {"null info", [](TOOLINFOA&) { return LPARAM{0}; }},
      {"cbSize too small",
       [](TOOLINFOA& ti) {
         ti.cbSize = offsetof(TOOLINFOA, lpszText);
         return reinterpret_cast<LPARAM>(&ti);
       }},
      {"cbSize zero",
       [](TOOLINFOA& ti) {
         ti.cbSize = 0;
         return reinterpret_cast<LPARAM>(&ti);
       }},
      {"stale tool window",
       [gone](TOOLINFOA& ti) {
         ti.hwnd = gone;
         return reinterpret_cast<LPARAM>(&ti);
       }},
      {"stale whole-window tool",
       [gone](TOOLINFOA& ti) {
         ti.uFlags = TTF_IDISHWND;
         ti.uId = reinterpret_cast<UINT_PTR>(gone);
         return reinterpret_cast<LPARAM>(&ti);
       }},
      {"text callback",
       [](TOOLINFOA& ti) {
         ti.uId = 9;
         ti.lpszText = LPSTR_TEXTCALLBACKA;
         return reinterpret_cast<LPARAM>(&ti);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOOLINFOA ti = info(label, 3, const_cast<LPSTR>("text"));
    EXPECT_EQ(SendMessageA(tip, TTM_ADDTOOLA, 0, c.make(ti)), FALSE);
    EXPECT_EQ(toolCount(), 1);
    char buffer[16] = "untouched";
    TOOLINFOA query = info(label, 3, buffer);
    const LPARAM q = c.make(query);
    query.lpszText = buffer;
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLINFOA, 0, q), FALSE);
    EXPECT_EQ(SendMessageA(tip, TTM_SETTOOLINFOA, 0, q), FALSE);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTEXTA, sizeof buffer, q), 0);
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, q);
    SendMessageA(tip, TTM_NEWTOOLRECTA, 0, q);
    SendMessageA(tip, TTM_DELTOOLA, 0, q);
    EXPECT_EQ(toolCount(), 1);
    EXPECT_EQ(textOf(label, kToolId), "Open the site");
  }
  // A callback text does not replace the stored one.
  TOOLINFOA callback = info(label, kToolId, LPSTR_TEXTCALLBACKA);
  SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&callback));
  EXPECT_EQ(textOf(label, kToolId), "Open the site");

  EXPECT_EQ(SendMessageA(tip, TTM_RELAYEVENT, 0, 0), 0);
  relay(gone, WM_MOUSEMOVE, 5, 5);
  runFor(600);
  EXPECT_FALSE(shown());

  // The tool's window goes while its tip is up: the tip goes with it.
  showTip();
  DestroyWindow(label);
  runFor(5100);
  EXPECT_FALSE(shown());
  EXPECT_EQ(toolCount(), 0);
  // And the tooltip goes with its owner.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(tip));
}

}  // namespace

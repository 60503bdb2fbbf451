// Keyboard focus and activation.
#include <gmock/gmock.h>

#include <vector>

#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Follows the keyboard focus and the active window through calls, desktop events and clicks, and
// checks both the resulting state and the messages the windows saw. Each test starts with a
// visible, active popup that holds the focus and two children inside it, with the recorder emptied
// after the queue has run. Before the step in question the tests often clear the recorder again,
// so that the sequences they compare hold nothing older.
const std::vector<UINT> kFocusMessages = {WM_SETFOCUS, WM_KILLFOCUS};
// WM_ACTIVATEAPP is listed so that a switch between two windows of the application can be seen to
// send none.
const std::vector<UINT> kActivation = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS};

class Focus : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    top = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    a = rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, 1);
    b = rec.create(WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, top, 2);
    pump();
    rec.clear();
  }
  MessageRecorder rec;
  HWND top = nullptr;
  HWND a = nullptr;
  HWND b = nullptr;
};

TEST_F(Focus, MovesWithKillFocusBeforeSetFocus) {
  EXPECT_EQ(GetFocus(), top);  // the activated window took it
  EXPECT_EQ(SetFocus(a), top);
  rec.clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_EQ(rec.messages[0].hwnd, a);
  EXPECT_EQ(rec.messages[0].message, static_cast<UINT>(WM_KILLFOCUS));
  // Each message names the other window in wParam: the loser hears who gains the focus, the gainer
  // who lost it.
  EXPECT_EQ(rec.messages[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(rec.messages[1].hwnd, b);
  EXPECT_EQ(rec.messages[1].message, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(rec.messages[1].wParam, reinterpret_cast<WPARAM>(a));
  // The host keeps its keyboard focus on the top-level surface.
  EXPECT_EQ(host().focusSurface(), host().surfaceAt(150, 150));
  rec.clear();
  EXPECT_EQ(SetFocus(b), b);  // no change, no messages
  EXPECT_TRUE(rec.messages.empty());
  // Null drops the focus altogether; the return value is still the window that had it.
  EXPECT_EQ(SetFocus(nullptr), b);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_THAT(rec.sequence(b), ElementsAre(WM_KILLFOCUS));
}

TEST_F(Focus, DisabledOrHiddenWindowsTakeNoFocus) {
  SetFocus(a);
  EnableWindow(b, FALSE);
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), a);
  // Enabled again first, so that being hidden is the only reason for the next refusal.
  EnableWindow(b, TRUE);
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(Focus, DisablingOrHidingOrDestroyingTheFocusTakesItAway) {
  struct Case {
    const char* name;
    void (*act)(HWND);
  } cases[] = {
      {"disable", [](HWND h) { EnableWindow(h, FALSE); }},
      {"hide", [](HWND h) { ShowWindow(h, SW_HIDE); }},
      {"destroy", [](HWND h) { DestroyWindow(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND victim = rec.create(WS_CHILD | WS_VISIBLE, 10, 70, 50, 20, top, 3);
    SetFocus(victim);
    rec.clear();
    c.act(victim);
    // The focus goes to no window; it does not fall back to the parent.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(rec.count(WM_KILLFOCUS, victim), 1);
    // Disabling and hiding leave the window alive, so it is removed here before the next case; the
    // destroyed one is already gone.
    if (IsWindow(victim)) DestroyWindow(victim);
  }
}

TEST_F(Focus, ActivationSendsItsMessagesInOrder) {
  // Created hidden, so activation starts with ShowWindow and not with the creation.
  HWND second = rec.create(WS_POPUP, 500, 100, 100, 100);
  rec.clear();
  ShowWindow(second, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetForegroundWindow(), second);
  std::vector<std::pair<HWND, UINT>> order;
  for (const RecordedMessage& m : rec.messages) {
    if (std::find(kActivation.begin(), kActivation.end(), m.message) != kActivation.end()) {
      order.emplace_back(m.hwnd, m.message);
    }
  }
  // The window that loses activation hears first, and the focus moves only after both have been
  // told.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {top, WM_NCACTIVATE},  {top, WM_ACTIVATE},  {second, WM_NCACTIVATE},
      {second, WM_ACTIVATE}, {top, WM_KILLFOCUS}, {second, WM_SETFOCUS},
  };
  EXPECT_EQ(order, expected);
  // lParam names the other window of the change; the low word of wParam tells how it came about.
  const RecordedMessage* deactivate = rec.last(WM_ACTIVATE, top);
  EXPECT_EQ(LOWORD(deactivate->wParam), WA_INACTIVE);
  EXPECT_EQ(deactivate->lParam, reinterpret_cast<LPARAM>(second));
  const RecordedMessage* activate = rec.last(WM_ACTIVATE, second);
  EXPECT_EQ(LOWORD(activate->wParam), WA_ACTIVE);
  EXPECT_EQ(activate->lParam, reinterpret_cast<LPARAM>(top));
  EXPECT_EQ(rec.last(WM_NCACTIVATE, top)->wParam, static_cast<WPARAM>(FALSE));

  // When the active window goes, its owner (or the next window) is activated.
  HWND owned = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, top);
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(Focus, TheDesktopDeactivatesTheApplicationAndAClickBringsItBack) {
  host().focusLost();
  pump();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_THAT(rec.sequence(top, kActivation), ElementsAre(WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS));
  EXPECT_EQ(rec.last(WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(FALSE));
  rec.clear();
  // Hits the popup itself: it covers 100 to 400 by 100 to 300, and the children end at x = 160.
  host().click(250, 250);
  pump();
  EXPECT_EQ(GetActiveWindow(), top);
  // The press is delivered last, when the window is already active.
  EXPECT_THAT(rec.sequence(top, {WM_MOUSEACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_LBUTTONDOWN}),
              ElementsAre(WM_MOUSEACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE, WM_LBUTTONDOWN));
  EXPECT_EQ(LOWORD(rec.last(WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
  EXPECT_EQ(rec.last(WM_ACTIVATEAPP)->wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(Focus, KeysGoToTheFocusWindow) {
  SetFocus(b);
  rec.clear();
  // One call gives both a press and a release.
  host().key('K');
  pump();
  EXPECT_EQ(rec.count(WM_KEYDOWN, b), 1);
  EXPECT_EQ(rec.count(WM_KEYUP, b), 1);
  EXPECT_EQ(rec.count(WM_KEYDOWN, a), 0);
  // With no focus, the active window gets them as system keys.
  SetFocus(nullptr);
  rec.clear();
  host().key('K');
  pump();
  EXPECT_EQ(rec.count(WM_SYSKEYDOWN, top), 1);
  EXPECT_EQ(rec.count(WM_KEYDOWN), 0);
}

}  // namespace

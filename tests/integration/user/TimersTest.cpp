// Timers run on the host's virtual clock.
#include <gmock/gmock.h>

#include <win32/kernel.h>
#include <algorithm>
#include <vector>

#include "core/Modal.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Checks timers set with SetTimer against a clock that moves only when a test or a waiting modal
// loop advances it, so exact counts can be expected. SetUp creates a hidden window whose messages
// are recorded; runFor or pump then delivers due timers, and timerMessages counts the recorded
// WM_TIMER messages by ID. Timers with a procedure bypass that count and are observed through the
// WM_USER messages reportTimer posts.
class Timers : public HeadlessTest {
 protected:
  // The base SetUp must come first, as it starts the system the window is created in. Clearing
  // afterwards drops whatever creation recorded, so counts begin at zero.
  void SetUp() override {
    HeadlessTest::SetUp();
    window = rec.create(WS_POPUP, 0, 0, 10, 10);
    rec.clear();
  }
  int timerMessages(UINT_PTR id) const {
    int n = 0;
    for (const RecordedMessage& m : rec.messages) {
      if (m.message == WM_TIMER && m.wParam == id) ++n;
    }
    return n;
  }
  MessageRecorder rec;
  HWND window = nullptr;
};

TEST_F(Timers, FireByTheVirtualClock) {
  EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
  EXPECT_EQ(SetTimer(window, 8, 250, nullptr), 8u);
  runFor(99);
  EXPECT_EQ(timerMessages(7), 0);
  runFor(1);
  EXPECT_EQ(timerMessages(7), 1);
  runFor(900);
  EXPECT_EQ(timerMessages(7), 10);
  EXPECT_EQ(timerMessages(8), 4);
  // However late the queue runs, a timer fires once.
  host().advance(5000);
  pump();
  EXPECT_EQ(timerMessages(7), 11);
  EXPECT_TRUE(KillTimer(window, 7));
  EXPECT_FALSE(KillTimer(window, 7));
  runFor(1000);
  EXPECT_EQ(timerMessages(7), 11);
  // Four by 1000 ms, one for the 5000 ms jump, then four more at 6250, 6500, 6750 and 7000 ms.
  EXPECT_EQ(timerMessages(8), 9);
}

TEST_F(Timers, SettingAnExistingTimerReplacesIt) {
  SetTimer(window, 1, 100, nullptr);
  runFor(50);
  SetTimer(window, 1, 300, nullptr);  // starts again from now
  // Now at 349 ms, well past the first deadline of 100 ms, so a zero count shows that the old
  // interval is gone.
  runFor(299);
  EXPECT_EQ(timerMessages(1), 0);
  runFor(1);
  EXPECT_EQ(timerMessages(1), 1);
}

TEST_F(Timers, TimersComeOnlyWhenTheQueueIsEmpty) {
  SetTimer(window, 3, 100, nullptr);
  host().advance(200);
  // Posted when the timer is already overdue, yet it must be taken first.
  PostMessageA(window, WM_USER, 0, 0);
  InvalidateRect(window, nullptr, FALSE);  // hidden: no paint
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.wParam, 3u);
  // Two periods of 100 ms have passed, but they gave one WM_TIMER, not two.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Timer procedures have no state of their own: they report to the first
// top-level window, the test's recorder.
void CALLBACK reportTimer(HWND h, UINT m, UINT_PTR id, DWORD) {
  if (m == WM_TIMER) PostMessageA(GetTopWindow(nullptr), WM_USER, id, reinterpret_cast<LPARAM>(h));
}

TEST_F(Timers, TimerProceduresAreCalledInsteadOfTheWindow) {
  const UINT_PTR a = SetTimer(nullptr, 0, 100, reportTimer);
  const UINT_PTR b = SetTimer(nullptr, 0, 100, reportTimer);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(SetTimer(nullptr, a, 200, reportTimer), a);  // replaces, keeps the ID
  SetTimer(window, 5, 100, reportTimer);
  runFor(200);
  std::vector<std::pair<UINT_PTR, HWND>> reports;
  for (const RecordedMessage& m : rec.messages) {
    if (m.message == WM_USER) reports.emplace_back(m.wParam, reinterpret_cast<HWND>(m.lParam));
  }
  // Replaced at 0 ms with a 200 ms period, this timer fires once in the run; the two 100 ms timers
  // fire at 100 and 200 ms.
  EXPECT_EQ(std::count(reports.begin(), reports.end(), std::make_pair(a, HWND{nullptr})), 1);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), std::make_pair(b, HWND{nullptr})), 2);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), std::make_pair(UINT_PTR{5}, window)), 2);
  EXPECT_EQ(timerMessages(5), 0);  // the procedure took them
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_FALSE(KillTimer(window, a));
  // A WM_TIMER with a procedure that is no live timer's is not called.
  MSG forged{window, WM_TIMER, 99, reinterpret_cast<LPARAM>(&reportTimer), 0, {0, 0}};
  rec.clear();
  DispatchMessageA(&forged);
  EXPECT_EQ(timerMessages(99), 1);
  // The procedure would only post its report, so the queue is drained before the zero count means
  // anything.
  pump();
  EXPECT_EQ(rec.count(WM_USER), 0);
}

TEST_F(Timers, DestroyedWindowsTakeTheirTimersAlong) {
  SetTimer(window, 1, 50, nullptr);
  DestroyWindow(window);
  EXPECT_FALSE(KillTimer(window, 1));
  runFor(200);
  EXPECT_EQ(timerMessages(1), 0);
}

TEST_F(Timers, AWaitingLoopMovesTheClockToTheNextTimer) {
  SetTimer(window, 4, 100, nullptr);
  int seen = 0;
  // Nothing here advances the clock: the loop does so itself, reaching 300 ms after three periods
  // of 100 ms.
  const bool ended = dlr::user::runModalLoop([&] { return timerMessages(4) >= 3; },
                                             [&](MSG& m) {
                                               if (m.message == WM_TIMER) ++seen;
                                               return false;
                                             });
  EXPECT_TRUE(ended);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(host().nowMs(), 300);
  EXPECT_EQ(GetTickCount(), 300u);
  // Without timers and input the loop cannot go on: it ends, and the quit
  // is left for the loop outside.
  KillTimer(window, 4);
  EXPECT_FALSE(dlr::user::runModalLoop([] { return false; }));
  MSG msg;
  // GetMessageA returns 0 only for WM_QUIT, which shows the quit is still queued.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
}

}  // namespace

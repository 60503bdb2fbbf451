// While the host waits on a slow clipboard owner, the system it serves
// keeps its windows painted and its timers running; input waits its turn.
#include <gtest/gtest.h>

#include <memory>

#include "dlr/System.h"
#include "dlr/host/Host.h"
#include "support/MessageRecorder.h"
#include "support/NullHost.h"

using namespace dlr;
using namespace dlr::test;

namespace {

// A paste that takes a while: the host calls what the system gave it to
// serve, as a real host does between the owner's pieces.
class SlowPasteHost final : public NullHost {
 public:
  std::function<void()> onServe;  // the test's look at each round
  int rounds = 0;

  host::SurfaceId createSurface(host::SurfaceKind, const host::Rect&, const std::string&) override { return next_++; }
  std::int64_t nowMs() override { return now_; }
  bool pollEvent(host::Event& out) override {
    if (!pointerArrived) return false;
    pointerArrived = false;
    out.type = host::EventType::PointerMove;
    out.x = 110;
    out.y = 120;
    return true;
  }
  void setWaitService(std::function<void()> serve) override { serve_ = std::move(serve); }
  std::string clipboardText() override {
    for (int i = 0; i < 3; ++i) {
      now_ += 20;
      if (serve_) serve_();
      ++rounds;
      if (onServe) onServe();
    }
    return "pasted";
  }

  bool pointerArrived = false;

 private:
  std::function<void()> serve_;
  std::int64_t now_ = 1000;
  host::SurfaceId next_ = 1;
};

TEST(PasteWait, PaintsAndTimersAreServedWhileInputWaits) {
  auto owned = std::make_unique<SlowPasteHost>();
  SlowPasteHost* host = owned.get();
  System::start(std::move(owned));
  MessageRecorder::registerClasses();
  MessageRecorder rec;
  HWND window = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
  ASSERT_NE(window, nullptr);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  rec.clear();

  InvalidateRect(window, nullptr, FALSE);
  SetTimer(window, 7, 10, nullptr);
  host->pointerArrived = true;
  int paintsBeforeEnd = 0;
  int timersBeforeEnd = 0;
  host->onServe = [&] {
    paintsBeforeEnd = rec.count(WM_PAINT, window);
    timersBeforeEnd = rec.count(WM_TIMER, window);
  };
  ASSERT_TRUE(OpenClipboard(nullptr));
  const char* text = static_cast<const char*>(GetClipboardData(CF_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "pasted");
  CloseClipboard();
  EXPECT_EQ(host->rounds, 3);
  EXPECT_EQ(paintsBeforeEnd, 1) << "the window was not painted while the paste waited";
  EXPECT_GE(timersBeforeEnd, 1) << "no timer ran while the paste waited";
  EXPECT_EQ(rec.count(WM_MOUSEMOVE, window), 0) << "input was dispatched inside the paste";

  // The input that arrived meanwhile comes after.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(msg.lParam, MAKELPARAM(10, 20));
  KillTimer(window, 7);
  System::stop();
}

}  // namespace

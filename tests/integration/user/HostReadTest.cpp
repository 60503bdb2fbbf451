// How the message loop reads input from a host whose input comes over a
// connection: events arrive there, a read takes what has arrived, and a
// wait notices arrivals by itself. The loop reads no more often than it
// must, and never lets a paint or a timer overtake input that has arrived.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "dlr/System.h"
#include "dlr/host/Host.h"
#include "support/MessageRecorder.h"
#include "support/NullHost.h"

using namespace dlr;
using namespace dlr::test;

namespace {

class ConnectionHost final : public NullHost {
 public:
  // An event the desktop sent that nobody has read yet.
  void arrive(host::Event e) { arrived_.push_back(std::move(e)); }
  void arrivePointerAt(int x, int y) {
    host::Event e;
    e.type = host::EventType::PointerMove;
    e.x = x;
    e.y = y;
    arrive(e);
  }
  int reads() const { return reads_; }
  int emptyReads() const { return emptyReads_; }
  int waits() const { return waits_; }
  void advance(std::int64_t ms) { now_ += ms; }

  const char* name() const override { return "connection"; }
  host::Size screenSize() const override { return {1280, 1024}; }
  host::SurfaceId createSurface(host::SurfaceKind, const host::Rect&, const std::string&) override { return next_++; }

  bool pollEvent(host::Event& out) override {
    if (read_.empty()) readConnection();
    return takeReadEvent(out);
  }
  bool takeReadEvent(host::Event& out) override {
    if (read_.empty()) return false;
    out = std::move(read_.front());
    read_.pop_front();
    return true;
  }
  // Returns at once when something has arrived, and reads it, as a wait on
  // the connection does; nothing more can come otherwise.
  bool waitEvent(std::int64_t) override {
    ++waits_;
    if (arrived_.empty()) return false;
    readConnection();
    return true;
  }
  std::int64_t nowMs() override { return now_; }

 private:
  void readConnection() {
    ++reads_;
    if (arrived_.empty()) ++emptyReads_;
    while (!arrived_.empty()) {
      read_.push_back(std::move(arrived_.front()));
      arrived_.pop_front();
    }
  }

  std::deque<host::Event> arrived_;
  std::deque<host::Event> read_;
  int reads_ = 0;
  int emptyReads_ = 0;
  int waits_ = 0;
  std::int64_t now_ = 1000;
  host::SurfaceId next_ = 1;
};

class HostRead : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<ConnectionHost>();
    host = owned.get();
    System::start(std::move(owned));
    MessageRecorder::registerClasses();
    window = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
    ASSERT_NE(window, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    rec.clear();
  }
  void TearDown() override { System::stop(); }

  ConnectionHost* host = nullptr;
  MessageRecorder rec;
  HWND window = nullptr;
};

TEST_F(HostRead, ArrivedInputComesBeforeAPaintOrADueTimer) {
  struct Case {
    const char* name;
    bool paint;
    bool timer;
  };
  for (const Case& c : {Case{"paint", true, false}, Case{"timer", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    if (c.paint) InvalidateRect(window, nullptr, FALSE);
    if (c.timer) {
      SetTimer(window, 7, 10, nullptr);
      host->advance(20);
    }
    host->arrivePointerAt(110, 120);
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(10, 20));
    // What came before the move follows it, in the usual order.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(c.paint ? WM_PAINT : WM_TIMER));
    DispatchMessageA(&msg);
    if (c.paint && c.timer) {
      ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
      EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    }
    KillTimer(window, 7);
    host->advance(100);
  }
}

TEST_F(HostRead, AnEmptyQueueBeforeAWaitIsNotReadAgain) {
  // The idle pattern of a modal loop: a peek that finds nothing, then a
  // wait for the next message. The peek reads; the wait notices what
  // arrives, so the get in between has no reason to read.
  const int before = host->emptyReads();
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(host->emptyReads(), before + 1);
  host->arrivePointerAt(120, 130);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(msg.lParam, MAKELPARAM(20, 30));
  EXPECT_EQ(host->waits(), 1);
  EXPECT_EQ(host->emptyReads(), before + 1);
  // With nothing left to come the loop ends instead of reading for ever.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(host->emptyReads(), before + 1);
}

TEST_F(HostRead, APeekingLoopStillSeesInputThatArrives) {
  // A loop that never waits reads on every peek that finds nothing else.
  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  host->arrivePointerAt(105, 106);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(msg.lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(host->waits(), 0);
}

}  // namespace

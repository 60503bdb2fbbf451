// Opening a URL while the session bus takes the connection and never
// answers: the launch gives up within a few seconds with the shell's
// time-out code, starts nothing, and the caller's windows are painted
// while it waits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <windows.h>
#include "../DeafBus.h"
#include "../RecordingDesktop.h"
#include "support/HeadlessTest.h"

namespace dlr::test {
namespace {

RecordingDesktop* desktop = nullptr;
DeafBus* bus = nullptr;

// The recording desktop, with the deaf bus in place of the missing one.
class DeafBusDesktop : public RecordingDesktopEnvironment {
 public:
  DeafBusDesktop() : RecordingDesktopEnvironment(&desktop, {"x-scheme-handler/http", "text/html"}) {}
  void SetUp() override {
    RecordingDesktopEnvironment::SetUp();
    bus = new DeafBus(desktop->root() / "deaf-bus");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
  }
  void TearDown() override {
    delete bus;
    bus = nullptr;
    RecordingDesktopEnvironment::TearDown();
  }
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new DeafBusDesktop);

bool inCall = false;
int paintsInCall = 0;

LRESULT CALLBACK countingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    if (inCall) ++paintsInCall;
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class DeafBusTest : public HeadlessTest {};

TEST_F(DeafBusTest, ALaunchGivesUpWithTheTimeOutCodeAndWindowsKeepPainting) {
  ASSERT_TRUE(bus->listening());
  WNDCLASSA wc{};
  wc.lpfnWndProc = countingProc;
  wc.lpszClassName = "DeafBusCounter";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND window = CreateWindowExA(0, "DeafBusCounter", "waiting", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // The window needs painting when the call starts; nothing else pumps.
  InvalidateRect(window, nullptr, TRUE);

  inCall = true;
  const auto started = std::chrono::steady_clock::now();
  const INT_PTR code = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", "http://example.invalid/deaf", nullptr, nullptr, SW_SHOW));
  const auto took = std::chrono::steady_clock::now() - started;
  inCall = false;

  EXPECT_EQ(code, SE_ERR_DDETIMEOUT);
  EXPECT_LT(took, std::chrono::seconds(10)) << "a bound, not a speed: the wait is a few seconds";
  EXPECT_GE(bus->accepted(), 1) << "the bus was asked";
  EXPECT_GT(paintsInCall, 0) << "the window was not painted during the wait";
  // The launch was given up, not left running: nothing starts later.
  EXPECT_TRUE(std::filesystem::is_empty(desktop->records()));
  DestroyWindow(window);
}

}  // namespace
}  // namespace dlr::test

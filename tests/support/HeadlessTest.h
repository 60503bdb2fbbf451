// A test fixture that runs the system on an in-memory screen: the System is
// started with a HeadlessHost (1280 x 1024, 96 dpi) before each test and
// stopped after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <win32/user.h>
#include "dlr/host/HeadlessHost.h"

namespace dlr::test {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  host::HeadlessHost& host() { return *host_; }
  // Stops the system and starts it again on a new host of this size and
  // dpi, as a program starting on another screen.
  void restartOn(int width, int height, int dpi);

  // Takes and dispatches every pending message (host events, posted
  // messages, paints, due timers) until the queue is idle, which also
  // presents what was drawn. Returns the number of messages handled; a
  // queue that never goes idle fails the test after `limit` messages.
  int pump(int limit = 10000);
  // Moves the virtual clock on by `ms` in steps, pumping after each step,
  // so that timers fire as often as they would in that time.
  int runFor(std::int64_t ms, std::int64_t step = 10);
  // Takes pending messages as a modeless dialog's loop does: each goes to
  // IsDialogMessageA for `dialog` first (while it exists), the rest are
  // dispatched. At most 10,000; the loop is not waited on to go idle.
  void pumpDialog(HWND dialog);

  // The presented screen at a point, and a window's client point on it.
  COLORREF screenPixel(int x, int y);
  COLORREF windowPixel(HWND window, int x, int y);
  // Writes the screen to <name>.png beside the test executable, in its
  // build directory; true on success.
  bool saveScreen(const std::string& name);
  // ... only the part of it within `area` (screen coordinates).
  bool saveScreen(const std::string& name, const RECT& area);

 private:
  host::HeadlessHost* host_ = nullptr;
};

}  // namespace dlr::test

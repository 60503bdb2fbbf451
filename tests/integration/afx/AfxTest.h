// The framework's integration fixture: the headless system, plus actions
// that run when a message loop waits for input (the way a person acts on a
// dialog that is up), one action per wait.
#pragma once

#include <afxwin.h>

#include <deque>
#include <functional>

#include "FrameworkState.h"
#include "afx_test.h"
#include "support/HeadlessTest.h"

namespace afxtest {

class AfxTest : public dlr::test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // With no action left the wait ends, and so does the loop: a test that
    // forgets to close its dialog fails instead of hanging.
    host().setIdleHandler([this] {
      if (actions_.empty()) return false;
      std::function<void()> action = std::move(actions_.front());
      actions_.pop_front();
      ++idleActions_;
      action();
      // The host waits on for its own events only: an action that just
      // posted a message wakes the wait with a pointer move in place.
      if (host().pendingEvents() == 0) host().moveTo(host().pointerX(), host().pointerY());
      return true;
    });
  }

  void whenIdle(std::function<void()> action) { actions_.push_back(std::move(action)); }
  int idleActionsRun() const { return idleActions_; }
  size_t idleActionsLeft() const { return actions_.size(); }

  // Clicks the middle of a dialog's control.
  void clickControl(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    host().click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  static dlr::afx::FrameworkState& framework() { return *dlr::afx::state(); }

 private:
  std::deque<std::function<void()>> actions_;
  int idleActions_ = 0;
};

}  // namespace afxtest

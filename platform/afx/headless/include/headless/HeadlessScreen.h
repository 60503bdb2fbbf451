// Runs the system layer on an in-memory screen, for a program's own tests:
// while a HeadlessScreen lives the program's windows draw into memory, the
// test injects pointer and keys at screen coordinates and reads pixels. Time
// there is a virtual clock that moves only when the test or a wait moves it.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

namespace dlr::host {
class HeadlessHost;
}

namespace dialora {

class HeadlessScreen {
 public:
  // Starts the system on a screen of this size and resolution; one at a
  // time: a second one stops the first's system, and the first then does
  // nothing (pump 0, pixel CLR_INVALID, savePng false).
  explicit HeadlessScreen(int width = 1280, int height = 1024, int dpi = 96);
  ~HeadlessScreen();
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  // Takes and dispatches pending messages until the queue is idle (which
  // also presents what was drawn), at most `limit`; the number handled.
  int pump(int limit = 10000);
  // Called whenever a loop (a modal dialog's, GetMessage) waits for input:
  // it may inject input and return true, or return false to end the wait.
  // A test of a modal dialog runs its steps from here, the last of them
  // closing the dialog (a key, a click on OK), and then calls DoModal.
  void onIdle(std::function<bool()> handler);

  void moveTo(int x, int y);
  void click(int x, int y);
  // Press at `from`, `steps` moves along the line, release at `to`.
  void drag(int fromX, int fromY, int toX, int toY, int steps = 8);
  // A virtual key pressed and released (VK_ESCAPE, 'A', ...).
  void key(int vk);
  // One typed character per code point of `utf8`.
  void typeText(const std::string& utf8);
  // Moves the virtual clock on, so that timers fall due.
  void advance(int ms);

  // The presented screen's colour at a point (what is drawn shows after a
  // pump), and the screen written as a PNG file; false on failure.
  COLORREF pixel(int x, int y) const;
  bool savePng(const std::string& path) const;

 private:
  // The host while this screen's system runs, else null.
  dlr::host::HeadlessHost* live() const;

  dlr::host::HeadlessHost* host_;
};

}  // namespace dialora

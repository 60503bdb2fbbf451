/*
 * Starts a system on an in-memory host for each test and lets the test drive its message loop and
 * clock by hand. The running system owns the host; the fixture keeps only a plain pointer, which
 * is good between start and stop. Input or clock changes made on the host take effect when the
 * test pumps, and the pixel readers show what was last presented, so pump before reading them.
 */
#include "support/HeadlessTest.h"

#include <filesystem>
#include <memory>

#include "dlr/System.h"
#include "dlr/gdi/Surface.h"
#include "support/MessageRecorder.h"

namespace dlr::test {

void HeadlessTest::SetUp() { restartOn(1280, 1024, 96); }

void HeadlessTest::restartOn(int width, int height, int dpi) {
  if (host_ != nullptr) System::stop();
  auto host = std::make_unique<host::HeadlessHost>(width, height, dpi);
  // Taken before the move below, which hands ownership to the system.
  host_ = host.get();
  System::start(std::move(host));
  // Classes belong to the running system, so they are registered again after every start.
  MessageRecorder::registerClasses();
}

void HeadlessTest::TearDown() {
  System::stop();
  host_ = nullptr;
}

void HeadlessTest::pumpDialog(HWND dialog) {
  MSG msg;
  for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    // A quit message is dropped, so a test can go on pumping after it.
    if (msg.message == WM_QUIT) continue;
    if (dialog && IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int HeadlessTest::pump(int limit) {
  int handled = 0;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (++handled > limit) {
      ADD_FAILURE() << "the queue did not go idle after " << limit << " messages (last 0x" << std::hex << msg.message
                    << ")";
      break;
    }
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return handled;
}

int HeadlessTest::runFor(std::int64_t ms, std::int64_t step) {
  int handled = pump();
  if (step <= 0) step = 1;
  for (std::int64_t t = 0; t < ms; t += step) {
    // The last step is cut to what remains: 25 ms in steps of 10 advances by 10, 10 and 5.
    host().advance(std::min(step, ms - t));
    handled += pump();
  }
  return handled;
}

COLORREF HeadlessTest::screenPixel(int x, int y) { return gdi::colorFromPixel(host().screenPixel(x, y)); }

COLORREF HeadlessTest::windowPixel(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return screenPixel(p.x, p.y);
}

namespace {

// Beside the test executable, whatever the working directory.
std::string picturePath(const std::string& name) {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  if (error || dir.empty()) dir = std::filesystem::current_path(error);
  return (dir / (name + ".png")).string();
}

}  // namespace

bool HeadlessTest::saveScreen(const std::string& name) { return host().savePng(picturePath(name)); }

bool HeadlessTest::saveScreen(const std::string& name, const RECT& area) {
  return host().savePng(picturePath(name),
                        host::Rect{area.left, area.top, area.right - area.left, area.bottom - area.top});
}

}  // namespace dlr::test

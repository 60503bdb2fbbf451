/*
 * Drives a program's windows on an in-memory screen: the constructor hands a host to dlr::System,
 * and the input and reading methods reach that host through live(). Input is queued in the host,
 * so it takes effect when pump() or a waiting loop dispatches it. Once another system has replaced
 * this one, calls fall through to a neutral result.
 */
#include "headless/HeadlessScreen.h"

#include <memory>
#include <utility>

#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"

namespace dialora {

HeadlessScreen::HeadlessScreen(int width, int height, int dpi) {
  auto host = std::make_unique<dlr::host::HeadlessHost>(width, height, dpi);
  // Kept before the move, which leaves the unique_ptr null; host_ doesn't own the host.
  host_ = host.get();
  dlr::System::start(std::move(host));
}

HeadlessScreen::~HeadlessScreen() {
  if (live() != nullptr) dlr::System::stop();
}

dlr::host::HeadlessHost* HeadlessScreen::live() const {
  // A later screen (or a stop) may have ended this one's system: its host is
  // gone, and nothing of this screen reaches it.
  dlr::System* system = dlr::System::current();
  // Compares addresses without dereferencing host_, which may dangle by now.
  return system != nullptr && &system->host() == host_ ? host_ : nullptr;
}

int HeadlessScreen::pump(int limit) {
  if (live() == nullptr) return 0;
  int handled = 0;
  MSG msg;
  while (handled < limit && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++handled;
    // WM_QUIT counts towards the limit but isn't dispatched, and the loop goes on with what is
    // queued behind it.
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return handled;
}

void HeadlessScreen::onIdle(std::function<bool()> handler) {
  if (auto* host = live()) host->setIdleHandler(std::move(handler));
}

void HeadlessScreen::moveTo(int x, int y) {
  if (auto* host = live()) host->moveTo(x, y);
}
void HeadlessScreen::click(int x, int y) {
  if (auto* host = live()) host->click(x, y);
}
void HeadlessScreen::drag(int fromX, int fromY, int toX, int toY, int steps) {
  if (auto* host = live()) host->drag(fromX, fromY, toX, toY, steps);
}
void HeadlessScreen::key(int vk) {
  if (auto* host = live()) host->key(vk);
}
void HeadlessScreen::typeText(const std::string& utf8) {
  if (auto* host = live()) host->typeText(utf8);
}
void HeadlessScreen::advance(int ms) {
  if (auto* host = live()) host->advance(ms);
}

COLORREF HeadlessScreen::pixel(int x, int y) const {
  const auto* host = live();
  if (host == nullptr) return CLR_INVALID;
  const std::uint32_t p = host->screenPixel(x, y);  // 0x00RRGGBB
  // COLORREF keeps red in the low byte, so 0x00336699 becomes 0x00996633.
  return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

bool HeadlessScreen::savePng(const std::string& path) const {
  const auto* host = live();
  return host != nullptr && host->savePng(path);
}

}  // namespace dialora

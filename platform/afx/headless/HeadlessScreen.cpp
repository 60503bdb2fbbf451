#include "headless/HeadlessScreen.h"

#include <memory>
#include <utility>

#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"

namespace dialora {

HeadlessScreen::HeadlessScreen(int width, int height, int dpi) {
  auto host = std::make_unique<dlr::host::HeadlessHost>(width, height, dpi);
  host_ = host.get();
  dlr::System::start(std::move(host));
}

HeadlessScreen::~HeadlessScreen() {
  // A later screen may have replaced this one's system: stop only our own.
  if (dlr::System::current() != nullptr && &dlr::System::current()->host() == host_) dlr::System::stop();
}

int HeadlessScreen::pump(int limit) {
  int handled = 0;
  MSG msg;
  while (handled < limit && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++handled;
    if (msg.message == WM_QUIT) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return handled;
}

void HeadlessScreen::onIdle(std::function<bool()> handler) { host_->setIdleHandler(std::move(handler)); }

void HeadlessScreen::moveTo(int x, int y) { host_->moveTo(x, y); }
void HeadlessScreen::click(int x, int y) { host_->click(x, y); }
void HeadlessScreen::drag(int fromX, int fromY, int toX, int toY, int steps) {
  host_->drag(fromX, fromY, toX, toY, steps);
}
void HeadlessScreen::key(int vk) { host_->key(vk); }
void HeadlessScreen::typeText(const std::string& utf8) { host_->typeText(utf8); }
void HeadlessScreen::advance(int ms) { host_->advance(ms); }

COLORREF HeadlessScreen::pixel(int x, int y) const {
  const std::uint32_t p = host_->screenPixel(x, y);  // 0x00RRGGBB
  return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

bool HeadlessScreen::savePng(const std::string& path) const { return host_->savePng(path); }

}  // namespace dialora

// A host that answers every call and does nothing: a test's own host
// overrides only what its test looks at.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dlr/host/Host.h"

namespace dlr::test {

// Its answers describe an idle desktop: a fixed screen, no events and an empty clipboard. No call
// stores anything, so clipboardText stays empty after setClipboardText.
class NullHost : public host::Host {
 public:
  const char* name() const override { return "null"; }
  host::Size screenSize() const override { return host::Size{1024, 768}; }
  int dpi() const override { return 96; }
  // Surfaces all share the id 1, so a test that must tell two apart overrides this.
  host::SurfaceId createSurface(host::SurfaceKind, const host::Rect&, const std::string&) override { return 1; }
  void destroySurface(host::SurfaceId) override {}
  void setSurfaceRect(host::SurfaceId, const host::Rect&) override {}
  void showSurface(host::SurfaceId, bool) override {}
  void raiseSurface(host::SurfaceId) override {}
  void setSurfaceTitle(host::SurfaceId, const std::string&) override {}
  void setSurfaceIcon(host::SurfaceId, const host::Image&) override {}
  void present(host::SurfaceId, const std::uint32_t*, int, int, std::span<const host::Rect>) override {}
  void setKeyboardFocus(host::SurfaceId) override {}
  // Returns false and leaves the event untouched, so a loop that drains events ends at once.
  bool pollEvent(host::Event&) override { return false; }
  bool waitEvent(std::int64_t) override { return false; }
  // The clock stands still: two readings differ by 0, so a test of timing overrides it.
  std::int64_t nowMs() override { return 0; }
  void setCapture(bool) override {}
  void setCursor(host::SystemCursor) override {}
  void setCursorImage(const host::Image&) override {}
  std::string clipboardText() override { return {}; }
  void setClipboardText(const std::string&) override {}
  void beep() override {}
};

}  // namespace dlr::test

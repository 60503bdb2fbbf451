// The tooltip control ("tooltips_class32"): a popup on a host tooltip
// surface, owned by the window it was made for. Its owner relays mouse
// messages to it (TTM_RELAYEVENT); when the pointer rests over a tool, the
// tool's text shows in a small window below the pointer, and goes on a
// move off the tool, a button press, TTM_POP or after the autopop delay.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <win32/user.h>
#include "controls/tooltip/ToolTipTools.h"
#include "core/Window.h"

namespace dlr::user {

class UserState;

LRESULT CALLBACK toolTipWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void registerToolTipClass(UserState& state);

class ToolTip : public ControlState {
 public:
  static constexpr UINT_PTR kShowTimer = 1;
  static constexpr UINT_PTR kPopTimer = 2;
  static constexpr UINT kDefaultInitialMs = 500;
  static constexpr UINT kDefaultAutoPopMs = 5000;
  static constexpr UINT kDefaultReshowMs = 100;

  explicit ToolTip(HWND hwnd) : hwnd_(hwnd) {}
  static std::shared_ptr<ToolTip> of(HWND hwnd);

  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT addTool(LPARAM lParam);
  LRESULT setToolInfo(LPARAM lParam);
  LRESULT getToolInfo(LPARAM lParam);
  LRESULT getText(WPARAM wParam, LPARAM lParam);
  void updateTipText(LPARAM lParam);
  void newToolRect(LPARAM lParam);
  void delTool(LPARAM lParam);
  void setDelayTime(WPARAM which, LPARAM lParam);
  void relay(LPARAM lParam);
  void timer(UINT_PTR id);

  // The pointer is at a screen point now.
  void pointerAt(POINT screenPt);
  // Shows the tip of the current tool at the pointer and starts the autopop.
  void show();
  // Sizes, places and repaints the tip for `text`.
  void place(const std::string& text);
  // Hides the tip and stops its timers.
  void hide();
  // Hides the tip; it comes back only after the pointer leaves the tool.
  void pop();
  void forgetCurrent();
  // Drops tools whose windows went away, and the current one with them.
  void prune();
  // ---- Message handlers ----
  LRESULT onActivate(bool active);
  LRESULT onTimer(WPARAM id, LPARAM lParam);
  LRESULT onSetFont(HFONT font, bool redraw);
  LRESULT onPaint();
  LRESULT onNcDestroy(WPARAM wParam, LPARAM lParam);
  void paint(HDC dc);
  HFONT font() const;
  UINT textFormat() const;

  HWND hwnd_;
  ToolList tools_;
  bool active_ = true;
  UINT initialMs_ = kDefaultInitialMs;
  UINT autoPopMs_ = kDefaultAutoPopMs;
  UINT reshowMs_ = kDefaultReshowMs;
  HFONT font_ = nullptr;  // WM_SETFONT; the small UI font without one

  std::optional<ToolKey> current_;  // the tool under the pointer
  bool shown_ = false;
  bool popped_ = false;  // hidden for the current tool until the pointer leaves it
  POINT pointer_{0, 0};  // screen position of the last relayed move
  std::string shownText_;
  bool destroyed_ = false;
};

}  // namespace dlr::user

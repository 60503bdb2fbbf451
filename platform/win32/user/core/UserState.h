// State of the window area, owned by the System object: windows and classes,
// the message queue, input state, timers, the caret and the clipboard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Hooks.h"
#include "core/MessageRing.h"
#include "core/Window.h"
#include "core/WindowClass.h"
#include "dlr/System.h"
#include "dlr/common/HandleTable.h"

namespace dlr::user {

struct Timer {
  HWND window = nullptr;  // null for a thread timer
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  std::int64_t due = 0;
};

struct Caret {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{0, 0};     // client coordinates of the owner
  int hideLevel = 1;   // shown while 0; a new caret starts hidden
  bool drawn = false;  // its rectangle is inverted on the surface now
  std::int64_t due = 0;
  // Where the inversion was made, so that it is undone exactly.
  std::shared_ptr<gdi::Surface> drawnOn;
  std::vector<RECT> drawnRects;
};

struct MessageQueue {
  MessageRing posted;
  MessageRing input;  // mouse and keyboard messages made from host events
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;  // of the message last taken off the queue
  POINT lastPos{0, 0};
  int sendDepth = 0;
};

struct ClickRecord {
  HWND window = nullptr;
  UINT message = 0;  // the button-down message of the first click
  std::int64_t time = 0;
  POINT pt{0, 0};
};

struct InputState {
  std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
  POINT cursorPos{0, 0};
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  bool appActive = false;
  ClickRecord lastClick;
  HCURSOR cursor = nullptr;
  int cursorShowCount = 0;
  // The capture was released: the window under the pointer gets a
  // WM_MOUSEMOVE before the next real input, so its hover state follows.
  bool mouseMovePending = false;
};

struct ClipboardState {
  bool open = false;
  HWND owner = nullptr;
  std::string data;  // 1252 text handed out by GetClipboardData
};

// A DC handed out for a window (GetDC, GetWindowDC, BeginPaint).
struct WindowDc {
  HDC dc = nullptr;
  HWND window = nullptr;
  bool paint = false;
};

class UserState;

// What a lower layer of the core asks of a higher one, set by the higher
// one: painting hides the caret while anything paints and shows it after;
// input hands what the desktop did to a window to the positioning. Unset,
// each does nothing.
struct LayerCalls {
  void (*hideCaret)(UserState&) = nullptr;
  void (*showCaret)(UserState&) = nullptr;
  void (*movedByDesktop)(UserState&, HWND, int x, int y) = nullptr;
  void (*resizedByDesktop)(UserState&, HWND, int width, int height) = nullptr;
};

class UserState : public AreaState {
 public:
  UserState();
  ~UserState() override;
  UserState(const UserState&) = delete;
  UserState& operator=(const UserState&) = delete;

  HandleTable<Window>& windowTable() { return windows_; }
  // The live window of a handle (the desktop included), or null.
  Window* window(HWND handle) const { return windows_.get(handle); }
  HWND desktop() const { return desktop_; }

  std::vector<std::shared_ptr<WindowClass>> classes;
  MessageQueue queue;
  InputState input;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 1;
  std::optional<Caret> caret;
  UINT caretBlinkMs = 530;
  ClipboardState clipboard;
  std::vector<WindowDc> windowDcs;
  // Every window that may need a paint (and some that no longer do): with
  // none, the search for a WM_PAINT ends at once.
  std::vector<HWND> paintCandidates;
  // presentDirty's rectangles, kept so that a present allocates nothing.
  std::vector<host::Rect> presentRects;
  HWND lockedWindow = nullptr;  // LockWindowUpdate
  // Moves on at every change of a window's position, size, visibility,
  // z order, clipping styles or place in the tree, and of the locked
  // window: what is worked out from those (visible regions, origins) is
  // kept in the windows until it does (treeChanged).
  std::uint64_t treeGeneration = 1;
  std::shared_ptr<gdi::Surface> screenSurface;  // behind GetDC(NULL): draws nowhere
  // Procedures handed out as 32-bit values by GetWindowLongA (GWL_WNDPROC).
  std::vector<WNDPROC> procValues;
  ATOM nextAtom = 0xC000;
  Hooks hooks;
  LayerCalls layerCalls;
  // An assistive technology's bridge (dlr/user/WindowObserver.h), or null.
  class WindowObserver* observer = nullptr;
  // Menus, made on first use (user/Menu.h). Shared, so that the state goes
  // where the menus' type is unknown (the core's bottom layer).
  std::shared_ptr<class MenuState> menus;

 private:
  HandleTable<Window> windows_{HandleKind::Window};
  HWND desktop_ = nullptr;
};

// The running system's window state, or null when it is not running.
inline UserState* currentUser() { return currentState<UserState>(Area::User); }

}  // namespace dlr::user

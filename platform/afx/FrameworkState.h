// The framework's state for one run of the system: handle maps, the
// message being handled and the dialog being created. It belongs to the
// System object, so that every test run starts from nothing.
#pragma once

#include <array>
#include <unordered_map>

#include <windows.h>
#include "HandleMap.h"
#include "dlr/System.h"

class CWnd;
class CDC;
class CGdiObject;
class CMenu;
class CDialog;

namespace dlr::afx {

class FrameworkState : public AreaState {
  friend class DispatchScope;

 public:
  FrameworkState();
  ~FrameworkState() override;

  HandleMap<HWND, CWnd>& windows() { return windows_; }
  HandleMap<HDC, CDC>& dcs() { return dcs_; }
  HandleMap<HGDIOBJ, CGdiObject>& gdiObjects() { return gdiObjects_; }
  HandleMap<HMENU, CMenu>& menus() { return menus_; }

  // The message that the framework's window procedure is handling; what
  // CWnd::Default passes on. It lives in the dispatch that handles it
  // (DispatchScope), so only where it is is kept; none outside a dispatch.
  const MSG& currentMessage() const { return currentMessage_ != nullptr ? *currentMessage_ : noMessage_; }

  // How many framework dispatches are running (nested message handling).
  int depth() const { return depth_; }
  void enter() { ++depth_; }
  void leave() { --depth_; }

  // The dialog whose window CreateDialogIndirectParamA is making: the
  // framework's dialog procedure attaches it to the first window it sees.
  CDialog* dialogBeingCreated() const { return dialogBeingCreated_; }
  void setDialogBeingCreated(CDialog* dialog) { dialogBeingCreated_ = dialog; }

  // The procedure a window had before the framework subclassed it, kept
  // apart from the object so that a window whose object let go of it
  // without restoring it still reaches its own procedure.
  WNDPROC superProc(HWND hWnd) const;
  void setSuperProc(HWND hWnd, WNDPROC proc) { superProcs_[hWnd] = proc; }
  void forgetSuperProc(HWND hWnd) { superProcs_.erase(hWnd); }

  // Deletes the temporary objects of every map made deeper than `depth`.
  void deleteTemporaries(int depth);

  // Whether a graphics object is one of the system's stock objects, which
  // live as long as the system.
  bool isStockObject(HGDIOBJ hObject);

 private:
  HandleMap<HWND, CWnd> windows_;
  HandleMap<HDC, CDC> dcs_;
  HandleMap<HGDIOBJ, CGdiObject> gdiObjects_;
  HandleMap<HMENU, CMenu> menus_;
  const MSG* currentMessage_ = nullptr;
  static constexpr MSG noMessage_{};
  int depth_ = 0;
  CDialog* dialogBeingCreated_ = nullptr;
  std::unordered_map<HWND, WNDPROC> superProcs_;
  // GetStockObject's answers for every index, asked once.
  static constexpr int kStockIndices = DC_PEN + 1;
  std::array<HGDIOBJ, kStockIndices> stockObjects_{};
  bool stockObjectsKnown_ = false;
};

// Makes the running system's state (state() below, the first time).
FrameworkState* makeState(System& system);

// The state of the running system, made on first use; null when no system
// runs (every framework call then fails the way its system call does).
// Inline: every dispatch asks, several times.
inline FrameworkState* state() {
  System* system = System::current();
  if (system == nullptr) return nullptr;
  if (AreaState* made = system->slot(Area::Framework).get()) return static_cast<FrameworkState*>(made);
  return makeState(*system);
}

// The handling of one message by a message loop: what it makes lives one
// level deeper than the loop, so the loop's idle time deletes it.
class NestingScope {
 public:
  explicit NestingScope(FrameworkState* state) : state_(state) {
    if (state_ != nullptr) state_->enter();
  }
  ~NestingScope() {
    if (state_ != nullptr && state() == state_) state_->leave();
  }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  FrameworkState* state_;
};

// One framework dispatch of a message: nested depth and the current
// message, both given back when it ends. `msg` outlives the scope.
class DispatchScope {
 public:
  // Inline: every message the framework handles opens one.
  DispatchScope(FrameworkState* state, const MSG& msg) : state_(state) {
    if (state_ == nullptr) return;
    saved_ = state_->currentMessage_;
    state_->currentMessage_ = &msg;
    state_->enter();
  }
  ~DispatchScope() {
    // The system may have ended inside the handler.
    if (state_ == nullptr || state() != state_) return;
    state_->leave();
    state_->currentMessage_ = saved_;
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  FrameworkState* state_;
  const MSG* saved_ = nullptr;
};

}  // namespace dlr::afx

/*
 * Builds the window state in order: the desktop's class, the desktop window, then the built-in
 * classes and the calls lower layers make upwards.
 */
#include "core/UserState.h"

#include "core/Internal.h"
#include "core/SystemClasses.h"
#include "dlr/System.h"

namespace dlr::user {

UserState::UserState() {
  auto desktopClass = std::make_shared<WindowClass>();
  desktopClass->name = "#32769";
  desktopClass->proc = DefWindowProcA;
  desktopClass->system = true;
  desktopClass->background = reinterpret_cast<HBRUSH>(COLOR_BACKGROUND + 1);
  classes.push_back(desktopClass);

  auto desktop = std::make_unique<Window>();
  desktop->cls = desktopClass;
  desktop->proc = DefWindowProcA;
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  // The table takes ownership here, so the window is reached through its handle from now on.
  desktop_ = reinterpret_cast<HWND>(windows_.add(std::move(desktop)));
  window(desktop_)->handle = desktop_;
  desktopClass->liveWindows = 1;

  // currentUser() does not give this object yet, hence the explicit argument.
  installBuiltIns(*this);
  // The layers below reach those above through these alone.
  installCaretCalls(*this);
  layerCalls.movedByDesktop = movedByDesktop;
  layerCalls.resizedByDesktop = resizedByDesktop;
}

std::unique_ptr<AreaState> makeState() { return std::make_unique<UserState>(); }

}  // namespace dlr::user

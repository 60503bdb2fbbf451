// Popup menus on the screen: TrackPopupMenu's window ("#32768") on a host
// popup surface, its own modal loop that takes every key and, through the
// pointer capture, every click, and the window's system menu opened from
// the caption icon or with Alt+Space.
#pragma once

#include <win32/user.h>

namespace dlr::user {

inline constexpr const char* kPopupMenuClassName = "#32768";

struct PopupRequest {
  HMENU menu = nullptr;
  UINT flags = 0;  // TPM_ bits
  POINT at{0, 0};
  HWND owner = nullptr;
  bool systemMenu = false;    // notices carry MF_SYSMENU
  bool fromKeyboard = false;  // the first item starts highlighted
};

struct PopupOutcome {
  bool shown = false;    // false: bad menu or owner, an empty menu, one already open
  UINT command = 0;      // the chosen item's ID; 0 when cancelled
  POINT chosenAt{0, 0};  // the screen point of the click that chose it
  bool byMouse = false;
  // The press outside the menu that cancelled it, if one did.
  bool pressedOutside = false;
  POINT pressAt{0, 0};
  DWORD pressTime = 0;
};

// Shows the menu and runs it until an item is chosen or it is cancelled.
PopupOutcome trackPopup(const PopupRequest& request);

// SC_KEYMENU (with ' ') and SC_MOUSEMENU: opens the window's system menu
// below its caption icon; the chosen item comes back to the window as a
// posted WM_SYSCOMMAND.
void trackSystemMenu(HWND hwnd, WPARAM command, LPARAM lParam);

}  // namespace dlr::user

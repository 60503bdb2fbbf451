// Menus: item lists addressed by HMENU, and each window's system menu.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <win32/user.h>
#include "dlr/common/HandleTable.h"

namespace dlr::user {

struct MenuItem {
  UINT flags = MF_STRING;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED
  UINT_PTR id = 0;         // command ID, or the submenu's handle for MF_POPUP
  std::string text;
};

struct Menu {
  std::vector<MenuItem> items;
  bool popup = false;
};

class MenuState {
 public:
  HandleTable<Menu>& table() { return menus_; }
  // The system menu made for a window on its first request.
  std::map<HWND, HMENU>& systemMenus() { return systemMenus_; }
  // The popup menu being tracked now (user/PopupMenu.h): one at a time.
  struct Tracking {
    bool active = false;
    HWND window = nullptr;
  };
  Tracking& tracking() { return tracking_; }

 private:
  HandleTable<Menu> menus_{HandleKind::Menu};
  std::map<HWND, HMENU> systemMenus_;
  Tracking tracking_;
};

// The running system's menu state, made on first use; null when the system
// is not running.
MenuState* currentMenuState();

// The item at a position or with a command ID (searching submenus), or null.
MenuItem* findMenuItem(HMENU menu, UINT item, UINT byFlags, HMENU* owner = nullptr);

}  // namespace dlr::user

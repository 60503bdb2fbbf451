/*
 * Keeps menus as item lists in a handle table and implements the Win32 menu calls on them. Each
 * call turns its HMENU into a Menu through the table, then finds the item by position or by
 * command ID, and reports failure when either lookup finds nothing. Submenus are ordinary menus in
 * the same table, linked by the handle stored in the parent item's id. A found item is a pointer
 * into the menu's vector, so it holds only until that vector next gains or loses an item.
 */
#include "menus/Menu.h"

#include <cstring>

#include "core/UserState.h"
#include "dlr/System.h"

namespace dlr::user {

namespace {

// Makes the state on first use and keeps it in the UserState, so menus last as long as that does.
// Null when there is no current user state; callers take that as failure.
MenuState* menuState() {
  UserState* user = currentUser();
  if (user == nullptr) return nullptr;
  if (!user->menus) user->menus = std::make_shared<MenuState>();
  return user->menus.get();
}

Menu* menuOf(HMENU handle) {
  MenuState* state = menuState();
  return state ? state->table().get(handle) : nullptr;
}

HMENU createMenu(bool popup) {
  MenuState* state = menuState();
  if (state == nullptr) return nullptr;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  return reinterpret_cast<HMENU>(state->table().add(std::move(menu)));
}

// Destroys the menu and, by recursion, the submenus its items name. A handle the table does not
// hold is ignored.
void destroyMenu(HMENU handle) {
  MenuState* state = menuState();
  if (state == nullptr) return;
  // The menu leaves the table before its submenus are visited, so a submenu reached a second time
  // is found gone and the recursion stops there. The local owner keeps the items alive for the
  // loop.
  std::unique_ptr<Menu> menu = state->table().remove(handle);
  if (!menu) return;
  for (const MenuItem& item : menu->items) {
    if (item.flags & MF_POPUP) destroyMenu(reinterpret_cast<HMENU>(item.id));
  }
}

// The system menu of a fixed dialog-style window: it can be moved and closed.
HMENU makeSystemMenu(HWND window) {
  HMENU menu = createMenu(true);
  Menu* m = menuOf(menu);
  if (m == nullptr) return nullptr;
  LONG style = GetWindowLongA(window, GWL_STYLE);
  bool sizable = (style & WS_THICKFRAME) != 0;
  // WS_CAPTION is made of two style bits, so both must be present; a window with only a border has
  // no caption to hold the box.
  bool minBox = (style & WS_MINIMIZEBOX) != 0 && (style & WS_CAPTION) == WS_CAPTION;
  bool maxBox = (style & WS_MAXIMIZEBOX) != 0 && (style & WS_CAPTION) == WS_CAPTION;
  const UINT grayed = MF_GRAYED;
  auto add = [&](bool enabled, UINT_PTR id, const char* text) {
    m->items.push_back({enabled ? UINT{MF_STRING} : grayed, id, text});
  };
  // One of the three abilities is enough for the full list, with what the window lacks grayed.
  // With only a minimize box, Move and Minimize are enabled while Restore, Size and Maximize are
  // grayed.
  if (sizable || minBox || maxBox) {
    add(false, SC_RESTORE, "&Restore");
    add(true, SC_MOVE, "&Move");
    add(sizable, SC_SIZE, "&Size");
    add(minBox, SC_MINIMIZE, "Mi&nimize");
    add(maxBox, SC_MAXIMIZE, "Ma&ximize");
  } else {
    // A fixed dialog offers only what it can do.
    add(true, SC_MOVE, "&Move");
  }
  m->items.push_back({MF_SEPARATOR, 0, ""});
  // Close is what a double click on the caption icon does.
  m->items.push_back({MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4"});
  return menu;
}

// Puts an item before `position`; a negative position or one at or past the end appends. In a menu
// of three items, position 1 makes the new item second and position 3 makes it last.
bool insertItem(HMENU handle, int position, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* menu = menuOf(handle);
  if (menu == nullptr) return false;
  MenuItem item;
  // Only bits that describe the item are stored; those that describe the call, such as
  // MF_BYPOSITION, are dropped.
  item.flags = flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  item.id = (flags & MF_SEPARATOR) ? 0 : id;
  // For a submenu item the id is a menu handle and must name an existing menu, or the insertion
  // fails with the target menu unchanged.
  if ((flags & MF_POPUP) && menuOf(reinterpret_cast<HMENU>(id)) == nullptr) return false;
  if (!(flags & MF_SEPARATOR) && text != nullptr) item.text = text;
  if (position < 0 || position >= static_cast<int>(menu->items.size())) {
    menu->items.push_back(std::move(item));
  } else {
    menu->items.insert(menu->items.begin() + position, std::move(item));
  }
  return true;
}

}  // namespace

MenuState* currentMenuState() { return menuState(); }

// By position only this menu is looked at. By command the search goes depth first in item order,
// so a match inside a submenu wins over a later item of the parent. Submenu items never match by
// command themselves, so they are reached only by position. `owner` is written only on success and
// names the menu that holds the item, which may be nested.
MenuItem* findMenuItem(HMENU handle, UINT item, UINT byFlags, HMENU* owner) {
  Menu* menu = menuOf(handle);
  if (menu == nullptr) return nullptr;
  if (byFlags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return nullptr;
    if (owner) *owner = handle;
    return &menu->items[item];
  }
  for (MenuItem& entry : menu->items) {
    if (entry.flags & MF_POPUP) {
      if (MenuItem* inner = findMenuItem(reinterpret_cast<HMENU>(entry.id), item, byFlags, owner)) return inner;
    } else if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
      if (owner) *owner = handle;
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace dlr::user

using namespace dlr::user;

HMENU WINAPI CreateMenu(void) { return createMenu(false); }

HMENU WINAPI CreatePopupMenu(void) { return createMenu(true); }

// The handle is checked first because destroyMenu() gives no sign of an unknown one.
BOOL WINAPI DestroyMenu(HMENU hMenu) {
  if (menuOf(hMenu) == nullptr) return FALSE;
  destroyMenu(hMenu);
  return TRUE;
}

BOOL WINAPI IsMenu(HMENU hMenu) { return menuOf(hMenu) != nullptr; }

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
  MenuState* state = menuState();
  if (state == nullptr || !IsWindow(hWnd)) return nullptr;
  if (!(GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU)) return nullptr;
  auto& menus = state->systemMenus();
  auto it = menus.find(hWnd);
  // The program may have destroyed the menu through its handle; the stale entry goes, so that a
  // new menu is made below.
  if (it != menus.end() && menuOf(it->second) == nullptr) {
    menus.erase(it);
    it = menus.end();
  }
  if (bRevert) {
    // Back to the standard menu: the window's own copy goes.
    if (it != menus.end()) {
      destroyMenu(it->second);
      menus.erase(it);
    }
    return nullptr;
  }
  if (it != menus.end()) return it->second;
  HMENU menu = makeSystemMenu(hWnd);
  if (menu != nullptr) menus[hWnd] = menu;
  return menu;
}

// Position -1 makes insertItem() append.
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return insertItem(hMenu, -1, uFlags, uIDNewItem, lpNewItem);
}

// Without MF_BYPOSITION, uPosition is a command ID: the new item goes before that item, in
// whichever submenu holds it, or at the end of hMenu if there is none.
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  if (uFlags & MF_BYPOSITION) {
    int position = uPosition == 0xFFFFFFFFu ? -1 : static_cast<int>(uPosition);
    return insertItem(hMenu, position, uFlags, uIDNewItem, lpNewItem);
  }
  HMENU owner = nullptr;
  MenuItem* before = findMenuItem(hMenu, uPosition, MF_BYCOMMAND, &owner);
  if (before == nullptr) return insertItem(hMenu, -1, uFlags, uIDNewItem, lpNewItem);
  Menu* menu = menuOf(owner);
  // The index is the found item's distance from the start of its owner's vector: a pointer two
  // items in gives 2. It is computed before the insertion, which may move the items.
  return insertItem(owner, static_cast<int>(before - menu->items.data()), uFlags, uIDNewItem, lpNewItem);
}

static BOOL removeItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroySubmenu) {
  HMENU owner = nullptr;
  MenuItem* item = findMenuItem(hMenu, uPosition, uFlags, &owner);
  if (item == nullptr) return FALSE;
  Menu* menu = menuOf(owner);
  // The submenu's handle is read from the item, so this has to come before the item is erased.
  if (destroySubmenu && (item->flags & MF_POPUP)) destroyMenu(reinterpret_cast<HMENU>(item->id));
  menu->items.erase(menu->items.begin() + (item - menu->items.data()));
  return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return removeItem(hMenu, uPosition, uFlags, true); }

// A removed submenu stays in the table and its handle stays valid; destroying it is then up to the
// caller.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return removeItem(hMenu, uPosition, uFlags, false); }

int WINAPI GetMenuItemCount(HMENU hMenu) {
  Menu* menu = menuOf(hMenu);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

// A submenu has no command ID and gives the same value as a bad position. A separator gives 0, the
// id it was stored with.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
  Menu* menu = menuOf(hMenu);
  if (menu == nullptr || nPos < 0 || nPos >= static_cast<int>(menu->items.size())) return 0xFFFFFFFFu;
  const MenuItem& item = menu->items[nPos];
  if (item.flags & MF_POPUP) return 0xFFFFFFFFu;
  return static_cast<UINT>(item.id);
}

// Returns the item's state bits, or all ones if it is not found. A submenu of three items adds
// 0x0300.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  MenuItem* item = findMenuItem(hMenu, uId, uFlags);
  if (item == nullptr) return 0xFFFFFFFFu;
  UINT state = item->flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_DEFAULT);
  // A separator can never be chosen, and says so.
  if (item->flags & MF_SEPARATOR) state |= MF_GRAYED | MF_DISABLED;
  if (item->flags & MF_POPUP) {
    // A submenu reports its item count in the high byte.
    state |= static_cast<UINT>(GetMenuItemCount(reinterpret_cast<HMENU>(item->id)) & 0xff) << 8;
  }
  return state;
}

// Without a buffer, returns the full length. Otherwise the text is cut to leave room for the
// terminator: "Close" with cchMax 4 gives "Clo" and returns 3.
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  MenuItem* item = findMenuItem(hMenu, uIDItem, flags);
  if (item == nullptr) return 0;
  int length = static_cast<int>(item->text.size());
  if (lpString == nullptr || cchMax <= 0) return length;
  int copied = length < cchMax - 1 ? length : cchMax - 1;
  std::memcpy(lpString, item->text.data(), copied);
  lpString[copied] = '\0';
  return copied;
}

UINT WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  MenuItem* item = findMenuItem(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION);
  if (item == nullptr) return 0xFFFFFFFFu;
  UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so MF_ENABLED, which is zero, clears them; the item's other
  // flags stay.
  item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

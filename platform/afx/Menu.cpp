/*
 * Ties menu handles to CMenu objects through the framework state's handle map and passes item
 * calls on to the system. Created or attached menus belong to their object and are destroyed with
 * it unless detached; FromHandle may instead give a temporary wrapper, which must not be kept past
 * idle time.
 */
#include <afx/Menu.h>

#include <memory>

#include "FrameworkState.h"

using dlr::afx::FrameworkState;
using dlr::afx::state;

CMenu::CMenu() : m_hMenu(NULL) {}

// Does nothing for a temporary wrapper, whose handle the map clears before deleting it.
CMenu::~CMenu() { DestroyMenu(); }

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == NULL) return NULL;
  FrameworkState* st = state();
  if (st == nullptr) return NULL;
  return st->menus().fromHandle(hMenu, st->depth(), [hMenu] {
    auto menu = std::make_unique<CMenu>();
    menu->m_hMenu = hMenu;
    return menu;
  });
}

void PASCAL CMenu::DeleteTempMap() {
  if (FrameworkState* st = state()) st->menus().deleteTemporaries(-1);
}

// Fails if this object already has a menu or the handle belongs to another object; either way
// nothing changes.
BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == NULL || m_hMenu != NULL) return FALSE;
  FrameworkState* st = state();
  if (st == nullptr || !st->menus().setPermanent(hMenu, this)) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

// Hands ownership to the caller, who must then destroy the menu.
HMENU CMenu::Detach() {
  HMENU hMenu = m_hMenu;
  if (hMenu != NULL) {
    if (FrameworkState* st = state()) st->menus().removePermanent(hMenu, this);
  }
  m_hMenu = NULL;
  return hMenu;
}

BOOL CMenu::CreateMenu() {
  HMENU hMenu = ::CreateMenu();
  if (hMenu == NULL) return FALSE;
  if (!Attach(hMenu)) {
    ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  HMENU hMenu = ::CreatePopupMenu();
  if (hMenu == NULL) return FALSE;
  if (!Attach(hMenu)) {
    ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == NULL) return FALSE;
  // Unregistered before it is destroyed, so the map never holds a dead handle that the system
  // could give to a new menu.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

// Returns the item's previous state, or -1 as an unsigned value if there is no such item.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

// An item that opens a submenu has no command ID and gives 0xFFFFFFFF.
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The real call has no length query: read into a buffer that grows until
  // the text fits.
  int nMax = 256;
  for (;;) {
    // The count passed includes the final NUL, so at most nMax characters come back.
    int nLength = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(nMax), nMax + 1, nFlags);
    // A length equal to nMax may mean the text was cut. A text of 300 characters returns 256
    // first, then 300 with room for 512. At 65536 the loop stops and accepts what it has.
    if (nLength < nMax || nMax >= 65536) {
      // A failed read leaves an empty string.
      rString.ReleaseBuffer(nLength > 0 ? nLength : 0);
      return nLength;
    }
    nMax *= 2;
  }
}

// The pure rules of a popup menu: mnemonics, moving the highlight over the
// items that can be chosen, and where the menu goes on the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <win32/user.h>

namespace dlr::user {

struct MenuEntryInfo {
  bool selectable = false;  // not a separator, not grayed or disabled, not a submenu
  char mnemonic = 0;        // lowercase (mnemonicOf); 0 without one
};

// An item text split at its first tab: the label and the accelerator text
// shown right-aligned in a column of its own.
struct MenuText {
  std::string label;
  std::string accelerator;
};
MenuText splitMenuText(std::string_view text);

// The next selectable entry after `from` going by `step` (+1 or -1),
// wrapping around; `from` -1 starts before the first entry going down and
// after the last going up. -1 when no entry is selectable.
int nextSelectable(const std::vector<MenuEntryInfo>& entries, int from, int step);

// The selectable entries whose mnemonic is `key` (case-insensitive): the
// first one after `from`, wrapping, and whether it is the only one.
struct MnemonicMatch {
  int index = -1;
  bool unique = false;
};
MnemonicMatch findMnemonic(const std::vector<MenuEntryInfo>& entries, char key, int from);

// The menu's rectangle for a size at a point with the TPM_ alignment flags,
// kept on a screen of `screen` size: a menu that would leave the screen
// opens to the other side of the point when it fits there, else it is
// pushed back onto the screen.
RECT placePopupMenu(POINT at, SIZE size, UINT flags, SIZE screen);

}  // namespace dlr::user

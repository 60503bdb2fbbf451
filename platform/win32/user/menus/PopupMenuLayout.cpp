/*
 * Decides what a popup menu's text, keys and position come to from the values passed in, with no
 * window or shared state. The two searches walk the entries as a ring, so each looks at an entry
 * at most once and reports -1 when nothing fits. Placement runs one rule for x and again for y, so
 * a menu can flip on one axis and stay put on the other.
 */
#include "menus/PopupMenuLayout.h"

#include <algorithm>
#include <cctype>

namespace dlr::user {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// One axis: start at `at` aligned by `align` (0 start, 1 centre, 2 end),
// flipped or pushed to fit [0, limit).
int placeAxis(int at, int size, int align, int limit) {
  // With limit 800, a start-aligned menu of size 100 at 750 would end at 850, so it flips to 650.
  // Size 780 at 50 fits on neither side and is pushed to 20.
  int start = align == 1 ? at - size / 2 : align == 2 ? at - size : at;
  if (limit <= 0) return start;
  if (start + size > limit && align == 0 && at - size >= 0) start = at - size;
  if (start < 0 && align == 2 && at + size <= limit) start = at;
  // std::clamp needs an upper bound no lower than 0, hence the max; a menu larger than the screen
  // starts at 0.
  return std::clamp(start, 0, std::max(0, limit - size));
}

}  // namespace

MenuText splitMenuText(std::string_view text) {
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos) return MenuText{std::string(text), {}};
  return MenuText{std::string(text.substr(0, tab)), std::string(text.substr(tab + 1))};
}

int nextSelectable(const std::vector<MenuEntryInfo>& entries, int from, int step) {
  const int n = static_cast<int>(entries.size());
  if (n == 0) return -1;
  step = step < 0 ? -1 : 1;
  int i = from;
  if (i < 0 || i >= n) i = step > 0 ? -1 : n;
  for (int k = 0; k < n; ++k) {
    // The second modulo is for stepping up: % keeps the sign in C++, so from 0 of 3 entries -1
    // becomes 2.
    i = ((i + step) % n + n) % n;
    if (entries[static_cast<std::size_t>(i)].selectable) return i;
  }
  return -1;
}

MnemonicMatch findMnemonic(const std::vector<MenuEntryInfo>& entries, char key, int from) {
  MnemonicMatch match;
  const char wanted = lower(key);
  const int n = static_cast<int>(entries.size());
  if (wanted == 0 || n == 0) return match;
  int count = 0;
  // Since k runs from 1 to n, `from` itself is tested last, so a lone match that is already
  // highlighted is still found.
  int start = from < 0 || from >= n ? -1 : from;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const MenuEntryInfo& e = entries[static_cast<std::size_t>(i)];
    if (!e.selectable || e.mnemonic != wanted) continue;
    if (count++ == 0) match.index = i;
  }
  match.unique = count == 1;
  return match;
}

RECT placePopupMenu(POINT at, SIZE size, UINT flags, SIZE screen) {
  const int alignX = (flags & TPM_RIGHTALIGN) ? 2 : (flags & TPM_CENTERALIGN) ? 1 : 0;
  const int alignY = (flags & TPM_BOTTOMALIGN) ? 2 : (flags & TPM_VCENTERALIGN) ? 1 : 0;
  const int x = placeAxis(at.x, size.cx, alignX, screen.cx);
  const int y = placeAxis(at.y, size.cy, alignY, screen.cy);
  return RECT{x, y, x + size.cx, y + size.cy};
}

}  // namespace dlr::user

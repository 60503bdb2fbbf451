// Translation of X key symbols into the system interface's virtual-key
// codes, and of typed characters into the text the host reports.
#pragma once

#include <cstdint>
#include <string>

namespace dlr::host::x11 {

// The virtual-key code for a key, or 0 when the key has none. The key symbol
// decides (the keypad's symbols already follow Num Lock); the key's position
// (an X key code of the evdev keymap) is the fallback for layouts whose
// letters and punctuation are not ASCII, so shortcuts keep working there.
int virtualKeyFor(std::uint32_t keysym, std::uint32_t keycode);

// Whether the symbol is Shift, Ctrl, Alt, a logo key or a level shift.
bool isModifierKeysym(std::uint32_t keysym);

// The host's modifier bit that a modifier key itself stands for, or 0.
std::uint32_t modifierOfKeysym(std::uint32_t keysym);

// kModShift / kModCtrl / kModAlt from an X core state mask (Mod1 is Alt).
std::uint32_t modifiersFromState(std::uint32_t state);

// What of a key's characters is typed text: nothing while Ctrl is held (a
// shortcut; X still gives Ctrl+Cyrillic letters their letter), and no
// control characters. Text typed with Alt held is reported with kModAlt:
// the window system drops it (its shortcuts come from the key itself).
std::string typedText(const std::string& utf8, std::uint32_t mods);

}  // namespace dlr::host::x11

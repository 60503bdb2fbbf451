// Pure rules of keyboard and pointer input: the lParam of key messages, the
// characters TranslateMessage makes, double-click detection.
#pragma once

#include <cstdint>

#include <win32/user.h>

namespace dlr::user {

// Repeat count 1 in bits 0-15, the extended-key flag in bit 24, Alt in bit
// 29, the previous key state in bit 30 (always 1 for a release) and the
// transition state in bit 31 (1 for a release).
LPARAM keyMessageLParam(int vk, bool down, bool wasDown, bool alt);

// The keys that the keyboard marks as extended (cursor block, right Ctrl/Alt).
bool isExtendedKey(int vk);

// The character WM_KEYDOWN turns into: Backspace 8, Tab 9, Enter 13,
// Esc 27, Ctrl+letter 1-26 (Ctrl+Enter 10, Ctrl+Backspace 127); 0 for none.
// Printable text does not come from here but from the host's text events.
int controlCharacter(int vk, bool ctrl, bool shift);

// The character WM_SYSKEYDOWN (Alt held) turns into, for WM_SYSCHAR:
// letters (lower case unless Shift), digits, space and the control keys.
int systemCharacter(int vk, bool shift);

// A second button press makes a double click when it comes within `timeMs`
// of the first and within half the double-click rectangle of it.
bool isDoubleClick(std::int64_t firstTime, POINT first, std::int64_t time, POINT pt, int timeMs, int cx, int cy);

}  // namespace dlr::user

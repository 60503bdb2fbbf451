/*
 * Turns X key events into the host's terms: a virtual-key code for the key, modifier bits, and the
 * text it typed. For the key code, virtualKeyFor tries the contiguous symbol ranges, then a symbol
 * table, and last the physical position through keyAtPosition. The modifier functions work either
 * from a key's own symbol or from an event's state mask, and typedText filters characters using
 * the resulting bits. The functions share nothing but constant tables, so they can be called in
 * any order.
 */
#include "X11Keys.h"

#include "dlr/host/Host.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <utility>

namespace dlr::host::x11 {
namespace {

// Virtual-key codes of the system interface, by value.
enum Vk : int {
  // Letters and digits have no names here: their codes equal ASCII 'A'..'Z' and '0'..'9', so the
  // functions below return the character itself.
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkClear = 0x0C,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkSelect = 0x29,
  kVkExecute = 0x2B,
  kVkSnapshot = 0x2C,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkHelp = 0x2F,
  kVkLWin = 0x5B,
  kVkRWin = 0x5C,
  kVkApps = 0x5D,
  kVkSleep = 0x5F,
  // Stands for a run of ten: virtualKeyFor adds the digit, so keypad 9 is 0x69, just below
  // kVkMultiply.
  kVkNumpad0 = 0x60,
  kVkMultiply = 0x6A,
  kVkAdd = 0x6B,
  kVkSeparator = 0x6C,
  kVkSubtract = 0x6D,
  kVkDecimal = 0x6E,
  kVkDivide = 0x6F,
  // Start of the function-key run; F24 is 0x70 + 23 = 0x87.
  kVkF1 = 0x70,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
  kVkVolumeMute = 0xAD,
  kVkVolumeDown = 0xAE,
  kVkVolumeUp = 0xAF,
  kVkMediaNext = 0xB0,
  kVkMediaPrev = 0xB1,
  kVkMediaStop = 0xB2,
  kVkMediaPlayPause = 0xB3,
  kVkOem1 = 0xBA,       // ;:
  kVkOemPlus = 0xBB,    // =+
  kVkOemComma = 0xBC,   // ,<
  kVkOemMinus = 0xBD,   // -_
  kVkOemPeriod = 0xBE,  // .>
  kVkOem2 = 0xBF,       // /?
  kVkOem3 = 0xC0,       // `~
  kVkOem4 = 0xDB,       // [{
  kVkOem5 = 0xDC,       // \|
  kVkOem6 = 0xDD,       // ]}
  kVkOem7 = 0xDE,       // '"
  kVkOem102 = 0xE2,     // the extra key left of Z on 105-key boards
};

using Entry = std::pair<std::uint32_t, int>;

// Keys that are not letters, digits or function keys.
constexpr std::array kKeysymTable{
    Entry{XKB_KEY_BackSpace, kVkBack},
    Entry{XKB_KEY_Tab, kVkTab},
    Entry{XKB_KEY_ISO_Left_Tab, kVkTab},
    Entry{XKB_KEY_Clear, kVkClear},
    Entry{XKB_KEY_Return, kVkReturn},
    Entry{XKB_KEY_Linefeed, kVkReturn},
    Entry{XKB_KEY_Shift_L, kVkShift},
    Entry{XKB_KEY_Shift_R, kVkShift},
    Entry{XKB_KEY_Control_L, kVkControl},
    Entry{XKB_KEY_Control_R, kVkControl},
    Entry{XKB_KEY_Alt_L, kVkMenu},
    Entry{XKB_KEY_Alt_R, kVkMenu},
    Entry{XKB_KEY_Meta_L, kVkMenu},
    Entry{XKB_KEY_Meta_R, kVkMenu},
    Entry{XKB_KEY_ISO_Level3_Shift, kVkMenu},  // AltGr
    Entry{XKB_KEY_Pause, kVkPause},
    Entry{XKB_KEY_Break, kVkPause},
    Entry{XKB_KEY_Caps_Lock, kVkCapital},
    Entry{XKB_KEY_Escape, kVkEscape},
    Entry{XKB_KEY_space, kVkSpace},
    Entry{XKB_KEY_Prior, kVkPrior},
    Entry{XKB_KEY_Next, kVkNext},
    Entry{XKB_KEY_End, kVkEnd},
    Entry{XKB_KEY_Home, kVkHome},
    Entry{XKB_KEY_Left, kVkLeft},
    Entry{XKB_KEY_Up, kVkUp},
    Entry{XKB_KEY_Right, kVkRight},
    Entry{XKB_KEY_Down, kVkDown},
    Entry{XKB_KEY_Select, kVkSelect},
    Entry{XKB_KEY_Execute, kVkExecute},
    Entry{XKB_KEY_Print, kVkSnapshot},
    Entry{XKB_KEY_Sys_Req, kVkSnapshot},
    Entry{XKB_KEY_Insert, kVkInsert},
    Entry{XKB_KEY_Delete, kVkDelete},
    Entry{XKB_KEY_Help, kVkHelp},
    Entry{XKB_KEY_Super_L, kVkLWin},
    Entry{XKB_KEY_Super_R, kVkRWin},
    Entry{XKB_KEY_Menu, kVkApps},
    Entry{XKB_KEY_XF86Sleep, kVkSleep},
    Entry{XKB_KEY_Num_Lock, kVkNumLock},
    Entry{XKB_KEY_Scroll_Lock, kVkScroll},
    Entry{XKB_KEY_XF86AudioMute, kVkVolumeMute},
    Entry{XKB_KEY_XF86AudioLowerVolume, kVkVolumeDown},
    Entry{XKB_KEY_XF86AudioRaiseVolume, kVkVolumeUp},
    Entry{XKB_KEY_XF86AudioNext, kVkMediaNext},
    Entry{XKB_KEY_XF86AudioPrev, kVkMediaPrev},
    Entry{XKB_KEY_XF86AudioStop, kVkMediaStop},
    Entry{XKB_KEY_XF86AudioPlay, kVkMediaPlayPause},
    Entry{XKB_KEY_XF86AudioPause, kVkMediaPlayPause},
    // The keypad: its symbols already say whether Num Lock is on.
    Entry{XKB_KEY_KP_Insert, kVkInsert},
    Entry{XKB_KEY_KP_End, kVkEnd},
    Entry{XKB_KEY_KP_Down, kVkDown},
    Entry{XKB_KEY_KP_Next, kVkNext},
    Entry{XKB_KEY_KP_Left, kVkLeft},
    Entry{XKB_KEY_KP_Begin, kVkClear},
    Entry{XKB_KEY_KP_Right, kVkRight},
    Entry{XKB_KEY_KP_Home, kVkHome},
    Entry{XKB_KEY_KP_Up, kVkUp},
    Entry{XKB_KEY_KP_Prior, kVkPrior},
    Entry{XKB_KEY_KP_Delete, kVkDelete},
    Entry{XKB_KEY_KP_Decimal, kVkDecimal},
    Entry{XKB_KEY_KP_Separator, kVkSeparator},
    Entry{XKB_KEY_KP_Multiply, kVkMultiply},
    Entry{XKB_KEY_KP_Add, kVkAdd},
    Entry{XKB_KEY_KP_Subtract, kVkSubtract},
    Entry{XKB_KEY_KP_Divide, kVkDivide},
    Entry{XKB_KEY_KP_Enter, kVkReturn},
    Entry{XKB_KEY_KP_Equal, kVkOemPlus},
    Entry{XKB_KEY_KP_Space, kVkSpace},
    Entry{XKB_KEY_KP_Tab, kVkTab},
    // Punctuation of the US layout, shifted or not.
    Entry{XKB_KEY_semicolon, kVkOem1},
    Entry{XKB_KEY_colon, kVkOem1},
    Entry{XKB_KEY_equal, kVkOemPlus},
    Entry{XKB_KEY_plus, kVkOemPlus},
    Entry{XKB_KEY_comma, kVkOemComma},
    Entry{XKB_KEY_less, kVkOemComma},
    Entry{XKB_KEY_minus, kVkOemMinus},
    Entry{XKB_KEY_underscore, kVkOemMinus},
    Entry{XKB_KEY_period, kVkOemPeriod},
    Entry{XKB_KEY_greater, kVkOemPeriod},
    Entry{XKB_KEY_slash, kVkOem2},
    Entry{XKB_KEY_question, kVkOem2},
    Entry{XKB_KEY_grave, kVkOem3},
    Entry{XKB_KEY_asciitilde, kVkOem3},
    Entry{XKB_KEY_bracketleft, kVkOem4},
    Entry{XKB_KEY_braceleft, kVkOem4},
    Entry{XKB_KEY_backslash, kVkOem5},
    Entry{XKB_KEY_bar, kVkOem5},
    Entry{XKB_KEY_bracketright, kVkOem6},
    Entry{XKB_KEY_braceright, kVkOem6},
    Entry{XKB_KEY_apostrophe, kVkOem7},
    Entry{XKB_KEY_quotedbl, kVkOem7},
};

// Keys by position (evdev codes + 8) for layouts whose symbols are not ASCII.
constexpr int kEvdevOffset = 8;
// Each row pairs the key code of its leftmost key with its letters in board order. The codes
// within a row must be consecutive, since a letter's index is its distance from the first code.
// The letters must be upper case, because the character is returned as the virtual-key code.
constexpr std::array kLetterRows{
    std::pair{16 + kEvdevOffset, "QWERTYUIOP"},
    std::pair{30 + kEvdevOffset, "ASDFGHJKL"},
    std::pair{44 + kEvdevOffset, "ZXCVBNM"},
};
// Punctuation sits at scattered codes, so it is listed key by key. kVkOem102 is produced only from
// here, when that key's symbol matched nothing in virtualKeyFor.
constexpr std::array kPositionTable{
    Entry{12 + kEvdevOffset, kVkOemMinus},  Entry{13 + kEvdevOffset, kVkOemPlus}, Entry{26 + kEvdevOffset, kVkOem4},
    Entry{27 + kEvdevOffset, kVkOem6},      Entry{39 + kEvdevOffset, kVkOem1},    Entry{40 + kEvdevOffset, kVkOem7},
    Entry{41 + kEvdevOffset, kVkOem3},      Entry{43 + kEvdevOffset, kVkOem5},    Entry{51 + kEvdevOffset, kVkOemComma},
    Entry{52 + kEvdevOffset, kVkOemPeriod}, Entry{53 + kEvdevOffset, kVkOem2},    Entry{86 + kEvdevOffset, kVkOem102},
};

// Names the key by where it sits on a US board, whatever symbol it carries. A Cyrillic letter on
// key code 24 gives 24 - 24 = 0, the first letter of the top row, 'Q'.
int keyAtPosition(std::uint32_t keycode) {
  for (const auto& [first, letters] : kLetterRows) {
    const std::string_view row(letters);
    // The lower bound is tested first, so the unsigned subtraction cannot wrap. Key code 40 misses
    // the top row (24..33) and lands in the second at 40 - 38 = 2, 'D'.
    if (keycode >= static_cast<std::uint32_t>(first) && keycode < first + row.size()) return row[keycode - first];
  }
  // Digits 1..9, 0 on the top row.
  if (keycode >= 2 + kEvdevOffset && keycode <= 10 + kEvdevOffset)
    return '1' + static_cast<int>(keycode - 2 - kEvdevOffset);
  // Zero comes after 9 on the board but before 1 in ASCII; the formula above would turn key code
  // 19 into '1' + 9, a colon.
  if (keycode == 11 + kEvdevOffset) return '0';
  for (const Entry& e : kPositionTable) {
    if (e.first == keycode) return e.second;
  }
  return 0;
}

}  // namespace

// The symbol wins over the position: on a French layout key code 24 carries 'a' and gives 'A', not
// the 'Q' of its place.
int virtualKeyFor(std::uint32_t keysym, std::uint32_t keycode) {
  // Both letter cases give the same code, so Shift and Caps Lock do not change it: 'c' and 'C' are
  // both 'A' + 2 = 0x43.
  if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + static_cast<int>(keysym - XKB_KEY_a);
  if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return 'A' + static_cast<int>(keysym - XKB_KEY_A);
  if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return '0' + static_cast<int>(keysym - XKB_KEY_0);
  if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return kVkF1 + static_cast<int>(keysym - XKB_KEY_F1);
  if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) return kVkNumpad0 + static_cast<int>(keysym - XKB_KEY_KP_0);
  for (const Entry& e : kKeysymTable) {
    if (e.first == keysym) return e.second;
  }
  // Also reached by shifted digits on a US layout: the exclamation mark is in no table, but its
  // key code 10 gives '1'.
  return keyAtPosition(keycode);
}

// Wider than modifierOfKeysym: the logo keys and level shifts count here but have no bit there.
// Caps Lock and Num Lock are not counted.
bool isModifierKeysym(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch:
      return true;
    default:
      return false;
  }
}

// ISO_Level3_Shift yields 0 although virtualKeyFor reports it as kVkMenu, so AltGr does not stand
// for kModAlt here.
std::uint32_t modifierOfKeysym(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return kModShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return kModCtrl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return kModAlt;
    default:
      return 0;
  }
}

// X reports the state as it was just before the event, so pressing Shift does not yet show its own
// bit; modifierOfKeysym gives the bit for that key.
std::uint32_t modifiersFromState(std::uint32_t state) {
  // Other bits, such as Caps Lock (2), are ignored: a state of 6 gives only kModCtrl.
  constexpr std::uint32_t kShiftMask = 1;
  constexpr std::uint32_t kControlMask = 4;
  constexpr std::uint32_t kMod1Mask = 8;
  std::uint32_t mods = 0;
  if (state & kShiftMask) mods |= kModShift;
  if (state & kControlMask) mods |= kModCtrl;
  if (state & kMod1Mask) mods |= kModAlt;
  return mods;
}

// Works byte by byte yet keeps UTF-8 sequences whole, since each byte of a multi-byte character is
// 0x80 or above and passes the test.
std::string typedText(const std::string& utf8, std::uint32_t mods) {
  std::string text;
  if (mods & kModCtrl) return text;
  for (char ch : utf8) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the comparison with
    // 0x20, losing non-ASCII text.
    const auto c = static_cast<unsigned char>(ch);
    // Drops what Enter, Tab, Backspace, Escape and Delete produce; the space, 0x20, is the lowest
    // byte kept.
    if (c >= 0x20 && c != 0x7f) text.push_back(ch);
  }
  return text;
}

}  // namespace dlr::host::x11

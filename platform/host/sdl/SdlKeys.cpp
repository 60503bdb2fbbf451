/*
 * Turns SDL's key code, scan code and modifier state into a single virtual-key number, and the
 * modifier state into the host's bits. virtualKeyFor tries the key code first: letter, digit and
 * function key ranges by arithmetic, then keypadKey, then kKeyTable. When none of these match, it
 * asks about the scan code, again by ranges and then by kScancodeTable. The first match wins, so
 * the order of the steps decides whenever two could answer. The tables are constant and nothing is
 * remembered between calls.
 */
#include "host/sdl/SdlKeys.h"

#include "host/Host.h"

#include <array>
#include <utility>

namespace dlr::host::sdl {
namespace {

// Virtual-key codes of the system interface, by value.
enum Vk : int {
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
  // Base for the keypad digits: keypadKey adds the digit to it, so 0x60 to 0x69 are in use
  // although just the first has a name.
  kVkNumpad0 = 0x60,
  kVkMultiply = 0x6A,
  kVkAdd = 0x6B,
  kVkSeparator = 0x6C,
  kVkSubtract = 0x6D,
  kVkDecimal = 0x6E,
  kVkDivide = 0x6F,
  // Base for F1 to F12, which end at 0x7B, directly before kVkF13.
  kVkF1 = 0x70,
  kVkF13 = 0x7C,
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

using Entry = std::pair<SDL_Keycode, int>;

// Keys that are not letters, digits, function keys or keypad keys.
constexpr std::array kKeyTable{
    Entry{SDLK_BACKSPACE, kVkBack},     Entry{SDLK_TAB, kVkTab},
    Entry{SDLK_CLEAR, kVkClear},        Entry{SDLK_RETURN, kVkReturn},
    Entry{SDLK_RETURN2, kVkReturn},     Entry{SDLK_LSHIFT, kVkShift},
    Entry{SDLK_RSHIFT, kVkShift},       Entry{SDLK_LCTRL, kVkControl},
    Entry{SDLK_RCTRL, kVkControl},      Entry{SDLK_LALT, kVkMenu},
    Entry{SDLK_RALT, kVkMenu},          Entry{SDLK_PAUSE, kVkPause},
    Entry{SDLK_CAPSLOCK, kVkCapital},   Entry{SDLK_ESCAPE, kVkEscape},
    Entry{SDLK_SPACE, kVkSpace},        Entry{SDLK_PAGEUP, kVkPrior},
    Entry{SDLK_PAGEDOWN, kVkNext},      Entry{SDLK_END, kVkEnd},
    Entry{SDLK_HOME, kVkHome},          Entry{SDLK_LEFT, kVkLeft},
    Entry{SDLK_UP, kVkUp},              Entry{SDLK_RIGHT, kVkRight},
    Entry{SDLK_DOWN, kVkDown},          Entry{SDLK_SELECT, kVkSelect},
    Entry{SDLK_EXECUTE, kVkExecute},    Entry{SDLK_PRINTSCREEN, kVkSnapshot},
    Entry{SDLK_INSERT, kVkInsert},      Entry{SDLK_DELETE, kVkDelete},
    Entry{SDLK_HELP, kVkHelp},          Entry{SDLK_LGUI, kVkLWin},
    Entry{SDLK_RGUI, kVkRWin},          Entry{SDLK_APPLICATION, kVkApps},
    Entry{SDLK_MENU, kVkApps},          Entry{SDLK_SLEEP, kVkSleep},
    Entry{SDLK_NUMLOCKCLEAR, kVkNumLock}, Entry{SDLK_SCROLLLOCK, kVkScroll},
    Entry{SDLK_MUTE, kVkVolumeMute},    Entry{SDLK_AUDIOMUTE, kVkVolumeMute},
    Entry{SDLK_VOLUMEDOWN, kVkVolumeDown}, Entry{SDLK_VOLUMEUP, kVkVolumeUp},
    Entry{SDLK_AUDIONEXT, kVkMediaNext}, Entry{SDLK_AUDIOPREV, kVkMediaPrev},
    Entry{SDLK_AUDIOSTOP, kVkMediaStop}, Entry{SDLK_AUDIOPLAY, kVkMediaPlayPause},
    Entry{SDLK_SEMICOLON, kVkOem1},     Entry{SDLK_COLON, kVkOem1},
    Entry{SDLK_EQUALS, kVkOemPlus},     Entry{SDLK_PLUS, kVkOemPlus},
    Entry{SDLK_COMMA, kVkOemComma},     Entry{SDLK_LESS, kVkOemComma},
    Entry{SDLK_MINUS, kVkOemMinus},     Entry{SDLK_UNDERSCORE, kVkOemMinus},
    Entry{SDLK_PERIOD, kVkOemPeriod},   Entry{SDLK_GREATER, kVkOemPeriod},
    Entry{SDLK_SLASH, kVkOem2},         Entry{SDLK_QUESTION, kVkOem2},
    Entry{SDLK_BACKQUOTE, kVkOem3},     Entry{SDLK_LEFTBRACKET, kVkOem4},
    Entry{SDLK_BACKSLASH, kVkOem5},     Entry{SDLK_RIGHTBRACKET, kVkOem6},
    Entry{SDLK_QUOTE, kVkOem7},         Entry{SDLK_QUOTEDBL, kVkOem7},
};

// Punctuation keys by position, for layouts whose key codes are not ASCII.
constexpr std::array kScancodeTable{
    std::pair{SDL_SCANCODE_SEMICOLON, kVkOem1},   std::pair{SDL_SCANCODE_EQUALS, kVkOemPlus},
    std::pair{SDL_SCANCODE_COMMA, kVkOemComma},   std::pair{SDL_SCANCODE_MINUS, kVkOemMinus},
    std::pair{SDL_SCANCODE_PERIOD, kVkOemPeriod}, std::pair{SDL_SCANCODE_SLASH, kVkOem2},
    std::pair{SDL_SCANCODE_GRAVE, kVkOem3},       std::pair{SDL_SCANCODE_LEFTBRACKET, kVkOem4},
    std::pair{SDL_SCANCODE_BACKSLASH, kVkOem5},   std::pair{SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
    std::pair{SDL_SCANCODE_APOSTROPHE, kVkOem7},  std::pair{SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
    std::pair{SDL_SCANCODE_NONUSHASH, kVkOem5},
};

// Keypad keys 1..9 and 0 (in SDL's order) as digits and, without Num Lock,
// as the cursor keys printed on them.
struct KeypadDigit {
  SDL_Keycode key;
  int digit;
  // What the key gives while Num Lock is off.
  int cursorVk;
};
// The digit is stored with each key because SDL numbers keypad 1 to 9 before 0, so subtracting
// SDLK_KP_0 would not yield it. The search goes by key, so the order of rows is free.
constexpr std::array kKeypadDigits{
    KeypadDigit{SDLK_KP_0, 0, kVkInsert}, KeypadDigit{SDLK_KP_1, 1, kVkEnd},
    KeypadDigit{SDLK_KP_2, 2, kVkDown},   KeypadDigit{SDLK_KP_3, 3, kVkNext},
    KeypadDigit{SDLK_KP_4, 4, kVkLeft},   KeypadDigit{SDLK_KP_5, 5, kVkClear},
    KeypadDigit{SDLK_KP_6, 6, kVkRight},  KeypadDigit{SDLK_KP_7, 7, kVkHome},
    KeypadDigit{SDLK_KP_8, 8, kVkUp},     KeypadDigit{SDLK_KP_9, 9, kVkPrior},
};

// Returns 0 for a key that is not on the keypad, which virtualKeyFor takes as a sign to go on
// searching.
int keypadKey(SDL_Keycode key, bool numLock) {
  for (const KeypadDigit& k : kKeypadDigits) {
    // SDLK_KP_7 gives 0x60 + 7 = 0x67 with Num Lock on and kVkHome (0x24) with it off.
    if (k.key == key) return numLock ? kVkNumpad0 + k.digit : k.cursorVk;
  }
  switch (key) {
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
      return numLock ? kVkDecimal : kVkDelete;
    // From here down Num Lock makes no difference.
    case SDLK_KP_COMMA:
      return kVkSeparator;
    case SDLK_KP_MULTIPLY:
      return kVkMultiply;
    case SDLK_KP_PLUS:
      return kVkAdd;
    case SDLK_KP_MINUS:
      return kVkSubtract;
    case SDLK_KP_DIVIDE:
      return kVkDivide;
    // The same code as the main Return key, so the result alone does not tell the two apart.
    case SDLK_KP_ENTER:
      return kVkReturn;
    case SDLK_KP_EQUALS:
      return kVkOemPlus;
    default:
      return 0;
  }
}

}  // namespace

int virtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t sdlMods) {
  // SDL's letter codes are lowercase ASCII while virtual keys use the capitals: SDLK_c is two past
  // SDLK_a and gives 'C', whatever Shift is doing.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  // Two ranges are needed because SDL's codes for F12 and F13 are not adjacent, though the virtual
  // keys are. F5 gives 0x70 + 4 = 0x74.
  if (key >= SDLK_F1 && key <= SDLK_F12) return kVkF1 + (key - SDLK_F1);
  if (key >= SDLK_F13 && key <= SDLK_F24) return kVkF13 + (key - SDLK_F13);
  // Num Lock is read from the modifier state passed in, not from the live keyboard, so the answer
  // fits the moment that state describes.
  if (int vk = keypadKey(key, (sdlMods & KMOD_NUM) != 0); vk != 0) return vk;
  for (const Entry& e : kKeyTable) {
    if (e.first == key) return e.second;
  }
  // Reached only when the key code matched nothing above. The position then counts as on a US
  // board: a Cyrillic letter typed at SDL_SCANCODE_A gives 'A'.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // Scan codes run 1 to 9 and then 0, unlike ASCII, so 0 has its own test below. SDLK_AMPERSAND at
  // SDL_SCANCODE_1, for instance, is in no key table and gives '1' here.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const auto& [code, vk] : kScancodeTable) {
    if (code == scancode) return vk;
  }
  return 0;
}

// Each KMOD mask covers the left and the right key, so either one or both set the same single bit.
// Other state is dropped: left Shift with Num Lock on gives just kModShift.
std::uint32_t modifiersFor(std::uint16_t sdlMods) {
  std::uint32_t mods = 0;
  if (sdlMods & KMOD_SHIFT) mods |= kModShift;
  if (sdlMods & KMOD_CTRL) mods |= kModCtrl;
  if (sdlMods & KMOD_ALT) mods |= kModAlt;
  return mods;
}

}  // namespace dlr::host::sdl

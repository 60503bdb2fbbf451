/*
 * Turns keycodes into keysyms, virtual keys and text from two server tables: the key symbols, and
 * the modifier mapping condensed into modifiers_. A press goes through release, whose keysymOf
 * reads four columns of the key and lets pick choose one; press then adds the text. A mapping
 * notification renews the tables, so later keys follow the new layout.
 */
#include "CoreKeyboard.h"

#include "X11Keys.h"

#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace dlr::host::x11 {
namespace {

constexpr std::uint16_t kShift = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kLock = XCB_MOD_MASK_LOCK;

bool isKeypad(std::uint32_t keysym) { return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal; }

std::uint32_t lower(std::uint32_t keysym) { return xkb_keysym_to_lower(keysym); }
std::uint32_t upper(std::uint32_t keysym) { return xkb_keysym_to_upper(keysym); }

}  // namespace

CoreKeyboard::CoreKeyboard(xcb_connection_t* c) : c_(c), symbols_(xcb_key_symbols_alloc(c)) { readModifiers(); }

CoreKeyboard::~CoreKeyboard() {
  if (symbols_) xcb_key_symbols_free(symbols_);
}

void CoreKeyboard::readModifiers() {
  modifiers_ = Modifiers{};
  xcb_get_modifier_mapping_reply_t* reply = xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr);
  // Without a reply the defaults set above stay: no group switch, no Num Lock, and a Lock bit that
  // changes nothing.
  if (!reply || !symbols_) {
    std::free(reply);
    return;
  }
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  const int perModifier = reply->keycodes_per_modifier;
  const int count = xcb_get_modifier_mapping_keycodes_length(reply);
  for (int modifier = 0; modifier < 8; ++modifier) {
    // The keycodes lie in eight runs of perModifier entries: with 2 per modifier, Lock (modifier
    // 1) owns entries 2 and 3. A zero entry is an unused slot.
    for (int k = 0; k < perModifier && modifier * perModifier + k < count; ++k) {
      const xcb_keycode_t code = codes[modifier * perModifier + k];
      if (code == 0) continue;
      for (int col = 0; col < 4; ++col) {
        const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols_, code, col);
        // The modifier's index is its bit in an event's state, so Num_Lock found under modifier 4
        // gives 0x10.
        const auto bit = static_cast<std::uint16_t>(1u << modifier);
        if (sym == XKB_KEY_Mode_switch) modifiers_.modeSwitch |= bit;
        if (sym == XKB_KEY_Num_Lock) modifiers_.numLock |= bit;
        if (modifier == 1 && sym == XKB_KEY_Caps_Lock) modifiers_.lockIsCaps = true;
        if (modifier == 1 && sym == XKB_KEY_Shift_Lock) modifiers_.lockIsShift = true;
      }
    }
  }
  std::free(reply);
}

void CoreKeyboard::mappingChanged(xcb_mapping_notify_event_t& e) {
  if (!symbols_) return;
  // This comes before readModifiers, which looks up the modifier keys' symbols in symbols_.
  if (e.request == XCB_MAPPING_KEYBOARD) xcb_refresh_keyboard_mapping(symbols_, &e);
  readModifiers();  // the keys of the modifiers may have changed either way
}

std::uint32_t CoreKeyboard::pick(const std::uint32_t keysyms[4], std::uint16_t state, const Modifiers& m) {
  // The group: the second pair when Mode_switch is down and it has a symbol.
  const std::uint32_t* pair = keysyms;
  if ((state & m.modeSwitch) && (keysyms[2] || keysyms[3])) pair = keysyms + 2;
  std::uint32_t first = pair[0];
  std::uint32_t second = pair[1];
  // A single alphabetic symbol stands for its lower and upper case.
  if (second == XKB_KEY_NoSymbol) {
    second = upper(first);
    first = lower(first);
  }
  const bool shift = (state & kShift) != 0;
  const bool lock = (state & kLock) != 0;
  // The second symbol is tested because keypad digits sit in the shifted column: for KP_Home and
  // KP_7, Num Lock gives KP_7, and Shift with it gives KP_Home.
  if ((state & m.numLock) && isKeypad(second)) {
    return (shift || (lock && m.lockIsShift)) ? first : second;
  }
  // Caps Lock alone keeps the first symbol and only uppercases it: a becomes A, but a key with 1
  // and ! still gives 1. Shift Lock selects the second symbol as Shift does.
  if (!shift && (!lock || !m.lockIsShift)) {
    return lock && m.lockIsCaps ? upper(first) : first;
  }
  return lock && m.lockIsCaps ? upper(second) : second;
}

std::uint32_t CoreKeyboard::keysymOf(std::uint8_t keycode, std::uint16_t state) const {
  if (!symbols_) return XKB_KEY_NoSymbol;
  // The library fills in a missing group or case as the protocol says;
  // pick() chooses among the four.
  std::uint32_t keysyms[4];
  for (int col = 0; col < 4; ++col) keysyms[col] = xcb_key_symbols_get_keysym(symbols_, keycode, col);
  return pick(keysyms, state, modifiers_);
}

KeyInput::Key CoreKeyboard::press(std::uint8_t keycode, std::uint16_t state, std::uint32_t mods) const {
  KeyInput::Key key = release(keycode, state);
  if (key.modifier || key.keysym == XKB_KEY_NoSymbol) return key;
  char buffer[16];
  const int n = xkb_keysym_to_utf8(key.keysym, buffer, sizeof buffer);
  // The length includes the terminating zero, so "a" returns 2 and one byte is kept. Zero (no
  // character) or a negative result (buffer too small) leaves the text empty.
  if (n > 1) key.text = typedText(std::string(buffer, static_cast<std::size_t>(n - 1)), mods);
  return key;
}

KeyInput::Key CoreKeyboard::release(std::uint8_t keycode, std::uint16_t state) const {
  KeyInput::Key key;
  key.keysym = keysymOf(keycode, state);
  key.vk = virtualKeyFor(key.keysym, keycode);
  key.modifier = isModifierKeysym(key.keysym);
  return key;
}

}  // namespace dlr::host::x11

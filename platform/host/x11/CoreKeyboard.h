// Keys through the core protocol's keyboard mapping, for servers without
// the keyboard extension (some proxies and remote desktops hide it): the
// keysym of each key and modifier state by the protocol's own rules (groups
// by Mode_switch, Shift, Caps and Shift Lock, Num Lock on the keypad), the
// same virtual keys and text as the keymap path. No compose sequences, and
// a switch of layouts is seen only as a new mapping.
#pragma once

#include "KeyInput.h"

#include <xcb/xcb.h>

#include <cstdint>

struct _XCBKeySymbols;

namespace dlr::host::x11 {

class CoreKeyboard {
 public:
  // Reads the keyboard and modifier mappings (two round trips).
  explicit CoreKeyboard(xcb_connection_t* c);
  ~CoreKeyboard();
  CoreKeyboard(const CoreKeyboard&) = delete;
  CoreKeyboard& operator=(const CoreKeyboard&) = delete;

  // state is the core state mask of the key's event; mods ours of it.
  KeyInput::Key press(std::uint8_t keycode, std::uint16_t state, std::uint32_t mods) const;
  KeyInput::Key release(std::uint8_t keycode, std::uint16_t state) const;
  // A MappingNotify: the maps are read again.
  void mappingChanged(xcb_mapping_notify_event_t& e);

  // The keysym the protocol's rules pick from a key's list (up to four:
  // group 1 and 2, unshifted and shifted).
  struct Modifiers {
    std::uint16_t modeSwitch = 0;  // state bits that select group 2
    std::uint16_t numLock = 0;
    bool lockIsCaps = false;   // Lock means Caps Lock
    bool lockIsShift = false;  // Lock means Shift Lock
  };
  static std::uint32_t pick(const std::uint32_t keysyms[4], std::uint16_t state, const Modifiers& m);

 private:
  void readModifiers();
  std::uint32_t keysymOf(std::uint8_t keycode, std::uint16_t state) const;

  xcb_connection_t* c_;
  _XCBKeySymbols* symbols_ = nullptr;
  Modifiers modifiers_;
};

}  // namespace dlr::host::x11

// One keyboard's keys to virtual keys and typed text: the keymap's state
// (group, levels, locks) and the compose sequences of the user's locale,
// both from xkbcommon. Needs no X connection, so it is tested on keymaps
// made from names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace dlr::host::x11 {

class KeyInput {
 public:
  // Takes a reference of keymap and state. composeTable is asked once, at
  // the first key that could start a sequence (loading the locale's table
  // costs time that start-up need not pay); it may return null.
  KeyInput(xkb_keymap* keymap, xkb_state* state, std::function<xkb_compose_table*()> composeTable);
  ~KeyInput();
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  struct Key {
    int vk = 0;  // 0: the key has no virtual key
    std::uint32_t keysym = 0;
    bool modifier = false;  // Shift, Ctrl, Alt and the like
    std::string text;       // typed text, empty when none
  };
  // A key going down; mods (kModShift...) are those of the event.
  Key press(std::uint32_t keycode, std::uint32_t mods);
  // A key going up: its virtual key, no text.
  Key release(std::uint32_t keycode) const;

  // The server's word on the modifier and group state.
  void setState(std::uint32_t depressedMods, std::uint32_t latchedMods, std::uint32_t lockedMods,
                std::int32_t baseGroup, std::int32_t latchedGroup, std::int32_t lockedGroup);
  // Without a server telling the state: follow the keys themselves.
  void trackKey(std::uint32_t keycode, bool down);
  // A new keymap (the desktop switched layouts): the state starts afresh.
  void replace(xkb_keymap* keymap, xkb_state* state);

 private:
  std::string composed(std::uint32_t keysym, std::uint32_t keycode);

  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::function<xkb_compose_table*()> loadCompose_;
  bool composeAsked_ = false;
  xkb_compose_state* compose_ = nullptr;
};

}  // namespace dlr::host::x11

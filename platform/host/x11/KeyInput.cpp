/*
 * Looks up each key in the current xkb state and, for presses, runs its keysym through the compose
 * state to get text. The caller keeps the xkb state current with setState or trackKey, and press
 * and release read it as it stands. The compose state lives across presses, so the order of press
 * calls matters.
 */
#include "KeyInput.h"

#include "X11Keys.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>

namespace dlr::host::x11 {

KeyInput::KeyInput(xkb_keymap* keymap, xkb_state* state, std::function<xkb_compose_table*()> composeTable)
    : keymap_(xkb_keymap_ref(keymap)), state_(xkb_state_ref(state)), loadCompose_(std::move(composeTable)) {}

KeyInput::~KeyInput() {
  if (compose_) xkb_compose_state_unref(compose_);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
}

void KeyInput::replace(xkb_keymap* keymap, xkb_state* state) {
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  keymap_ = xkb_keymap_ref(keymap);
  state_ = xkb_state_ref(state);
  // A half-typed sequence must not continue on the new layout. The compose table itself is kept.
  if (compose_) xkb_compose_state_reset(compose_);
}

KeyInput::Key KeyInput::press(std::uint32_t keycode, std::uint32_t mods) {
  Key key;
  key.keysym = xkb_state_key_get_one_sym(state_, keycode);
  key.vk = virtualKeyFor(key.keysym, keycode);
  key.modifier = isModifierKeysym(key.keysym);
  // Modifiers skip composed(), so Shift in the middle of a sequence leaves it untouched.
  if (!key.modifier) key.text = typedText(composed(key.keysym, keycode), mods);
  return key;
}

KeyInput::Key KeyInput::release(std::uint32_t keycode) const {
  Key key;
  key.keysym = xkb_state_key_get_one_sym(state_, keycode);
  key.vk = virtualKeyFor(key.keysym, keycode);
  key.modifier = isModifierKeysym(key.keysym);
  return key;
}

std::string KeyInput::composed(std::uint32_t keysym, std::uint32_t keycode) {
  auto plain = [&] {
    char buffer[64];
    const int n = xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer);
    // xkb returns the full length even when it had to cut the text, so 64 or more means a cut
    // result, which is dropped whole.
    return n > 0 && static_cast<std::size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<std::size_t>(n))
                                                                : std::string();
  };
  if (keysym == XKB_KEY_NoSymbol) return {};
  if (!composeAsked_) {
    // Set before asking, so a null table is not asked for again.
    composeAsked_ = true;
    if (xkb_compose_table* table = loadCompose_ ? loadCompose_() : nullptr) {
      compose_ = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
      // The compose state holds its own reference to the table.
      xkb_compose_table_unref(table);
    }
  }
  if (!compose_ || xkb_compose_state_feed(compose_, keysym) != XKB_COMPOSE_FEED_ACCEPTED) return plain();
  switch (xkb_compose_state_get_status(compose_)) {
    case XKB_COMPOSE_COMPOSING:
      // With a sequence dead acute, e: the first press ends here with no text, the second yields é
      // below.
      return {};
    case XKB_COMPOSE_COMPOSED: {
      char buffer[64];
      const int n = xkb_compose_state_get_utf8(compose_, buffer, sizeof buffer);
      xkb_compose_state_reset(compose_);
      return n > 0 && static_cast<std::size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<std::size_t>(n))
                                                                  : std::string();
    }
    case XKB_COMPOSE_CANCELLED:
      // The key that breaks a sequence is swallowed with it; the next one starts clean.
      xkb_compose_state_reset(compose_);
      return {};
    case XKB_COMPOSE_NOTHING:
    default:
      return plain();
  }
}

void KeyInput::setState(std::uint32_t depressedMods, std::uint32_t latchedMods, std::uint32_t lockedMods,
                        std::int32_t baseGroup, std::int32_t latchedGroup, std::int32_t lockedGroup) {
  xkb_state_update_mask(state_, depressedMods, latchedMods, lockedMods, static_cast<xkb_layout_index_t>(baseGroup),
                        static_cast<xkb_layout_index_t>(latchedGroup), static_cast<xkb_layout_index_t>(lockedGroup));
}

void KeyInput::trackKey(std::uint32_t keycode, bool down) {
  xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
}

}  // namespace dlr::host::x11

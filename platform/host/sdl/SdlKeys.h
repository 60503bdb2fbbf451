// Translation of SDL key codes and modifier states into the system
// interface's virtual-key codes and the host's modifier bits.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace dlr::host::sdl {

// The virtual-key code for a key, or 0 when the key has none. The key code
// decides; the scan code is the fallback for layouts whose letters and digits
// are not ASCII, so shortcuts keep working there. With Num Lock off the keypad
// keys are the cursor keys they are labelled with.
int virtualKeyFor(SDL_Keycode key, SDL_Scancode scancode, std::uint16_t sdlMods);

// kModShift / kModCtrl / kModAlt from an SDL modifier state.
std::uint32_t modifiersFor(std::uint16_t sdlMods);

}  // namespace dlr::host::sdl

// The core protocol's rules for which of a key's symbols a state types.
#include "CoreKeyboard.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace dlr::host::x11 {
namespace {

// Bits of the state field in X11 key events. Shift and Lock have fixed meanings as bits, but what
// Mod2 and Mod5 stand for depends on the server's mapping, so the test hands those two to pick()
// in Modifiers.
constexpr std::uint16_t kShift = 1;
constexpr std::uint16_t kLock = 2;
constexpr std::uint16_t kMod2 = 16;   // Num Lock here
constexpr std::uint16_t kMod5 = 128;  // Mode_switch here

struct PickCase {
  const char* name;
  // Two pairs of unshifted and shifted symbols; Mode_switch selects the second pair. Zero means no
  // symbol.
  std::uint32_t keysyms[4];
  std::uint16_t state;
  bool lockIsShift;
  std::uint32_t expected;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of PickCase.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class CoreKeyboardPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(CoreKeyboardPick, PicksTheProtocolsSymbol) {
  const PickCase& c = GetParam();
  CoreKeyboard::Modifiers m;
  m.modeSwitch = kMod5;
  m.numLock = kMod2;
  // Exactly one of the two Lock meanings is set in each case.
  m.lockIsCaps = !c.lockIsShift;
  m.lockIsShift = c.lockIsShift;
  EXPECT_EQ(CoreKeyboard::pick(c.keysyms, c.state, m), c.expected);
}

// Num Lock and Shift cancel out on the keypad: either alone would give KP_1, both give KP_End. A
// lone b still yields B when shifted, and an empty second pair falls back to the first.
INSTANTIATE_TEST_SUITE_P(
    States, CoreKeyboardPick,
    ::testing::Values(
        PickCase{"Plain", {XKB_KEY_a, XKB_KEY_A, 0, 0}, 0, false, XKB_KEY_a},
        PickCase{"Shift", {XKB_KEY_a, XKB_KEY_A, 0, 0}, kShift, false, XKB_KEY_A},
        PickCase{"CapsLock", {XKB_KEY_a, XKB_KEY_A, 0, 0}, kLock, false, XKB_KEY_A},
        PickCase{"CapsLockLeavesDigits", {XKB_KEY_2, XKB_KEY_at, 0, 0}, kLock, false, XKB_KEY_2},
        PickCase{"ShiftLockShiftsDigits", {XKB_KEY_2, XKB_KEY_at, 0, 0}, kLock, true, XKB_KEY_at},
        PickCase{"ShiftAndCapsLock", {XKB_KEY_a, XKB_KEY_A, 0, 0}, kShift | kLock, false, XKB_KEY_A},
        PickCase{"KeypadWithoutNumLock", {XKB_KEY_KP_End, XKB_KEY_KP_1, 0, 0}, 0, false, XKB_KEY_KP_End},
        PickCase{"KeypadWithNumLock", {XKB_KEY_KP_End, XKB_KEY_KP_1, 0, 0}, kMod2, false, XKB_KEY_KP_1},
        PickCase{"KeypadNumLockAndShift", {XKB_KEY_KP_End, XKB_KEY_KP_1, 0, 0}, kMod2 | kShift, false, XKB_KEY_KP_End},
        PickCase{"LoneLetterShifted", {XKB_KEY_b, 0, 0, 0}, kShift, false, XKB_KEY_B},
        PickCase{"ModeSwitch",
                 {XKB_KEY_a, XKB_KEY_A, XKB_KEY_Greek_alpha, XKB_KEY_Greek_ALPHA},
                 kMod5,
                 false,
                 XKB_KEY_Greek_alpha},
        PickCase{"ModeSwitchShifted",
                 {XKB_KEY_a, XKB_KEY_A, XKB_KEY_Greek_alpha, XKB_KEY_Greek_ALPHA},
                 kMod5 | kShift,
                 false,
                 XKB_KEY_Greek_ALPHA},
        PickCase{"ModeSwitchWithoutSecondGroup", {XKB_KEY_a, XKB_KEY_A, 0, 0}, kMod5, false, XKB_KEY_a}));

}  // namespace
}  // namespace dlr::host::x11

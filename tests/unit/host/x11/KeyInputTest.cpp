// Keys to virtual keys and typed text on real keymaps (made from their names,
// as the desktop's layouts are): the key's symbol decides, its position is the
// fallback where the layout's letters are not Latin; dead keys and compose
// sequences type their character through the compose tables.
#include "KeyInput.h"

#include "dlr/host/Host.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <string>
#include <vector>

namespace dlr::host::x11 {
namespace {

// X key codes of a pc105 keyboard (evdev + 8).
constexpr std::uint32_t kEsc = 9, kDigit1 = 10, kMinus = 20, kEqual = 21, kBackSpace = 22, kQ = 24, kY = 29, kE = 26,
                        kReturn = 36, kA = 38, kSemicolon = 47, kShiftL = 50, kCtrlL = 37, kZ = 52, kComma = 59,
                        kSpace = 65, kF1 = 67, kNumLock = 77, kKp7 = 79, kKpDecimal = 91, kRightAlt = 108, kO = 32,
                        kC = 54, kLeft = 113;

struct Keyboard {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  std::unique_ptr<KeyInput> input;

  Keyboard(const char* layout, const char* options, const char* composeText) {
    xkb_rule_names names{"evdev", "pc105", layout, "", options};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return;
    xkb_state* state = xkb_state_new(keymap);
    xkb_context* ctx = context;
    std::string text = composeText ? composeText : "";
    input = std::make_unique<KeyInput>(keymap, state, [ctx, text]() -> xkb_compose_table* {
      if (text.empty()) return nullptr;
      return xkb_compose_table_new_from_buffer(ctx, text.data(), text.size(), "C", XKB_COMPOSE_FORMAT_TEXT_V1,
                                               XKB_COMPOSE_COMPILE_NO_FLAGS);
    });
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
  }
  ~Keyboard() {
    input.reset();
    xkb_context_unref(context);
  }

  // Presses the held keys, then the key, and lets all go again.
  KeyInput::Key press(std::uint32_t code, const std::vector<std::uint32_t>& held, std::uint32_t mods) {
    for (std::uint32_t h : held) input->trackKey(h, true);
    KeyInput::Key key = input->press(code, mods);
    input->trackKey(code, true);
    input->trackKey(code, false);
    for (std::uint32_t h : held) input->trackKey(h, false);
    return key;
  }
  void tap(std::uint32_t code) {
    input->trackKey(code, true);
    input->trackKey(code, false);
  }
};

struct KeyCase {
  const char* name;
  const char* layout;
  std::uint32_t code;
  std::vector<std::uint32_t> held;  // keys held down for the state
  std::uint32_t mods;               // the event's modifiers (decide text)
  int vk;
  const char* text;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesTheVirtualKeyAndText) {
  const KeyCase& c = GetParam();
  Keyboard keyboard(c.layout, "", nullptr);
  ASSERT_TRUE(keyboard.input) << "no keymap for layout " << c.layout << " (package xkb-data)";
  const KeyInput::Key key = keyboard.press(c.code, c.held, c.mods);
  EXPECT_EQ(key.vk, c.vk);
  EXPECT_EQ(key.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeyTable,
    ::testing::Values(KeyCase{"Letter", "us", kA, {}, 0, 'A', "a"},
                      KeyCase{"ShiftedLetter", "us", kA, {kShiftL}, kModShift, 'A', "A"},
                      KeyCase{"CtrlLetterTypesNothing", "us", kA, {kCtrlL}, kModCtrl, 'A', ""},
                      KeyCase{"AltSpaceIsReportedForTheSystemToDrop", "us", kSpace, {}, kModAlt, 0x20, " "},
                      KeyCase{"Space", "us", kSpace, {}, 0, 0x20, " "},
                      KeyCase{"Digit", "us", kDigit1, {}, 0, '1', "1"},
                      KeyCase{"ShiftedDigitStaysDigitKey", "us", kDigit1, {kShiftL}, kModShift, '1', "!"},
                      KeyCase{"ReturnIsNoText", "us", kReturn, {}, 0, 0x0D, ""},
                      KeyCase{"BackSpace", "us", kBackSpace, {}, 0, 0x08, ""},
                      KeyCase{"Escape", "us", kEsc, {}, 0, 0x1B, ""}, KeyCase{"F1", "us", kF1, {}, 0, 0x70, ""},
                      KeyCase{"Left", "us", kLeft, {}, 0, 0x25, ""}, KeyCase{"Minus", "us", kMinus, {}, 0, 0xBD, "-"},
                      KeyCase{"Semicolon", "us", kSemicolon, {}, 0, 0xBA, ";"},
                      KeyCase{"ShiftedComma", "us", kComma, {kShiftL}, kModShift, 0xBC, "<"},
                      KeyCase{"KeypadWithoutNumLockIsHome", "us", kKp7, {}, 0, 0x24, ""},
                      KeyCase{"KeypadDecimalWithoutNumLockIsDelete", "us", kKpDecimal, {}, 0, 0x2E, ""},
                      KeyCase{"LeftShiftItself", "us", kShiftL, {}, 0, 0x10, ""},
                      // German: Y and Z change places; the symbol decides, not the position.
                      KeyCase{"GermanZ", "de", kY, {}, 0, 'Z', "z"}, KeyCase{"GermanY", "de", kZ, {}, 0, 'Y', "y"},
                      KeyCase{"GermanSharpSByPosition", "de", kMinus, {}, 0, 0xBD, "\xC3\x9F"},
                      KeyCase{"GermanAltGrTypesItsSymbol", "de", kQ, {kRightAlt}, 0, 'Q', "@"},
                      // Russian: Cyrillic letters give the Latin key of their position.
                      KeyCase{"RussianLetterByPosition", "ru", kA, {}, 0, 'A', "\xD1\x84"},
                      KeyCase{"RussianShiftedLetter", "ru", kQ, {kShiftL}, kModShift, 'Q', "\xD0\x99"},
                      KeyCase{"RussianCtrlShortcutKeepsItsKey", "ru", kC, {kCtrlL}, kModCtrl, 'C', ""}));

TEST(KeyInput, NumLockTurnsTheKeypadIntoDigits) {
  Keyboard keyboard("us", "", nullptr);
  ASSERT_TRUE(keyboard.input);
  keyboard.tap(kNumLock);  // locks
  KeyInput::Key key = keyboard.press(kKp7, {}, 0);
  EXPECT_EQ(key.vk, 0x67);
  EXPECT_EQ(key.text, "7");
  keyboard.tap(kNumLock);  // unlocks
  EXPECT_EQ(keyboard.press(kKp7, {}, 0).vk, 0x24);
}

constexpr const char* kCompose =
    "<dead_acute> <e> : \"\xC3\xA9\" eacute\n"
    "<Multi_key> <o> <c> : \"\xC2\xA9\" copyright\n";

// A dead key types nothing itself; the next key types the composed letter,
// and a key that does not compose with it cancels the sequence.
TEST(KeyInput, DeadKeyComposesWithTheNextKey) {
  Keyboard keyboard("de", "", kCompose);
  ASSERT_TRUE(keyboard.input);
  const KeyInput::Key dead = keyboard.press(kEqual, {}, 0);  // dead_acute on German keyboards
  EXPECT_EQ(dead.vk, 0xBB);
  EXPECT_EQ(dead.text, "");
  EXPECT_EQ(keyboard.press(kE, {}, 0).text, "\xC3\xA9");
  EXPECT_EQ(keyboard.press(kE, {}, 0).text, "e");  // the sequence is over

  keyboard.press(kEqual, {}, 0);
  EXPECT_EQ(keyboard.press(kQ, {}, 0).text, "");  // no such sequence: nothing typed
  EXPECT_EQ(keyboard.press(kQ, {}, 0).text, "q");
}

TEST(KeyInput, ComposeKeySequenceTypesItsCharacter) {
  Keyboard keyboard("us", "compose:ralt", kCompose);
  ASSERT_TRUE(keyboard.input);
  EXPECT_EQ(keyboard.press(kRightAlt, {}, 0).text, "");
  EXPECT_EQ(keyboard.press(kO, {}, 0).text, "");
  EXPECT_EQ(keyboard.press(kC, {}, 0).text, "\xC2\xA9");
}

// Without a compose table (none for the locale) keys type their plain text
// and a dead key types nothing.
TEST(KeyInput, WithoutComposeTablePlainKeysStillType) {
  Keyboard keyboard("de", "", nullptr);
  ASSERT_TRUE(keyboard.input);
  EXPECT_EQ(keyboard.press(kEqual, {}, 0).text, "");
  EXPECT_EQ(keyboard.press(kE, {}, 0).text, "e");
}

// The server tells the state of each key's moment (modifier bits, group):
// it replaces what the keys alone would give.
TEST(KeyInput, ServerStateDecides) {
  Keyboard keyboard("us,ru", "", nullptr);
  ASSERT_TRUE(keyboard.input);
  keyboard.input->setState(1 /* Shift */, 0, 0, 0, 0, 0);
  EXPECT_EQ(keyboard.input->press(kA, kModShift).text, "A");
  keyboard.input->setState(0, 0, 0, 0, 0, 1);  // the second layout
  const KeyInput::Key key = keyboard.input->press(kA, 0);
  EXPECT_EQ(key.text, "\xD1\x84");
  EXPECT_EQ(key.vk, 'A');
}

}  // namespace
}  // namespace dlr::host::x11

// Pure rules of keyboard and pointer input.
#include <gtest/gtest.h>

#include "core/queue/InputRules.h"

using namespace dlr::user;

namespace {

// Tables of inputs with exact results pin down how virtual keys become message data and
// characters, and when two clicks count as a double click. Most failures print the key, or the
// time and point, to show which row broke.
TEST(InputRules, KeyMessageLParam) {
  struct Case {
    int vk;
    bool down;
    bool wasDown;
    bool alt;
    DWORD expected;
  } cases[] = {
      {'A', true, false, false, 0x00000001},      {'A', true, true, false, 0x40000001},
      {'A', false, true, false, 0xC0000001},      {'A', false, false, false, 0xC0000001},
      {'A', true, false, true, 0x20000001},       {VK_LEFT, true, false, false, 0x01000001},
      {VK_DELETE, false, true, true, 0xE1000001}, {VK_RETURN, true, false, false, 0x00000001},
  };
  // Bit 0 is the repeat count of 1, bit 24 an extended key, bit 29 Alt, bit 30 previously down and
  // bit 31 release. A release sets bit 30 even with wasDown false, hence 0xC0000001.
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<DWORD>(keyMessageLParam(c.vk, c.down, c.wasDown, c.alt)), c.expected) << c.vk;
  }
}

TEST(InputRules, ControlCharacters) {
  struct Case {
    int vk;
    bool ctrl;
    int expected;
  } cases[] = {
      {VK_BACK, false, 8},   {VK_BACK, true, 127},   {VK_TAB, false, 9}, {VK_TAB, true, 0}, {VK_RETURN, false, 13},
      {VK_RETURN, true, 10}, {VK_ESCAPE, false, 27}, {'A', true, 1},     {'Z', true, 26},   {'A', false, 0},
      {'5', true, 0},        {VK_SPACE, false, 0},   {VK_F1, false, 0},
  };
  // 0 means no control character; Ctrl with a letter gives its place in the alphabet, so 'Z' gives
  // 26.
  for (const Case& c : cases) EXPECT_EQ(controlCharacter(c.vk, c.ctrl, false), c.expected) << c.vk;
}

TEST(InputRules, SystemCharacters) {
  EXPECT_EQ(systemCharacter('F', false), 'f');
  EXPECT_EQ(systemCharacter('F', true), 'F');
  EXPECT_EQ(systemCharacter('7', false), '7');
  EXPECT_EQ(systemCharacter(VK_SPACE, false), ' ');
  EXPECT_EQ(systemCharacter(VK_F4, false), 0);
  EXPECT_EQ(systemCharacter(VK_MENU, false), 0);
}

TEST(InputRules, DoubleClickWindow) {
  const POINT first{100, 100};
  struct Case {
    std::int64_t time;
    POINT pt;
    bool expected;
  } cases[] = {
      {0, {100, 100}, true},    {500, {100, 100}, true}, {501, {100, 100}, false}, {100, {102, 98}, true},
      {100, {103, 100}, false}, {100, {100, 97}, false}, {-1, {100, 100}, false},
  };
  for (const Case& c : cases) {
    // Both limits are inclusive: 500 passes and 501 fails, and a width of 4 allows 2 pixels either
    // way, so x = 102 passes and 103 fails.
    EXPECT_EQ(isDoubleClick(1000, first, 1000 + c.time, c.pt, 500, 4, 4), c.expected)
        << c.time << " " << c.pt.x << "," << c.pt.y;
  }
}

}  // namespace

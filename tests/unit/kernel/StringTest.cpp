// String tables, the lstr calls and code page conversion.
#include "StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "KernelFixture.h"

namespace dlr::kernel {
namespace {

using test::KernelTest;

// Checks the string resource calls, the lstr functions, code page conversion and the last error
// against fixed expected results. The KernelTest cases go through the Windows-style calls on the
// shared fixture; the plain cases call the block reader and the lstr functions directly. Larger
// sets of inputs are tables run in a loop, with the input streamed into the message so that a
// failure names its row. The last-error case starts and stops the System itself, and leaves none
// running.
TEST_F(KernelTest, LoadStringFindsEachBlockInAnyLanguage) {
  struct Case {
    UINT id;
    const char* text;  // null: missing
  };
  // An id splits into block id / 16 + 1 and slot id % 16: 101 is block 7, slot 5.
  const Case cases[] = {
      {0, "zero"},
      {15, "fifteen"},
      {16, "sixteen"},             // blocks 1 and 2 (English)
      {101, "&About Dialora..."},  // block 7, Chinese only
      {18, "caf\xe9 \x80"},        // code page 1252, the euro sign at 0x80
      {1, nullptr},
      {17, nullptr},
      {100, nullptr},  // empty slots of present blocks
      {500, nullptr},
      {65535, nullptr},
      {0x10000, nullptr},  // no such block
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The filler makes sure that a terminator found later was written by the call.
    std::memset(buffer, 'x', sizeof buffer);
    int n = LoadStringA(nullptr, c.id, buffer, sizeof buffer);
    if (c.text) {
      // The result counts bytes without the NUL, so the row for id 18 gives 6.
      EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.id;
      EXPECT_STREQ(buffer, c.text) << c.id;
    } else {
      EXPECT_EQ(n, 0) << c.id;
      // A missing string still leaves an empty string in the buffer.
      EXPECT_EQ(buffer[0], '\0') << c.id;
    }
  }
  EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 101, nullptr, 10), 0);
}

TEST_F(KernelTest, LoadStringCutsToTheBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size includes the NUL: 4 leaves room for three characters, with the NUL at index 3.
  EXPECT_EQ(LoadStringA(nullptr, 15, buffer, 4), 3);
  EXPECT_STREQ(buffer, "fif");
  EXPECT_EQ(buffer[4], 'x') << "nothing written past the size given";
  EXPECT_EQ(LoadStringA(nullptr, 15, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  // The call before left a NUL here, so the mark is set again to show that size 0 writes nothing,
  // not even a terminator.
  buffer[0] = 'x';
  EXPECT_EQ(LoadStringA(nullptr, 15, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x99}), 15, buffer, 8), 0);
}

// A slot is a little-endian 16-bit count of UTF-16 units, then the units with no NUL, so a slot is
// reached by stepping over those before it. In the first block "ab" takes 6 bytes and the empty
// slot 2, which puts slot 2 at byte 8.
TEST(StringTable, BlocksAreReadWithinTheirBytes) {
  // Slot 0 "ab", slot 1 empty, slot 2 "c"; the block ends there.
  const std::vector<std::uint8_t> block{2, 0, 'a', 0, 'b', 0, 0, 0, 1, 0, 'c', 0};
  EXPECT_EQ(stringFromBlock(block, 0), u"ab");
  // An empty slot inside the block is a present, empty string, unlike the missing result for slot
  // 3.
  EXPECT_EQ(stringFromBlock(block, 16 + 1), u"") << "slot 1 of any block";
  EXPECT_EQ(stringFromBlock(block, 2), u"c");
  EXPECT_FALSE(stringFromBlock(block, 3)) << "past the end";
  // A length that runs past the end.
  const std::vector<std::uint8_t> cut{5, 0, 'a', 0};
  // The count asks for 5 units, 10 bytes, but only 2 bytes follow it.
  EXPECT_FALSE(stringFromBlock(cut, 0));
  const std::vector<std::uint8_t> odd{0, 0, 1};
  // Slot 0 uses two bytes, which leaves half a count for slot 1.
  EXPECT_FALSE(stringFromBlock(odd, 1));
  EXPECT_FALSE(stringFromBlock({}, 0));
  EXPECT_EQ(stringBlockOf(0), 1);
  EXPECT_EQ(stringBlockOf(15), 1);
  EXPECT_EQ(stringBlockOf(16), 2);
  EXPECT_EQ(stringBlockOf(101), 7);
}

TEST(LstrCalls, NullPointersFailQuietly) {
  char buffer[16] = "abc";
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA(buffer), 3);
  EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcpyA(buffer, nullptr), nullptr);
  // The failed copy must not have touched the destination; the append below builds on this text.
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(lstrcatA(nullptr, "x"), nullptr);
  EXPECT_EQ(lstrcatA(buffer, nullptr), nullptr);
  EXPECT_EQ(lstrcatA(buffer, "de"), buffer);
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(lstrcpyA(buffer, "xy"), buffer);
  EXPECT_STREQ(buffer, "xy");

  struct Copy {
    const char* src;
    int max;
    const char* result;
  };
  for (const Copy& c :
       {Copy{"hello", 3, "he"}, Copy{"hello", 6, "hello"}, Copy{"hello", 100, "hello"}, Copy{"hello", 1, ""}}) {
    // With a max of 100 the copy must end at the source's NUL: padding up to max, as strncpy does,
    // would overrun these 8 bytes.
    char out[8] = "zzzzzzz";
    EXPECT_EQ(lstrcpynA(out, c.src, c.max), out);
    EXPECT_STREQ(out, c.result) << c.max;
  }
  char untouched[4] = "abc";
  // A max of 0 has no room even for the NUL, so the text stays and the destination is still
  // returned.
  EXPECT_EQ(lstrcpynA(untouched, "xyz", 0), untouched);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(lstrcpynA(nullptr, "x", 4), nullptr);
  EXPECT_EQ(lstrcpynA(untouched, nullptr, 4), nullptr);
}

TEST(LstrCalls, ComparisonIsAWordSort) {
  struct Case {
    const char* a;
    const char* b;
    int cmp;   // lstrcmpA
    int cmpi;  // lstrcmpiA
  };
  // Case only breaks ties: "a" sorts before "B" although its byte is larger. A null sorts before
  // even the empty string, and two nulls are equal.
  const Case cases[] = {
      {"abc", "abc", 0, 0},     {"abc", "ABC", -1, 0},  // same letters: lower case first
      {"a", "B", -1, -1},                               // alphabet before case (not byte order)
      {"B", "a", 1, 1},         {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
      {"", "a", -1, -1},        {"1", "a", -1, -1},   // digits before letters
      {"_", "a", -1, -1},                             // punctuation before letters
      {"a_", "aA", -1, -1},     {"\xe9", "z", 1, 1},  // accented letters after the plain ones here
      {nullptr, nullptr, 0, 0}, {nullptr, "", -1, -1},  {"", nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lstrcmpA(c.a, c.b), c.cmp) << (c.a ? c.a : "(null)") << " " << (c.b ? c.b : "(null)");
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.cmpi) << (c.a ? c.a : "(null)") << " " << (c.b ? c.b : "(null)");
  }
}

TEST_F(KernelTest, CodePageConversionBothWays) {
  WCHAR wide[16];
  // The NUL counts when the length is -1.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "caf\xe9\x80", -1, nullptr, 0), 6);
  // The size query and the real call must agree: five characters and the NUL. ASSERT stops here on
  // failure because the next lines read the result.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "caf\xe9\x80", -1, wide, 16), 6);
  EXPECT_EQ(wide[3], 0x00E9);
  EXPECT_EQ(wide[4], 0x20AC);
  EXPECT_EQ(wide[5], 0);
  ASSERT_EQ(MultiByteToWideChar(1252, 0, "\x81\x9f", 2, wide, 16), 2);
  EXPECT_EQ(wide[0], 0x0081) << "an undefined byte passes through";
  EXPECT_EQ(wide[1], 0x0178);
  // Seven units do not fit in three, so the call fails instead of returning a shortened count.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 16), 0);
  EXPECT_EQ(MultiByteToWideChar(437, 0, "a", 1, wide, 16), 0) << "only the ANSI code page";

  // The last character before the NUL has no byte in code page 1252 and forces the default
  // character.
  const WCHAR text[] = {'N', 0x00E9, 0x20AC, 0x4E2D, 0};
  char narrow[16];
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 5);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, 16, nullptr, &usedDefault), 5);
  EXPECT_STREQ(narrow, "N\xe9\x80?");
  EXPECT_TRUE(usedDefault);
  // The flag is still TRUE from the call before, so this also shows that it is cleared when all
  // three characters convert.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, narrow, 16, "#", &usedDefault), 3);
  EXPECT_FALSE(usedDefault);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text + 3, 1, narrow, 16, "#", &usedDefault), 1);
  EXPECT_EQ(narrow[0], '#');
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, narrow, 16, nullptr, nullptr), 0);
}

TEST(LastError, BelongsToTheRunningSystem) {
  System::stop();
  SetLastError(5);
  EXPECT_EQ(GetLastError(), 0u) << "no system, no state";
  System::start(std::make_unique<host::HeadlessHost>());
  SetLastError(1234);
  EXPECT_EQ(GetLastError(), 1234u);
  // Starting over a running system replaces it, and the 1234 goes with the old one.
  System::start(std::make_unique<host::HeadlessHost>());
  EXPECT_EQ(GetLastError(), 0u) << "a new system starts clean";
  System::stop();
}

}  // namespace
}  // namespace dlr::kernel

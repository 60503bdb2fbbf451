// Where the target goes into a registered command, the bounds of appending
// to a fixed buffer, and the reason table of a failed open.
#include "hyperlink/LinkCommand.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/ShellErrorReasons.h"

using namespace dlr::hyperlink;

namespace {

TEST(LinkCommand, CutsTheCommandAtItsPlaceholder) {
  struct Case {
    const char* command;
    const char* kept;
    bool found;
  };
  const Case cases[] = {
      {"browser \"%1\"", "browser ", true},                    // quoted: cut at the opening quote
      {"browser %1", "browser ", true},                        // bare
      {"browser", "browser", false},                           // none: the whole command stays
      {"browser \"%1\" -new-window", "browser ", true},        // switches after it go
      {"browser -a %1 -b \"%1\"", "browser -a %1 -b ", true},  // the quoted one wins even when later
      {"\"C:\\Prog Files\\b.exe\" -osint -url \"%1\"", "\"C:\\Prog Files\\b.exe\" -osint -url ", true},
      {"b.exe %10", "b.exe ", true},  // "%1" is found inside "%10"
      {"b.exe \"%2\"", "b.exe \"%2\"", false},
      {"b.exe %", "b.exe %", false},  // a lone % at the end
      {"", "", false},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.command);
    EXPECT_EQ(CutAtPlaceholder(buffer), c.found) << c.command;
    EXPECT_STREQ(buffer, c.kept) << c.command;
  }
}

TEST(LinkCommand, PlaceholderSearchFindsTheFirstAndRefusesNull) {
  const char* command = "a %1 b %1";
  EXPECT_EQ(FindPlaceholder(command), command + 2);
  EXPECT_EQ(FindPlaceholder(nullptr), nullptr);
  EXPECT_EQ(MbsFind(nullptr, "x"), nullptr);
  EXPECT_EQ(MbsFind("x", nullptr), nullptr);
  const char* abc = "abc";
  EXPECT_EQ(MbsFind(abc, ""), abc);
  const char* text = "ab\xE9%1";  // a character of the upper half before it
  EXPECT_EQ(MbsFind(text, "%1"), text + 3);
  EXPECT_EQ(MbsFind("ab", "abc"), nullptr);  // a needle longer than what is left
}

TEST(LinkCommand, AppendFitsOnlyWithTheTerminatorInside) {
  char buffer[8] = "abc";                                        // 3 used, 4 bytes free for text, 1 for the zero
  EXPECT_TRUE(AppendFits(buffer, sizeof buffer, " ", "xyz"));    // "abc xyz" + zero = 8
  EXPECT_FALSE(AppendFits(buffer, sizeof buffer, " ", "wxyz"));  // one byte too many
  EXPECT_TRUE(AppendFits(buffer, sizeof buffer, "", ""));
  EXPECT_TRUE(AppendFits(buffer, sizeof buffer, nullptr, nullptr));
  EXPECT_FALSE(AppendFits(nullptr, 8, "a"));
  EXPECT_FALSE(AppendFits(buffer, 0, ""));
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_FALSE(AppendFits(unterminated, sizeof unterminated, ""));
}

TEST(LinkCommand, EveryShellErrorCodeHasItsReasonAndOthersNone) {
  for (const dlr::test::ShellErrorReason& c : dlr::test::kShellErrorReasons) {
    ASSERT_NE(OpenErrorReason(c.code), nullptr) << c.code;
    EXPECT_STREQ(OpenErrorReason(c.code), c.reason) << c.code;
  }
  for (int code : {1, 4, 6, 7, 9, 10, 12, 25, 33, 42, -1, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(OpenErrorReason(code), nullptr) << code;
  }
}

}  // namespace

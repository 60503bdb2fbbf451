// The list of variables a test executable sets for itself: plain entries
// give way to the caller's values, pinned ones do not; and in this very
// executable the fonts are the fixture's whatever the caller set (the test
// command also runs it with a FONTCONFIG_FILE of its own).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestEnvironmentList.h"

namespace dlr::test {
namespace {

std::string valueOf(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "<unset>";
}

TEST(TestEnvironment, PinnedEntriesWinAndPlainOnesGiveWayToTheCaller) {
  ::setenv("DLR_ENV_PLAIN", "caller", 1);
  ::setenv("DLR_ENV_PINNED", "caller", 1);
  ::unsetenv("DLR_ENV_NEW");
  ::unsetenv("DLR_ENV_EMPTY_NAME");
  applyTestEnvironment("DLR_ENV_PLAIN=list|!DLR_ENV_PINNED=list=with=signs|DLR_ENV_NEW=a|b|=nameless||!");
  EXPECT_EQ(valueOf("DLR_ENV_PLAIN"), "caller");
  EXPECT_EQ(valueOf("DLR_ENV_PINNED"), "list=with=signs");
  EXPECT_EQ(valueOf("DLR_ENV_NEW"), "a");
  // Entries without a name or a value sign change nothing.
  EXPECT_EQ(valueOf("b"), "<unset>");
  ::unsetenv("DLR_ENV_PLAIN");
  ::unsetenv("DLR_ENV_PINNED");
  ::unsetenv("DLR_ENV_NEW");
}

TEST(TestEnvironment, TheFontsAreTheFixturesWhateverTheCallerSet) {
  EXPECT_EQ(valueOf("FONTCONFIG_FILE"), DIALORA_TEST_FONTS);
}

}  // namespace
}  // namespace dlr::test

// Splitting a command line into argv and quoting an argument back.
#include <gtest/gtest.h>

#include "dlr/kernel/ProcessCommandLine.h"

namespace dlr::kernel {
namespace {

using Args = std::vector<std::string>;

TEST(ProcessCommandLine, SplitsByTheSystemsRules) {
  struct Case {
    const char* line;
    Args args;
  };
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"prog", {"prog"}},
      {"  prog   a\tb  ", {"prog", "a", "b"}},
      {R"(prog "a b" c)", {"prog", "a b", "c"}},
      {R"(prog a"b c"d)", {"prog", "ab cd"}},
      {R"(prog "")", {"prog", ""}},
      {R"(prog "" "")", {"prog", "", ""}},
      // Backslashes are literal unless a quote follows them.
      {R"(prog a\b c\\d e\)", {"prog", R"(a\b)", R"(c\\d)", R"(e\)"}},
      // 2n backslashes and a quote: n backslashes, the quote toggles.
      {R"(prog a\\"b c")", {"prog", R"(a\b c)"}},
      {R"(prog "a\\\\" b)", {"prog", R"(a\\)", "b"}},
      // 2n+1: n backslashes and a literal quote.
      {R"(prog a\"b)", {"prog", R"(a"b)"}},
      {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
      {R"(prog "a \"b\" c")", {"prog", R"(a "b" c)"}},
      // "" inside quotes is a literal quote and quoting goes on.
      {R"(prog "a""b c")", {"prog", R"(a"b c)"}},
      {R"(prog """")", {"prog", R"(")"}},
      // An unbalanced quote takes the rest.
      {R"(prog "a b  c)", {"prog", "a b  c"}},
      {R"(prog a "b\")", {"prog", "a", R"(b")"}},
      // The program: quotes group, backslashes stay.
      {R"("C:\Program Files\x.exe" y)", {R"(C:\Program Files\x.exe)", "y"}},
      {R"(C:\dir\\x\"y z)", {R"(C:\dir\\x\y z)"}},
      {R"(""x y)", {"x", "y"}},
      // Nothing of a shell.
      {"prog ; $(x) `y` | & > 'q r'", {"prog", ";", "$(x)", "`y`", "|", "&", ">", "'q", "r'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(ProcessCommandLine, QuotedArgumentsSplitBackUnchanged) {
  struct Case {
    const char* arg;
    const char* quoted;
  };
  const Case cases[] = {
      {"plain", "plain"},           {"", R"("")"},          {"a b", R"("a b")"},        {"a\tb", "\"a\tb\""},
      {R"(a"b)", R"("a\"b")"},      {R"(a\b)", R"(a\b)"},   {R"(a\"b)", R"("a\\\"b")"}, {R"(a b\)", R"("a b\\")"},
      {R"(a b\\)", R"("a b\\\\")"}, {R"(\")", R"("\\\"")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quoteArgument(c.arg), c.quoted) << c.arg;
    EXPECT_EQ(splitCommandLine(std::string("p ") + quoteArgument(c.arg)), (Args{"p", c.arg})) << c.arg;
    EXPECT_EQ(splitCommandLine(std::string("p ") + quoteArgument(c.arg, true)), (Args{"p", c.arg})) << c.arg;
  }
  EXPECT_EQ(quoteArgument("plain", true), R"("plain")");
}

}  // namespace
}  // namespace dlr::kernel

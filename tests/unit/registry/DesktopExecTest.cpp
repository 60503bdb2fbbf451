// A desktop entry's Exec line as the registered open command.
#include <gtest/gtest.h>

#include "DesktopExec.h"

namespace dlr::registry {
namespace {

TEST(DesktopExec, BecomesACommandWithAQuotedPlaceholder) {
  struct Case {
    const char* exec;
    const char* command;
  };
  const Case cases[] = {
      {"firefox %u", R"(firefox "%1")"},
      {"firefox %U", R"(firefox "%1")"},
      {"viewer %f", R"(viewer "%1")"},
      {"viewer --new %F --x", R"(viewer --new "%1" --x)"},
      {"browser", "browser"},
      {"  browser   -a  ", "browser -a"},
      // Codes with nothing to stand for go, and an argument made of them.
      {"app %i %c %k %u", R"(app "%1")"},
      {"app --name=%c %d %D %n %N %v %m %u", R"(app --name= "%1")"},
      {"app 100%% %u", R"(app 100% "%1")"},
      {"app --url=%u", R"(app "--url=%1")"},
      // Quoting of the entry undone, quoting of this system applied.
      {R"("/apps/My Browser/run" %u)", R"("/apps/My Browser/run" "%1")"},
      {R"(app "two words" %u)", R"(app "two words" "%1")"},
      {R"(app "say \"hi\"" %u)", R"(app "say \"hi\"" "%1")"},
      {R"(app "a\\b" "\$HOME" "\`x\`")", R"(app a\b $HOME `x`)"},
      {R"(app "" %u)", R"(app "" "%1")"},
      {R"(app "dir\\" %u)", R"(app dir\ "%1")"},
      {R"(app "my dir\\" %u)", R"(app "my dir\\" "%1")"},
      {R"(app 'single quoted' %u)", R"(app "single quoted" "%1")"},
      {R"(app a\ b %u)", R"(app "a b" "%1")"},
      {"app --x=\"%u\"", R"(app "--x=%1")"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> command = windowsCommandFromExec(c.exec);
    ASSERT_TRUE(command) << c.exec;
    EXPECT_EQ(*command, c.command) << c.exec;
  }
}

TEST(DesktopExec, RefusesLinesWithoutAProgram) {
  for (const char* exec : {"", "   ", R"("unbalanced %u)", "app 'open", R"("" %u)"}) {
    EXPECT_FALSE(windowsCommandFromExec(exec)) << exec;
  }
}

}  // namespace
}  // namespace dlr::registry

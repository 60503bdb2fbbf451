// Telling a URL from a path, the verb, and where a relative path points.
#include <gtest/gtest.h>

#include "ShellTarget.h"

namespace dlr::shell {
namespace {

// A scheme starts with a letter and ends at the first colon. A single letter is taken as a drive,
// so "c:file" is a path; a slash or a space before the colon rules a scheme out too.
TEST(ShellTarget, UrlsHaveASchemeOfTwoOrMoreCharacters) {
  struct Case {
    const char* target;
    bool url;
  };
  const Case cases[] = {
      {"http://example.invalid/", true},
      {"mailto:a@example.invalid", true},
      {"svn+ssh://host/x", true},
      {"x-scheme.v2-1:rest", true},
      {"C:\\dir\\file.htm", false},
      {"c:file", false},
      {"/docs/a:b", false},
      {"dir/a:b", false},
      {"1http://x", false},
      {":nothing", false},
      {"no colon", false},
      {"sp ace:x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(hasUrlScheme(c.target), c.url) << c.target;
}

// Null or empty text counts as open; otherwise the whole word has to match, whatever its case, so
// "open " with its space fails.
TEST(ShellTarget, OnlyTheOpenVerbIsKnown) {
  for (const char* verb : {static_cast<const char*>(nullptr), "", "open", "Open", "OPEN"}) {
    EXPECT_TRUE(isOpenVerb(verb)) << (verb ? verb : "(null)");
  }
  for (const char* verb : {"print", "edit", "opens", "ope", "runas", "open "}) EXPECT_FALSE(isOpenVerb(verb)) << verb;
}

// Backslashes turn into slashes and a drive letter is dropped, from the folder as well. An
// absolute file ignores the folder.
TEST(ShellTarget, RelativePathsAreTakenFromTheFolder) {
  struct Case {
    const char* file;
    const char* dir;
    const char* path;
  };
  const Case cases[] = {
      {"/abs/file", "/dir", "/abs/file"},     {"C:\\abs\\file.htm", "/dir", "/abs/file.htm"},
      {"sub\\file", "/dir", "/dir/sub/file"}, {"file", "/dir/", "/dir/file"},
      {"file", "C:\\dir", "/dir/file"},       {"file", "", "file"},
  };
  for (const Case& c : cases) EXPECT_EQ(hostPathOf(c.file, c.dir), c.path) << c.file << " in " << c.dir;
}

}  // namespace
}  // namespace dlr::shell

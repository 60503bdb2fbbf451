// Key paths of the registry view and the keys it holds.
#include <gtest/gtest.h>

#include "RegistryPath.h"

namespace dlr::registry {
namespace {

using Parts = std::vector<std::string>;

// An empty list names the root itself, while no value means a malformed path. One separator at the
// end is dropped, as in "a\", but an empty part at the start or between two separators is refused.
// A forward slash is an ordinary character.
TEST(RegistryPath, SplitsAtSeparatorsInLowerCase) {
  struct Case {
    const char* path;
    std::optional<Parts> parts;
  };
  const Case cases[] = {
      {nullptr, Parts{}},      {"", Parts{}},
      {".htm", Parts{".htm"}}, {"HTMLFile\\Shell\\Open\\Command", Parts{"htmlfile", "shell", "open", "command"}},
      {"a\\", Parts{"a"}},     {"a/b", Parts{"a/b"}},
      {"\\a", std::nullopt},   {"a\\\\b", std::nullopt},
      {"\\", std::nullopt},    {"a\\\\", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseKeyPath(c.path), c.parts) << (c.path ? c.path : "(null)");
}

TEST(RegistryPath, HoldsTheWebPageClassAndItsCommand) {
  // The mixed case matters: the name comes back as written when it is a value, but as a key it is
  // looked up in lower case, the form parseKeyPath gives. The paths below are already in that
  // form.
  const WebHandler handler{"Web-Browser.desktop", R"(browser "%1")"};
  struct Case {
    Root root;
    Parts path;
    bool exists;
    std::optional<std::string> value;
  };
  // Following the values leads from ".htm" to "Web-Browser.desktop" and from there through shell,
  // open and command to the command line. The keys between exist without a value, so existence and
  // value are checked apart.
  const Case cases[] = {
      {Root::ClassesRoot, {}, true, std::nullopt},
      {Root::CurrentUser, {}, true, std::nullopt},
      {Root::LocalMachine, {}, true, std::nullopt},
      {Root::ClassesRoot, {".htm"}, true, "Web-Browser.desktop"},
      {Root::ClassesRoot, {".html"}, true, "Web-Browser.desktop"},
      {Root::ClassesRoot, {".txt"}, false, std::nullopt},
      {Root::ClassesRoot, {".htm", "shell"}, false, std::nullopt},
      {Root::ClassesRoot, {"web-browser.desktop"}, true, std::nullopt},
      {Root::ClassesRoot, {"web-browser.desktop", "shell"}, true, std::nullopt},
      {Root::ClassesRoot, {"web-browser.desktop", "shell", "open"}, true, std::nullopt},
      {Root::ClassesRoot, {"web-browser.desktop", "shell", "open", "command"}, true, R"(browser "%1")"},
      {Root::ClassesRoot, {"web-browser.desktop", "shell", "open", "command", "x"}, false, std::nullopt},
      {Root::ClassesRoot, {"web-browser.desktop", "shell", "print"}, false, std::nullopt},
      {Root::ClassesRoot, {"web-browser.desktop", "open"}, false, std::nullopt},
      {Root::ClassesRoot, {"other.desktop", "shell", "open", "command"}, false, std::nullopt},
      {Root::CurrentUser, {".htm"}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    KeyContents got = lookupKey(c.root, c.path, &handler);
    EXPECT_EQ(got.exists, c.exists) << ::testing::PrintToString(c.path);
    EXPECT_EQ(got.defaultValue, c.value) << ::testing::PrintToString(c.path);
  }
  // Without a handler only the roots are left.
  EXPECT_TRUE(lookupKey(Root::ClassesRoot, {}, nullptr).exists);
  // Both keys were found above; they come from the handler and vanish with it.
  EXPECT_FALSE(lookupKey(Root::ClassesRoot, {".htm"}, nullptr).exists);
  EXPECT_FALSE(lookupKey(Root::ClassesRoot, {"web-browser.desktop"}, nullptr).exists);
}

}  // namespace
}  // namespace dlr::registry

/*
 * Checks how an application name is cut from a path: slash and backslash both end a directory, and
 * the last dot of the file name starts the extension.
 */
#include "ModuleName.h"

#include <gtest/gtest.h>

namespace {

TEST(AppNameFromModulePath, IsTheFileNameWithoutItsExtension) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/usr/bin/dialora", "dialora"},
      {"C:\\Apps\\Dialora.EXE", "Dialora"},
      {"/opt/dialora.d/bin/Dialora.exe", "Dialora"},  // a dot in a directory
      {"/opt/dialora.d/bin/dialora", "dialora"},
      {"archive.tar.gz", "archive.tar"},
      {"Dialora", "Dialora"},
      {"", ""},
      {"/usr/bin/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dlr::afx::appNameFromModulePath(c.path), c.name) << c.path;
}

}  // namespace

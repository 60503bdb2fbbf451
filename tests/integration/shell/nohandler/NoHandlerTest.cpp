// A desktop without any handler: the shell has nothing to open with and
// the registry view has no class for web pages.
#include <gtest/gtest.h>

#include <memory>

#include <windows.h>
#include "../XdgSandbox.h"
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"

namespace dlr::test {
namespace {

// Checks how the shell and the registry view answer when no application is there to open anything.
// The environment builds the sandbox once, before the first test, and removes it after the last.
// The fixture starts and stops the system around each test inside that span, so the system runs on
// the empty folders and not on those of the real desktop.
class EmptyDesktop : public ::testing::Environment {
 public:
  void SetUp() override { sandbox_ = std::make_unique<XdgSandbox>(); }
  void TearDown() override { sandbox_.reset(); }

 private:
  std::unique_ptr<XdgSandbox> sandbox_;
};

// Registered during static initialisation, so before the tests run; googletest takes ownership of
// the object and deletes it.
const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new EmptyDesktop);

class NoHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { System::start(std::make_unique<host::HeadlessHost>()); }
  void TearDown() override { System::stop(); }
};

TEST_F(NoHandlerTest, TheShellHasNoAssociation) {
  for (const char* target : {"http://example.invalid/", "https://example.invalid/", "mailto:a@example.invalid"}) {
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC)
        << target;
  }
}

TEST_F(NoHandlerTest, WebPagesHaveNoClass) {
  // The marker in the buffer shows that a failed query writes nothing to it.
  char value[MAX_PATH] = "untouched";
  LONG size = sizeof value;
  HKEY key = nullptr;
  for (const char* path : {".htm", ".html"}) {
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND) << path;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, path, value, &size), ERROR_FILE_NOT_FOUND) << path;
  }
  EXPECT_STREQ(value, "untouched");
  // The root itself is still there.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

}  // namespace
}  // namespace dlr::test

// Sets the variables a test executable needs before any test runs. CTest
// cannot carry several variables through test discovery, so each executable
// gets them compiled in (DIALORA_TEST_ENVIRONMENT, see TestEnvironmentList.h).
#include "support/TestEnvironmentList.h"

namespace {

struct TestEnvironment {
  TestEnvironment() { dlr::test::applyTestEnvironment(DIALORA_TEST_ENVIRONMENT); }
};

const TestEnvironment environment;

}  // namespace

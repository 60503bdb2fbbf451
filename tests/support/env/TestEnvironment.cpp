// Sets the variables a test executable needs before any test runs. CTest
// cannot carry several variables through test discovery, so each executable
// gets them compiled in (DIALORA_TEST_ENVIRONMENT: "NAME=value|NAME=value").
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    std::string all = DIALORA_TEST_ENVIRONMENT;
    std::size_t start = 0;
    while (start <= all.size()) {
      std::size_t end = all.find('|', start);
      if (end == std::string::npos) end = all.size();
      std::string item = all.substr(start, end - start);
      std::size_t eq = item.find('=');
      // A variable already set by the caller wins, so a run can override it.
      if (eq != std::string::npos && eq > 0) setenv(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str(), 0);
      start = end + 1;
    }
  }
};

const TestEnvironment environment;

}  // namespace

/*
 * Splits the list at each bar and hands the entries that have a name to setenv.
 */
#include "TestEnvironmentList.h"

#include <cstdlib>

namespace dlr::test {

void applyTestEnvironment(const std::string& list) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    start = end + 1;
    const bool pinned = !item.empty() && item.front() == '!';
    if (pinned) item.erase(0, 1);
    const std::size_t eq = item.find('=');
    // Skips an entry without a name, such as the empty one after a trailing bar.
    if (eq == std::string::npos || eq == 0) continue;
    ::setenv(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str(), pinned ? 1 : 0);
  }
}

}  // namespace dlr::test

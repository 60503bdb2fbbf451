/*
 * Classifies what a launch request names, by scheme and verb, and turns file names into host
 * paths.
 */
#include "ShellTarget.h"

#include "dlr/kernel/ModulePath.h"

namespace dlr::shell {

namespace {
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool hasUrlScheme(std::string_view target) {
  std::size_t colon = target.find(':');
  // A colon at index 0 or 1 is no scheme: "C:\x" stops here, while "ab:x" goes on to the character
  // check.
  if (colon == std::string_view::npos || colon < 2 || !isAlpha(target[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = target[i];
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool isOpenVerb(const char* verb) {
  if (!verb || !*verb) return true;
  std::string_view v(verb);
  if (v.size() != 4) return false;
  const char* open = "open";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = v[i];
    // Lowers ASCII letters only, so the result does not depend on the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != open[i]) return false;
  }
  return true;
}

std::string hostPathOf(std::string_view file, std::string_view directory) {
  std::string path = kernel::hostPathFromWindowsPath(file);
  // An absolute file wins over the directory, which is not even converted then.
  if (!path.empty() && path[0] == '/') return path;
  std::string dir = kernel::hostPathFromWindowsPath(directory);
  if (dir.empty()) return path;
  if (dir.back() != '/') dir += '/';
  return dir + path;
}

}  // namespace dlr::shell

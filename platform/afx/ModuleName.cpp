/*
 * Cuts a path to its bare name, directories first, so that a dot in a directory, as in "v1.2/app",
 * cuts nothing.
 */
#include "ModuleName.h"

namespace dlr::afx {

std::string appNameFromModulePath(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace dlr::afx

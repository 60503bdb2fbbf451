// The application's default name, from the path of its executable.
#pragma once

#include <string>
#include <string_view>

namespace dlr::afx {

// The file name without directories ('/' or '\\') and without its last
// extension: "/usr/bin/Dialora.exe" gives "Dialora".
std::string appNameFromModulePath(std::string_view path);

}  // namespace dlr::afx

// Paths of the system interface on the host: module names as programs
// write them ("C:\dir\file.dll", "file") and the Windows directory that
// this layer provides beside its executables.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dlr::kernel {

// Backslashes become '/', and a leading drive ("C:") is dropped.
std::string hostPathFromWindowsPath(std::string_view path);

// True when a module name is a bare file name, without any folder.
bool isPlainModuleName(std::string_view hostPath);

// A file name without an extension gets ".dll", as the loader does; a
// trailing dot means "no extension" and is removed.
std::string withDefaultExtension(std::string hostPath);

// The Windows directory: `override` (the DIALORA_WINDIR variable) when set
// and not empty, else "windows" beside the executable, else "windows" in the
// executable's parent folder (both in a build tree), else
// "share/dialora/windows" in that parent folder (where an installed
// <prefix>/bin/dialora finds it), whichever `isDirectory` accepts first; when
// none exists, the one beside the executable.
std::string findWindowsDirectory(std::string_view exePath, const char* override,
                                 const std::function<bool(const std::string&)>& isDirectory);

}  // namespace dlr::kernel

/*
 * Turns Windows-style module names into host paths and finds the folder that serves as the Windows
 * directory. A name goes through hostPathFromWindowsPath first, because the extension and
 * plain-name checks recognise only forward slashes. The functions work on strings alone; the one
 * question about the disk goes through the isDirectory callback.
 */
#include "dlr/kernel/ModulePath.h"

namespace dlr::kernel {

namespace {
std::string parentOf(std::string_view path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string join(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}
}  // namespace

std::string hostPathFromWindowsPath(std::string_view path) {
  // Only a letter followed by a colon counts as a drive: "C:\data\a.dll" becomes "/data/a.dll",
  // and "C:a.dll" becomes the plain name "a.dll".
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.remove_prefix(2);
  }
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool isPlainModuleName(std::string_view hostPath) { return hostPath.find('/') == std::string_view::npos; }

std::string withDefaultExtension(std::string hostPath) {
  auto slash = hostPath.find_last_of('/');
  std::string_view name = std::string_view(hostPath).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) return hostPath;
  // A trailing dot asks for no extension: "icons." becomes "icons", while "icons" becomes
  // "icons.dll". Dots in folder names do not count, so "v1.2/icons" still gets the ending.
  if (name.back() == '.') {
    hostPath.pop_back();
    return hostPath;
  }
  if (name.find('.') == std::string_view::npos) hostPath += ".dll";
  return hostPath;
}

std::string findWindowsDirectory(std::string_view exePath, const char* override,
                                 const std::function<bool(const std::string&)>& isDirectory) {
  // An override wins without a check that it exists. Trailing slashes go, but a lone "/" stays.
  if (override && *override) {
    std::string dir(override);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  // For "/opt/app/bin/prog" the candidates are "/opt/app/bin/windows", "/opt/app/windows" and
  // "/opt/app/share/dialora/windows", in that order. If none exists the first is returned, so the
  // result is never empty.
  const std::string exeDir = parentOf(exePath);
  const std::string beside = join(exeDir, "windows");
  if (isDirectory(beside)) return beside;
  const std::string above = join(parentOf(exeDir), "windows");
  if (isDirectory(above)) return above;
  const std::string installed = join(parentOf(exeDir), "share/dialora/windows");
  if (isDirectory(installed)) return installed;
  return beside;
}

}  // namespace dlr::kernel

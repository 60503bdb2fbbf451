// ShellExecuteA: the desktop's default handler opens the target through
// GIO, which hands it over as one argument; no shell is involved.
#include <gio/gio.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "ShellTarget.h"
#include "windows.h"

namespace {

// Any value above 32 means success; the value itself says nothing more.
constexpr std::uintptr_t kOpened = 42;

HINSTANCE result(std::uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The shell's code for a path that cannot be opened; nullopt when it exists.
std::optional<std::uintptr_t> checkPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return std::nullopt;
  switch (errno) {
    case EACCES:
      return SE_ERR_ACCESSDENIED;
    case ENOTDIR:
      return SE_ERR_PNF;
    case ENOENT:
      return isDirectory(parentOf(path)) ? SE_ERR_FNF : SE_ERR_PNF;
    case ENOMEM:
      return 0;
    default:
      return SE_ERR_FNF;
  }
}

std::uintptr_t codeOfError(const GError* error) {
  if (!error) return SE_ERR_ASSOCINCOMPLETE;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_NOT_SUPPORTED:
        return SE_ERR_NOASSOC;
      case G_IO_ERROR_NOT_FOUND:
        return SE_ERR_FNF;
      case G_IO_ERROR_PERMISSION_DENIED:
        return SE_ERR_ACCESSDENIED;
      case G_IO_ERROR_NO_SPACE:
      case G_IO_ERROR_TOO_MANY_OPEN_FILES:
        return 0;
      default:
        return SE_ERR_ASSOCINCOMPLETE;
    }
  }
  if (error->domain == G_SPAWN_ERROR) {
    switch (error->code) {
      case G_SPAWN_ERROR_ACCES:
      case G_SPAWN_ERROR_PERM:
        return SE_ERR_ACCESSDENIED;
      case G_SPAWN_ERROR_NOMEM:
      case G_SPAWN_ERROR_FORK:
      case G_SPAWN_ERROR_MFILE:
        return 0;
      default:
        // The handler is registered but its program does not start.
        return SE_ERR_ASSOCINCOMPLETE;
    }
  }
  return SE_ERR_ASSOCINCOMPLETE;
}

std::uintptr_t launch(const char* uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri, nullptr, &error)) return kOpened;
  std::uintptr_t code = codeOfError(error);
  g_clear_error(&error);
  return code;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT) {
  if (!dlr::shell::isOpenVerb(lpOperation)) return result(SE_ERR_NOASSOC);
  if (!lpFile || !*lpFile) return result(SE_ERR_FNF);
  // Parameters of a URL have no meaning here and are left out.
  if (dlr::shell::hasUrlScheme(lpFile)) return result(launch(lpFile));

  // Files are opened by their handler, never run: parameters, which only
  // programs take, are refused.
  if (lpParameters && *lpParameters) return result(SE_ERR_NOASSOC);
  std::string directory;
  if (lpDirectory && *lpDirectory) {
    directory = dlr::shell::hostPathOf(lpDirectory, "");
    if (!isDirectory(directory)) return result(SE_ERR_PNF);
  }
  // Relative to the folder given, or to the current one.
  using OwnedText = std::unique_ptr<char, decltype(&g_free)>;
  OwnedText path(g_canonicalize_filename(dlr::shell::hostPathOf(lpFile, directory).c_str(), nullptr), &g_free);
  if (std::optional<std::uintptr_t> code = checkPath(path.get())) return result(*code);
  OwnedText uri(g_filename_to_uri(path.get(), nullptr, nullptr), &g_free);
  if (!uri) return result(SE_ERR_FNF);
  return result(launch(uri.get()));
}

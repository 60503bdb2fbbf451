// Modules and resources of the interface: the executable, resource files
// loaded as modules, lookup of resources by type, name and language, the
// Windows directory and the last error.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <win32/kernel.h>
#include "KernelState.h"
#include "dlr/common/Assert.h"
#include "dlr/kernel/ModulePath.h"

using dlr::kernel::currentKernel;
using dlr::kernel::KernelState;
using dlr::kernel::Module;

namespace {

// Larger files are not modules of this layer.
constexpr std::uintmax_t kMaxModuleBytes = 64u << 20;

DWORD fail(KernelState* k, DWORD error) {
  if (k) k->setLastError(error);
  return 0;
}

// Copies `text` with its NUL when it fits in `size` bytes and returns its
// length; otherwise copies nothing and returns the size it needs.
UINT copyOrNeed(const std::string& text, LPSTR buffer, UINT size) {
  if (buffer && size > text.size()) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
  }
  return static_cast<UINT>(text.size() + 1);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file that `path` names: as given, or its last part matched without
// regard to case, as the system's file names are.
std::optional<std::string> resolveFile(const std::string& path) {
  std::string candidate = path;
  if (!isRegularFile(candidate)) {
    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    candidate.clear();
    while (dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, name.c_str()) == 0) {
        candidate = dir + "/" + e->d_name;
        break;
      }
    }
    ::closedir(d);
    if (candidate.empty() || !isRegularFile(candidate)) return std::nullopt;
  }
  char real[PATH_MAX];
  if (!::realpath(candidate.c_str(), real)) return std::nullopt;
  return std::string(real);
}

// Where a module name leads on the host: folders from backslashes, no drive,
// ".dll" when there is no extension, plain names in the Windows directory.
std::string modulePathOf(KernelState& k, LPCSTR name) {
  std::string path = dlr::kernel::withDefaultExtension(dlr::kernel::hostPathFromWindowsPath(name));
  if (dlr::kernel::isPlainModuleName(path)) path = k.windowsDirectory() + "/" + path;
  return path;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxModuleBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

}  // namespace

DWORD WINAPI GetLastError(void) {
  KernelState* k = currentKernel();
  return k ? k->lastError() : 0;
}

void WINAPI SetLastError(DWORD dwErrCode) {
  if (KernelState* k = currentKernel()) k->setLastError(dwErrCode);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  if (!lpModuleName) return k->executable();
  std::string path = dlr::kernel::withDefaultExtension(dlr::kernel::hostPathFromWindowsPath(lpModuleName));
  HMODULE found = nullptr;
  if (dlr::kernel::isPlainModuleName(path)) {
    found = k->findModuleByName(path);
  } else if (auto real = resolveFile(path)) {
    found = *real == k->exePath() ? k->executable() : k->findModuleByPath(*real);
  }
  if (!found) fail(k, ERROR_MOD_NOT_FOUND);
  return found;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  KernelState* k = currentKernel();
  if (!k) return 0;
  Module* m = k->module(hModule);
  if (!m) return fail(k, ERROR_MOD_NOT_FOUND);
  if (!lpFilename || nSize == 0) return fail(k, ERROR_INSUFFICIENT_BUFFER);
  const std::string& path = m->path;
  if (path.size() < nSize) {
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
  }
  // Cut to the buffer, still terminated, and say so.
  std::memcpy(lpFilename, path.data(), nSize - 1);
  lpFilename[nSize - 1] = '\0';
  k->setLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  if (!lpLibFileName || !*lpLibFileName) {
    fail(k, ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::optional<std::string> real = resolveFile(modulePathOf(*k, lpLibFileName));
  if (!real) {
    fail(k, ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (*real == k->exePath()) return k->executable();
  if (HMODULE loaded = k->findModuleByPath(*real)) {
    DLR_ASSERT(k->module(loaded) != nullptr);
    ++k->module(loaded)->refCount;
    return loaded;
  }
  std::optional<std::vector<std::uint8_t>> bytes = readFile(*real);
  if (!bytes) {
    fail(k, ERROR_BAD_FORMAT);
    return nullptr;
  }
  dlr::kernel::ResFile file = dlr::kernel::parseResFile(*bytes);
  if (!file.ok()) {
    fail(k, ERROR_BAD_FORMAT);
    return nullptr;
  }
  auto m = std::make_unique<Module>();
  m->path = *real;
  m->owned = std::move(*bytes);
  m->bytes = m->owned;
  m->entries = std::move(file.entries);
  return k->addModule(std::move(m));
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  KernelState* k = currentKernel();
  if (!k) return FALSE;
  if (!hLibModule || !k->freeModule(hLibModule)) return fail(k, ERROR_INVALID_HANDLE);
  return TRUE;
}

HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  Module* m = k->module(hModule);
  if (!m) {
    fail(k, ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!lpType || !lpName) {
    fail(k, ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (m->entries.empty()) {
    fail(k, ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  bool typeFound = false;
  int index = dlr::kernel::findResource(m->entries, dlr::kernel::resIdFromArgument(lpType),
                                        dlr::kernel::resIdFromArgument(lpName), wLanguage, &typeFound);
  if (index < 0) {
    fail(k, typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return k->resourceInfo(hModule, static_cast<std::size_t>(index));
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  return FindResourceExA(hModule, lpType, lpName, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

namespace {
// The module entry an HRSRC names, checked against the module passed (null
// stands for the module the resource came from).
const dlr::kernel::ResourceRef* infoRef(KernelState& k, HMODULE hModule, HRSRC hResInfo) {
  const dlr::kernel::ResourceRef* ref = k.resource(hResInfo);
  if (!ref || ref->loaded) return nullptr;
  if (hModule && reinterpret_cast<std::uintptr_t>(hModule) != ref->module) return nullptr;
  return ref;
}
}  // namespace

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  const dlr::kernel::ResourceRef* ref = infoRef(*k, hModule, hResInfo);
  if (!ref) {
    fail(k, ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return k->resourceData(reinterpret_cast<HMODULE>(ref->module), ref->entry);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  const dlr::kernel::ResourceRef* ref = k->resource(hResData);
  Module* m = ref && ref->loaded ? k->module(reinterpret_cast<HMODULE>(ref->module)) : nullptr;
  if (!m) {
    fail(k, ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Resources are read-only; the interface hands them out as plain pointers.
  return const_cast<std::uint8_t*>(k->entryBytes(*m, ref->entry).data());
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  KernelState* k = currentKernel();
  if (!k) return 0;
  const dlr::kernel::ResourceRef* ref = infoRef(*k, hModule, hResInfo);
  Module* m = ref ? k->module(reinterpret_cast<HMODULE>(ref->module)) : nullptr;
  if (!m) return fail(k, ERROR_INVALID_HANDLE);
  // A resource handle goes with its module, so its entry is the module's.
  DLR_ASSERT(ref->entry < m->entries.size());
  return static_cast<DWORD>(m->entries[ref->entry].dataSize);
}

BOOL WINAPI FreeResource(HGLOBAL) {
  // Loaded resources live as long as their module; the call is a no-op
  // that reports FALSE, as on the real system.
  return FALSE;
}

UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  KernelState* k = currentKernel();
  if (!k) return 0;
  return copyOrNeed(k->windowsDirectory(), lpBuffer, uSize);
}

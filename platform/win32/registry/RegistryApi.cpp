// The read-only registry view: the few keys the program reads, answered
// from the desktop's MIME database at each call.
#include <cstring>
#include <optional>

#include <windows.h>
#include "RegistryPath.h"
#include "RegistryState.h"
#include "WebHandler.h"
#include "dlr/common/Assert.h"
#include "dlr/registry/Registry.h"

namespace {

using dlr::registry::RegistryKey;
using dlr::registry::Root;

// Access rights that would change the registry; the view refuses them.
constexpr DWORD kWriteAccess = 0x0002 /* set value */ | 0x0004 /* create subkey */ | 0x0020 /* create link */ |
                               0x00010000 /* delete */ | 0x00040000 /* write DAC */ | 0x00080000 /* write owner */;

// Maps the three supported predefined handles to their roots. Any other value gives nullopt, which
// resolve takes as a cue to try the table of opened keys.
std::optional<Root> predefinedRoot(HKEY key) {
  const auto value = reinterpret_cast<std::uintptr_t>(key);
  if (value == reinterpret_cast<std::uintptr_t>(HKEY_CLASSES_ROOT)) return Root::ClassesRoot;
  if (value == reinterpret_cast<std::uintptr_t>(HKEY_CURRENT_USER)) return Root::CurrentUser;
  if (value == reinterpret_cast<std::uintptr_t>(HKEY_LOCAL_MACHINE)) return Root::LocalMachine;
  return std::nullopt;
}

// Returns a copy, so locate can append a subkey path without altering the key that is open under
// this handle.
std::optional<RegistryKey> resolve(dlr::registry::RegistryState& k, HKEY key) {
  if (std::optional<Root> root = predefinedRoot(key)) return RegistryKey{*root, {}};
  if (const RegistryKey* open = k.keys().get(key)) return *open;
  return std::nullopt;
}

// The key `sub` below `base`, or the error that opening it gives.
LONG locate(dlr::registry::RegistryState& k, HKEY base, LPCSTR sub, RegistryKey& key,
            dlr::registry::KeyContents& contents) {
  std::optional<RegistryKey> from = resolve(k, base);
  if (!from) return ERROR_INVALID_HANDLE;
  std::optional<std::vector<std::string>> parts = dlr::registry::parseKeyPath(sub);
  // A malformed path is reported like a missing key, not as a bad parameter.
  if (!parts) return ERROR_FILE_NOT_FOUND;
  key = std::move(*from);
  // The path is relative to the base: a key opened at "x.desktop" with the subkey "shell\open"
  // gives the parts x.desktop, shell, open.
  key.path.insert(key.path.end(), parts->begin(), parts->end());
  std::optional<dlr::registry::WebHandler> handler;
  // The desktop is asked only for keys below the classes root; lookupKey answers for the roots
  // themselves and for the other trees without a handler.
  if (key.root == Root::ClassesRoot && !key.path.empty()) handler = dlr::registry::defaultWebHandler();
  contents = dlr::registry::lookupKey(key.root, key.path, handler ? &*handler : nullptr);
  return contents.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

}  // namespace

namespace dlr::registry {

std::unique_ptr<AreaState> makeState() { return std::make_unique<RegistryState>(); }

}  // namespace dlr::registry

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, DWORD samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  dlr::registry::RegistryState* k = dlr::registry::currentRegistry();
  if (!k) return ERROR_INVALID_HANDLE;
  RegistryKey key;
  dlr::registry::KeyContents contents;
  LONG result = locate(*k, hKey, lpSubKey, key, contents);
  if (result != ERROR_SUCCESS) return result;
  if (samDesired & kWriteAccess) return ERROR_ACCESS_DENIED;
  *phkResult = reinterpret_cast<HKEY>(k->keys().add(std::make_unique<RegistryKey>(std::move(key))));
  // An opened key never reads as a root: closing it would then leave it open.
  DLR_ASSERT(!predefinedRoot(*phkResult));
  return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  dlr::registry::RegistryState* k = dlr::registry::currentRegistry();
  if (!k) return ERROR_INVALID_HANDLE;
  // The subkey is read before anything is written: the caller may pass one
  // buffer for both.
  RegistryKey key;
  dlr::registry::KeyContents contents;
  LONG result = locate(*k, hKey, lpSubKey, key, contents);
  if (result != ERROR_SUCCESS) return result;
  DLR_ASSERT(contents.exists);
  if (!contents.defaultValue) return ERROR_FILE_NOT_FOUND;

  const std::string& value = *contents.defaultValue;
  const LONG needed = static_cast<LONG>(value.size() + 1);
  if (!lpData) {
    if (lpcbData) *lpcbData = needed;
    return ERROR_SUCCESS;
  }
  if (!lpcbData) return ERROR_INVALID_PARAMETER;
  if (*lpcbData < needed) {
    *lpcbData = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(lpData, value.c_str(), value.size() + 1);
  *lpcbData = needed;
  return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY hKey) {
  // Predefined keys are never in the table, so closing one does nothing and succeeds even before
  // the registry state exists.
  if (predefinedRoot(hKey)) return ERROR_SUCCESS;
  dlr::registry::RegistryState* k = dlr::registry::currentRegistry();
  if (!k) return ERROR_INVALID_HANDLE;
  return k->keys().remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

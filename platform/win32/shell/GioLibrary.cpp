/*
 * Loads the desktop libraries on demand and fills a table of their functions, all or nothing. The
 * first successful call publishes the table and later calls return it at once; a failed call
 * leaves the object as it was.
 */
#include "dlr/shell/GioLibrary.h"

#include <dlfcn.h>

namespace dlr::shell {

namespace {

// Looks `name` up in the loaded libraries, the last one first.
template <typename Fn>
bool resolve(const std::vector<void*>& handles, const char* name, Fn& out, std::string& why) {
  // The search stops at the first library that has the name; why is written only when none does.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
    if (void* symbol = ::dlsym(*it, name)) {
      out = reinterpret_cast<Fn>(symbol);
      return true;
    }
  }
  why = std::string("the desktop library has no ") + name;
  return false;
}

}  // namespace

const GioCalls* GioLibrary::calls(std::string* why) {
  // Held through the whole load, so concurrent callers wait and then find the finished table.
  std::lock_guard lock(mutex_);
  if (loaded_) return &calls_;
  std::string reason;
  std::vector<void*> handles;
  for (const std::string& soname : sonames_) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols out of the global scope.
    void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      reason = soname + " cannot be loaded" + (error ? std::string(": ") + error : std::string());
      break;
    }
    handles.push_back(handle);
  }
  GioCalls c;
  // The chain stops at the first failure, so reason names that one.
  bool ok = reason.empty() && resolve(handles, "g_free", c.free, reason) &&
            resolve(handles, "g_error_free", c.errorFree, reason) &&
            resolve(handles, "g_object_unref", c.objectUnref, reason) &&
            resolve(handles, "g_io_error_quark", c.ioErrorQuark, reason) &&
            resolve(handles, "g_spawn_error_quark", c.spawnErrorQuark, reason) &&
            resolve(handles, "g_canonicalize_filename", c.canonicalizeFilename, reason) &&
            resolve(handles, "g_filename_to_uri", c.filenameToUri, reason) &&
            resolve(handles, "g_cancellable_new", c.cancellableNew, reason) &&
            resolve(handles, "g_cancellable_cancel", c.cancellableCancel, reason) &&
            resolve(handles, "g_bus_get_sync", c.busGetSync, reason) &&
            resolve(handles, "g_app_info_launch_default_for_uri", c.launchDefaultForUri, reason) &&
            resolve(handles, "g_app_info_get_default_for_type", c.defaultForType, reason) &&
            resolve(handles, "g_app_info_get_id", c.appInfoId, reason) &&
            resolve(handles, "g_app_info_get_commandline", c.appInfoCommandline, reason);
  if (!ok) {
    // Nothing of a half-loaded set is used; a later call tries again.
    for (void* handle : handles) ::dlclose(handle);
    if (why) *why = reason;
    return nullptr;
  }
  // The handles stay open on success, because the function pointers are valid only while the
  // libraries remain loaded.
  calls_ = c;
  loaded_ = true;
  return &calls_;
}

}  // namespace dlr::shell

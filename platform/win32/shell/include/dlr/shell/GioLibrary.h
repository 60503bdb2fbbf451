// The desktop's GIO, loaded the first time the shell or the registry view
// needs it, through the public sonames of GIO, GObject and GLib: the
// program does not link them, so it starts without them and their
// dependencies, and a desktop without them fails a launch, not the start.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

namespace dlr::shell {

// The calls that are used, with GLib's own prototypes.
struct GioCalls {
  decltype(&g_free) free = nullptr;
  decltype(&g_error_free) errorFree = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
  decltype(&g_io_error_quark) ioErrorQuark = nullptr;
  decltype(&g_spawn_error_quark) spawnErrorQuark = nullptr;
  decltype(&g_canonicalize_filename) canonicalizeFilename = nullptr;
  decltype(&g_filename_to_uri) filenameToUri = nullptr;
  decltype(&g_cancellable_new) cancellableNew = nullptr;
  decltype(&g_cancellable_cancel) cancellableCancel = nullptr;
  decltype(&g_bus_get_sync) busGetSync = nullptr;
  decltype(&g_app_info_launch_default_for_uri) launchDefaultForUri = nullptr;
  decltype(&g_app_info_get_default_for_type) defaultForType = nullptr;
  decltype(&g_app_info_get_id) appInfoId = nullptr;
  decltype(&g_app_info_get_commandline) appInfoCommandline = nullptr;
};

class GioLibrary {
 public:
  // GLib first: GObject and GIO need it.
  static std::vector<std::string> desktopSonames() {
    return {"libglib-2.0.so.0", "libgobject-2.0.so.0", "libgio-2.0.so.0"};
  }

  explicit GioLibrary(std::vector<std::string> sonames = desktopSonames()) : sonames_(std::move(sonames)) {}
  GioLibrary(const GioLibrary&) = delete;
  GioLibrary& operator=(const GioLibrary&) = delete;
  // The libraries stay loaded: GLib cannot be unloaded (its types and
  // threads outlive any user), and it marks itself so.
  ~GioLibrary() = default;

  // The calls, loading the libraries now if that has not succeeded yet
  // (one may be installed while the program runs). Null when a library or
  // a call is missing; `why` then says which.
  const GioCalls* calls(std::string* why = nullptr);

 private:
  std::mutex mutex_;
  std::vector<std::string> sonames_;
  bool loaded_ = false;
  GioCalls calls_;
};

}  // namespace dlr::shell

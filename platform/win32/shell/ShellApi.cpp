// ShellExecuteA: the desktop's default handler opens the target through
// GIO, which hands it over as one argument; no shell is involved. Without
// GIO the result is SE_ERR_DLLNOTFOUND.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <windows.h>
#include "ShellTarget.h"
#include "dlr/common/Assert.h"
#include "dlr/shell/GioLibrary.h"
#include "dlr/shell/Shell.h"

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

std::uintptr_t codeOfError(const dlr::shell::GioCalls& gio, const GError* error) {
  if (!error) return SE_ERR_ASSOCINCOMPLETE;
  if (error->domain == gio.ioErrorQuark()) {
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
  if (error->domain == gio.spawnErrorQuark()) {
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

// How long the session bus may take to take us on. A working bus answers
// in milliseconds; GDBus itself has no limit for connecting, only its
// cancellable.
constexpr auto kBusDeadline = std::chrono::seconds(3);
// How often paint and timer messages are served while a launch runs.
constexpr auto kPumpInterval = std::chrono::milliseconds(15);
// Messages of one kind served per round, so that a window that never
// validates cannot keep the wait from seeing the launch end.
constexpr int kMaxPumpedPerRound = 64;

// One launch, shared by the caller and the thread that runs it.
struct Launch {
  const dlr::shell::GioCalls* gio = nullptr;
  std::string uri;
  GCancellable* cancel = nullptr;
  std::mutex mutex;
  std::condition_variable ended;
  bool abandoned = false;  // the caller gave up on the bus
  bool done = false;
  std::uintptr_t code = 0;
};

void runLaunch(Launch& job) {
  DLR_ASSERT(job.gio != nullptr);
  const dlr::shell::GioCalls& gio = *job.gio;
  GError* error = nullptr;
  // GIO connects to the session bus before it starts a handler and waits
  // for it without a limit; connecting here first, with a cancellable,
  // bounds that wait. The launch then shares this connection.
  GDBusConnection* bus = gio.busGetSync(G_BUS_TYPE_SESSION, job.cancel, &error);
  if (error) gio.errorFree(error);
  error = nullptr;
  std::uintptr_t code = 0;
  bool abandoned = false;
  {
    std::lock_guard lock(job.mutex);
    abandoned = job.abandoned;
  }
  if (abandoned) {
    code = SE_ERR_DDETIMEOUT;
  } else if (gio.launchDefaultForUri(job.uri.c_str(), nullptr, &error)) {
    code = kOpened;
  } else {
    code = codeOfError(gio, error);
    if (error) gio.errorFree(error);
  }
  if (bus) gio.objectUnref(bus);
  std::lock_guard lock(job.mutex);
  job.code = code;
  job.done = true;
  job.ended.notify_all();
}

// Paint and timer messages of every window, so that the program's windows
// stay drawn; input waits in the queue until the launch has ended.
void pumpPaintAndTimers() {
  MSG msg{};
  for (int i = 0; i < kMaxPumpedPerRound && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
    DispatchMessageA(&msg);
  }
  for (int i = 0; i < kMaxPumpedPerRound && PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++i) {
    DispatchMessageA(&msg);
  }
}

// Opens `uri` with its default handler. The caller waits, as for any
// ShellExecuteA, but on another thread's work, so that its windows keep
// painting; a session bus that takes us on within kBusDeadline is used, one
// that does not fails the launch with SE_ERR_DDETIMEOUT.
std::uintptr_t launch(const dlr::shell::GioCalls& gio, const char* uri) {
  Launch job;
  job.gio = &gio;
  job.uri = uri;
  job.cancel = gio.cancellableNew();
  std::thread worker(runLaunch, std::ref(job));
  const auto deadline = std::chrono::steady_clock::now() + kBusDeadline;
  for (;;) {
    pumpPaintAndTimers();
    std::unique_lock lock(job.mutex);
    if (job.ended.wait_for(lock, kPumpInterval, [&] { return job.done; })) break;
    if (!job.abandoned && std::chrono::steady_clock::now() >= deadline) {
      // Only the bus's connection is cancelled; a handler that has
      // started is waited for.
      job.abandoned = true;
      lock.unlock();
      gio.cancellableCancel(job.cancel);
    }
  }
  worker.join();
  DLR_ASSERT(job.done);  // the wait ends only with the launch
  gio.objectUnref(job.cancel);
  return job.code;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT) {
  if (!dlr::shell::isOpenVerb(lpOperation)) return result(SE_ERR_NOASSOC);
  if (!lpFile || !*lpFile) return result(SE_ERR_FNF);
  dlr::shell::GioLibrary* library = dlr::shell::currentGio();
  const dlr::shell::GioCalls* gio = library ? library->calls() : nullptr;
  if (!gio) return result(SE_ERR_DLLNOTFOUND);
  // Parameters of a URL have no meaning here and are left out.
  if (dlr::shell::hasUrlScheme(lpFile)) return result(launch(*gio, lpFile));

  // Files are opened by their handler, never run: parameters, which only
  // programs take, are refused.
  if (lpParameters && *lpParameters) return result(SE_ERR_NOASSOC);
  std::string directory;
  if (lpDirectory && *lpDirectory) {
    directory = dlr::shell::hostPathOf(lpDirectory, "");
    if (!isDirectory(directory)) return result(SE_ERR_PNF);
  }
  // Relative to the folder given, or to the current one.
  using OwnedText = std::unique_ptr<char, decltype(gio->free)>;
  OwnedText path(gio->canonicalizeFilename(dlr::shell::hostPathOf(lpFile, directory).c_str(), nullptr), gio->free);
  if (std::optional<std::uintptr_t> code = checkPath(path.get())) return result(*code);
  OwnedText uri(gio->filenameToUri(path.get(), nullptr, nullptr), gio->free);
  if (!uri) return result(SE_ERR_FNF);
  return result(launch(*gio, uri.get()));
}

// CreateProcessA and CloseHandle: programs start through posix_spawn with
// the argv their command line splits into, never through a shell.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <windows.h>
#include "KernelState.h"
#include "dlr/kernel/ProcessCommandLine.h"

namespace {

using dlr::kernel::KernelState;

// Maps the error number of a failed spawn to a Windows code. Numbers not listed, ENOENT among
// them, are reported as a missing file.
DWORD errorOfErrno(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_FILE_NOT_FOUND;
  }
}

// The variables of an environment block: "NAME=value" strings, each ended
// by a zero, the block by an empty one.
std::vector<std::string> environmentBlock(const char* block) {
  std::vector<std::string> vars;
  // For "A=1", zero, "B=2", zero, zero this collects two strings: len + 1 steps over each ending
  // zero, and the next byte being zero ends the loop. A block without that final empty string
  // would be read past its end.
  while (*block) {
    std::size_t len = std::strlen(block);
    vars.emplace_back(block, len);
    block += len + 1;
  }
  return vars;
}

BOOL fail(KernelState& k, DWORD error) {
  k.setLastError(error);
  return FALSE;
}

}  // namespace

// Arguments are checked and gathered into a request before anything starts, so a refused call
// leaves no process behind. The process information is written only on success.
BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  KernelState* k = dlr::kernel::currentKernel();
  if (!k) return FALSE;
  const bool hasApp = lpApplicationName && *lpApplicationName;
  const bool hasLine = lpCommandLine && *lpCommandLine;
  if ((!hasApp && !hasLine) || !lpStartupInfo || !lpProcessInformation) return fail(*k, ERROR_INVALID_PARAMETER);

  dlr::kernel::SpawnRequest request;
  if (hasLine) request.argv = dlr::kernel::splitCommandLine(lpCommandLine);
  if (hasApp) {
    // The named program runs as given; the command line still supplies argv.
    request.program = lpApplicationName;
    request.searchPath = false;
    // The program needs an argv[0] even when the command line supplied no arguments, so its own
    // name fills in.
    if (request.argv.empty()) request.argv.emplace_back(lpApplicationName);
  } else {
    // Without an application name, the first word of the command line is the program: "tool -v"
    // runs "tool" with "tool" and "-v" as argv. An empty first word, as from a quoted empty
    // string, names nothing to run.
    if (request.argv.empty() || request.argv[0].empty()) return fail(*k, ERROR_INVALID_PARAMETER);
    request.program = request.argv[0];
  }
  // A given block replaces the inherited environment rather than adding to it.
  if (lpEnvironment) {
    request.env = environmentBlock(static_cast<const char*>(lpEnvironment));
    request.inheritEnv = false;
  }
  if (lpCurrentDirectory && *lpCurrentDirectory) {
    struct stat st {};
    // Checked before the spawn so that a bad directory gets its own error; as a spawn failure with
    // ENOENT it would look like a missing program.
    if (::stat(lpCurrentDirectory, &st) != 0 || !S_ISDIR(st.st_mode)) return fail(*k, ERROR_DIRECTORY);
    request.directory = lpCurrentDirectory;
  }

  dlr::kernel::SpawnResult started = k->processes().spawn(request);
  if (started.error != 0) return fail(*k, errorOfErrno(started.error));
  // The process and its first thread get separate handles, and the caller closes each with
  // CloseHandle.
  lpProcessInformation->hProcess = reinterpret_cast<HANDLE>(started.process);
  lpProcessInformation->hThread = reinterpret_cast<HANDLE>(started.thread);
  // The first thread of a process carries the process's number here.
  lpProcessInformation->dwProcessId = static_cast<DWORD>(started.pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(started.pid);
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  KernelState* k = dlr::kernel::currentKernel();
  if (!k) return FALSE;
  // The handle is looked up in the process table only; modules and icons are released through
  // their own calls.
  if (!k->processes().close(reinterpret_cast<std::uintptr_t>(hObject))) return fail(*k, ERROR_INVALID_HANDLE);
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  KernelState* k = dlr::kernel::currentKernel();
  if (!k) return FALSE;
  const dlr::kernel::ProcessHandle* process = k->processes().find(reinterpret_cast<std::uintptr_t>(hProcess));
  // A thread handle from CreateProcessA is in the same table, so it has to be told apart and
  // refused here.
  if (!process || process->thread) return fail(*k, ERROR_INVALID_HANDLE);
  if (!lpExitCode) return fail(*k, ERROR_INVALID_PARAMETER);
  // No value means that no exit code is available yet. The call still succeeds then and stores
  // STILL_ACTIVE, so callers must look at the stored code and not only at the result.
  std::optional<int> code = k->processes().exitCode(*process);
  *lpExitCode = code ? static_cast<DWORD>(*code) : STILL_ACTIVE;
  return TRUE;
}

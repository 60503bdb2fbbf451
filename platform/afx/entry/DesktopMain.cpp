// The framework's entry point for a program on the desktop: starts the
// system layer on the X server and runs the program's application object
// (its one global CWinApp). Tests run the same object on the headless host
// instead (tests/support/HeadlessTest), so they link the framework without
// this file.
//
// The program reads no command line, but for what every program of the
// desktop answers in a terminal: -h/--help and -V/--version print and end
// without opening the display.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <afxwin.h>

#include "ModuleName.h"
#include "StartRequest.h"
#include "dlr/System.h"
#include "dlr/host/X11Host.h"
#include "dlr/kernel/VersionRecord.h"

namespace {

// The program's name for its one-line messages before the system runs: the
// name AfxWinMain gives it later, from the executable's path.
std::string programName() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::string name = dlr::afx::appNameFromModulePath(path);
  return name.empty() ? "program" : name;
}

// Prints the answer to --help or --version; the exit status.
int answer(dlr::afx::StartRequest request) {
  const std::string name = programName();
  if (request == dlr::afx::StartRequest::Help) {
    std::printf(
        "Usage: %s [OPTION]\n"
        "Opens the program's window; it reads no other argument.\n"
        "\n"
        "  -h, --help     print this help and exit\n"
        "  -V, --version  print the version and exit\n",
        name.c_str());
  } else {
    const std::optional<std::string> version = dlr::kernel::embeddedFileVersion();
    if (!version) {
      std::fprintf(stderr, "%s: the program has no version record\n", name.c_str());
      return 1;
    }
    std::printf("%s %s\n", name.c_str(), version->c_str());
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write the answer: %s\n", name.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const dlr::afx::StartRequest request =
      dlr::afx::startRequestOf(std::span<const char* const>(argv, static_cast<std::size_t>(argc > 0 ? argc : 0)));
  if (request != dlr::afx::StartRequest::Run) return answer(request);

  std::string error;
  std::unique_ptr<dlr::host::Host> host = dlr::host::createX11Host(error);
  if (!host) {
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), error.c_str());
    return 1;
  }
  dlr::System::start(std::move(host));
  int status = AfxWinMain();
  dlr::System::stop();
  return status < 0 ? 1 : 0;
}

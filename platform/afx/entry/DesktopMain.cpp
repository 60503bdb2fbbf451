// The framework's entry point for a program on the desktop: starts the
// system layer on the X server and runs the program's application object
// (its one global CWinApp). Tests run the same object on the headless host
// instead (tests/support/HeadlessTest), so they link the framework without
// this file.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include <afxwin.h>

#include "ModuleName.h"
#include "dlr/System.h"
#include "dlr/host/X11Host.h"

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

}  // namespace

int main() {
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

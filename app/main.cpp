// Starts the system layer on the desktop and runs the application object.
#include <cstdio>
#include <string>

#include <afxwin.h>

#include "dlr/System.h"
#include "dlr/host/X11Host.h"

int main() {
  std::string error;
  std::unique_ptr<dlr::host::Host> host = dlr::host::createX11Host(error);
  if (!host) {
    std::fprintf(stderr, "dialora: %s\n", error.c_str());
    return 1;
  }
  dlr::System::start(std::move(host));
  int status = AfxWinMain();
  dlr::System::stop();
  return status < 0 ? 1 : 0;
}

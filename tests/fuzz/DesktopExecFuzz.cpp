// Desktop entries' Exec lines and registry key paths, both read from
// outside: any input converts or is refused without fault, a converted
// command splits into a program and its arguments, and a parsed path has
// no empty part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "DesktopExec.h"
#include "RegistryPath.h"
#include "dlr/kernel/ProcessCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (std::optional<std::string> command = registry::windowsCommandFromExec(text)) {
    if (command->empty() || kernel::splitCommandLine(*command).empty()) std::abort();
  }

  const std::string path(text.substr(0, text.find('\0')));
  if (auto parts = registry::parseKeyPath(path.c_str())) {
    for (const std::string& part : *parts) {
      if (part.empty() || part.find('\\') != std::string::npos) std::abort();
    }
    registry::WebHandler handler{"dialora-recorder.desktop", "\"/bin/recorder\" \"%1\""};
    (void)registry::lookupKey(registry::Root::ClassesRoot, *parts, &handler);
    (void)registry::lookupKey(registry::Root::ClassesRoot, *parts, nullptr);
  }
  return 0;
}

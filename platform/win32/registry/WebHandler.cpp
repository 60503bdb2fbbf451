#include "WebHandler.h"

#include "DesktopExec.h"
#include "dlr/shell/GioLibrary.h"
#include "dlr/shell/Shell.h"

namespace dlr::registry {

std::optional<WebHandler> defaultWebHandler() {
  shell::GioLibrary* library = shell::currentGio();
  // Without GIO the desktop's handlers cannot be read: the view has none.
  const shell::GioCalls* gio = library ? library->calls() : nullptr;
  if (!gio) return std::nullopt;
  static constexpr const char* kTypes[] = {"text/html", "x-scheme-handler/http", "x-scheme-handler/https"};
  for (const char* type : kTypes) {
    GAppInfo* app = gio->defaultForType(type, FALSE);
    if (!app) continue;
    std::optional<WebHandler> found;
    const char* id = gio->appInfoId(app);
    const char* exec = gio->appInfoCommandline(app);
    // A separator in the id would make its key unreachable.
    if (id && *id && exec && std::string_view(id).find('\\') == std::string_view::npos) {
      if (std::optional<std::string> command = windowsCommandFromExec(exec)) found = WebHandler{id, *command};
    }
    gio->objectUnref(app);
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace dlr::registry

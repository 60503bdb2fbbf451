#include "WebHandler.h"

#include <gio/gio.h>

#include "DesktopExec.h"

namespace dlr::registry {

std::optional<WebHandler> defaultWebHandler() {
  static constexpr const char* kTypes[] = {"text/html", "x-scheme-handler/http", "x-scheme-handler/https"};
  for (const char* type : kTypes) {
    GAppInfo* app = g_app_info_get_default_for_type(type, FALSE);
    if (!app) continue;
    std::optional<WebHandler> found;
    const char* id = g_app_info_get_id(app);
    const char* exec = g_app_info_get_commandline(app);
    // A separator in the id would make its key unreachable.
    if (id && *id && exec && std::string_view(id).find('\\') == std::string_view::npos) {
      if (std::optional<std::string> command = windowsCommandFromExec(exec)) found = WebHandler{id, *command};
    }
    g_object_unref(app);
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace dlr::registry

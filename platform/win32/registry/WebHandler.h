// The desktop's default handler of web pages, read from the XDG MIME
// database through GIO.
#pragma once

#include <optional>

#include "RegistryPath.h"

namespace dlr::registry {

// The handler of text/html, else of http, else of https URLs, with its
// desktop file id as class name; nullopt when there is none or its Exec
// line is unusable.
std::optional<WebHandler> defaultWebHandler();

}  // namespace dlr::registry

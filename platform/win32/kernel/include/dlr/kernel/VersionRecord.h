// The version record of the program's own resources (VS_VERSION_INFO),
// read without a running system: the start-up code answers --version
// before it opens the display.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dlr::kernel {

// The file version of a version resource's bytes, "1.0.0.1"; nothing when
// they hold no valid fixed part.
std::optional<std::string> fileVersionOf(std::span<const std::uint8_t> versionResource);

// The file version of resource 1 of type RT_VERSION among the resources
// linked into the executable; nothing when there is none or it is broken.
std::optional<std::string> embeddedFileVersion();

}  // namespace dlr::kernel

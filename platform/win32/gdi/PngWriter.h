// Saving surfaces as PNG pictures (test screenshots).
#pragma once

#include <string>

#include "dlr/gdi/Surface.h"

namespace dlr::gdi {

// Writes the whole surface; false if the file cannot be written.
bool writePng(const Surface& surface, const std::string& path);
// Writes the part of the surface inside `area` (clipped to the surface);
// false when nothing is left or the file cannot be written.
bool writePng(const Surface& surface, const RECT& area, const std::string& path);

}  // namespace dlr::gdi

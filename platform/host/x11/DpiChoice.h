// The desktop's logical resolution, from what the desktop tells: the X
// resources' Xft.dpi (set by every desktop's scale setting) times an integer
// scale factor in the environment, else 96 times that factor, else the
// screen's physical size.
#pragma once

#include <optional>
#include <string_view>

namespace dlr::host::x11 {

struct DpiSources {
  std::optional<std::string_view> xftDpi;    // the resource's text, as set
  std::optional<std::string_view> gdkScale;  // GDK_SCALE, an integer factor
  int screenWidthPx = 0;
  int screenWidthMm = 0;
};

// 96 is scale 1. Values that cannot be read are passed over; anything below
// 96 is a screen that reports its size wrongly (or a desktop that sets less
// than scale 1), not a smaller scale, and the result is at most 960.
int chooseDpi(const DpiSources& sources);

}  // namespace dlr::host::x11

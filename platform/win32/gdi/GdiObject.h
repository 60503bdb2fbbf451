// One entry of the graphics object table: a pen, a brush, a font or a
// bitmap, with what the device contexts need to know about its use.
#pragma once

#include <cstdint>
#include <memory>

#include <win32/gdi.h>
#include "dlr/gdi/Surface.h"

namespace dlr::gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap };

struct GdiObject {
  ObjectKind kind = ObjectKind::Pen;
  // Stock objects (and the system colour brushes) are never deleted and do
  // not count as live objects.
  bool stock = false;
  // Number of DC states, current or saved by SaveDC, that name this object.
  // While it is above zero the object cannot be deleted.
  int selections = 0;
  // Bitmaps: the one DC that holds this bitmap while selections > 0.
  std::uintptr_t ownerDc = 0;
  // DC_PEN / DC_BRUSH: the colour comes from the DC, not from the object.
  bool dcColor = false;

  LOGPEN pen{};
  LOGBRUSH brush{};
  LOGFONTA font{};
  std::shared_ptr<Surface> pixels;  // bitmaps
  int bitsPixel = 32;               // bitmaps: 1 (monochrome) or 32
};

}  // namespace dlr::gdi

// An icon image into a device context's surface: the AND mask, then the XOR
// image, through the DC's effective clip.
#include <algorithm>

#include "DeviceContext.h"
#include "dlr/common/Assert.h"
#include "dlr/gdi/Gdi.h"

namespace dlr::gdi {

namespace {

std::uint32_t blend(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  auto mix = [a](std::uint32_t s, std::uint32_t d) { return (s * a + d * (255 - a) + 127) / 255; };
  return (mix((src >> 16) & 0xFF, (dst >> 16) & 0xFF) << 16) | (mix((src >> 8) & 0xFF, (dst >> 8) & 0xFF) << 8) |
         mix(src & 0xFF, dst & 0xFF);
}

}  // namespace

BOOL drawIconBits(HDC hdc, int x, int y, const IconBits& img, bool useMask, bool useImage) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc) return FALSE;
  // The kernel decodes every image with a colour and a mask bit per pixel.
  const std::size_t pixels = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
  DLR_ASSERT(img.width >= 0 && img.height >= 0 && img.color.size() >= pixels && img.mask.size() >= pixels);
  Surface* surface = dc->target.surface.get();
  if (!surface) return TRUE;  // nothing to draw on; the real call succeeds

  const POINT origin = deviceOrigin(*dc);
  // In 64 bits: a far-off position must not overflow.
  const std::int64_t left = std::int64_t{origin.x} + x;
  const std::int64_t top = std::int64_t{origin.y} + y;
  // Only the mask: it is copied; only the image: it is copied; both: the
  // mask is ANDed onto the screen and the image XORed over it, unless the
  // image has its own alpha.
  for (const RECT& clip : effectiveClip(*dc)) {
    const std::int64_t x0 = std::max<std::int64_t>(left, clip.left);
    const std::int64_t y0 = std::max<std::int64_t>(top, clip.top);
    const std::int64_t x1 = std::min<std::int64_t>(left + img.width, clip.right);
    const std::int64_t y1 = std::min<std::int64_t>(top + img.height, clip.bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    const RECT r{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1), static_cast<LONG>(y1)};
    for (LONG sy = r.top; sy < r.bottom; ++sy) {
      std::uint32_t* row = surface->row(sy);
      const std::size_t base = static_cast<std::size_t>(sy - top) * img.width;
      for (LONG sx = r.left; sx < r.right; ++sx) {
        const std::size_t i = base + static_cast<std::size_t>(sx - left);
        const std::uint32_t andBits = img.mask[i] ? 0xFFFFFFu : 0u;
        const std::uint32_t color = img.color[i];
        std::uint32_t& px = row[sx];
        if (useMask && useImage) {
          px = img.hasAlpha ? blend(color, px) : ((px & andBits) ^ (color & 0xFFFFFF));
        } else if (useMask) {
          px = andBits;
        } else {
          px = color & 0xFFFFFF;
        }
        if (dc->monochrome) px = devicePixel(*dc, colorFromPixel(px));
      }
    }
    surface->markDirty(r);
  }
  return TRUE;
}

}  // namespace dlr::gdi

// DrawIcon and DrawIconEx: the AND mask, then the XOR image, into a device
// context's surface through its effective clip.
#include <algorithm>

#include "KernelState.h"
#include "win32/gdi/DeviceContext.h"
#include "win32/user.h"

using dlr::kernel::currentKernel;

namespace {

constexpr UINT kDefaultSize = 0x0008;  // DI_DEFAULTSIZE

std::uint32_t blend(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  auto mix = [a](std::uint32_t s, std::uint32_t d) { return (s * a + d * (255 - a) + 127) / 255; };
  return (mix((src >> 16) & 0xFF, (dst >> 16) & 0xFF) << 16) | (mix((src >> 8) & 0xFF, (dst >> 8) & 0xFF) << 8) |
         mix(src & 0xFF, dst & 0xFF);
}

BOOL drawIcon(HDC hdc, int x, int y, HICON hIcon, int cx, int cy, UINT flags) {
  auto* k = currentKernel();
  dlr::gdi::DeviceContext* dc = dlr::gdi::lookupDC(hdc);
  const dlr::kernel::IconObject* icon = k ? k->icon(hIcon) : nullptr;
  if (!k || !dc || !icon || !(flags & DI_NORMAL)) {
    if (k) k->setLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cx == 0) cx = (flags & kDefaultSize) ? GetSystemMetrics(icon->isIcon ? SM_CXICON : SM_CXCURSOR) : icon->width;
  if (cy == 0) cy = (flags & kDefaultSize) ? GetSystemMetrics(icon->isIcon ? SM_CYICON : SM_CYCURSOR) : icon->height;
  const auto* sized = k->sizedIcon(hIcon, cx, cy);
  if (!sized) {
    k->setLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const dlr::kernel::IconImage& img = sized->image;
  dlr::gdi::Surface* surface = dc->target.surface.get();
  if (!surface) return TRUE;  // nothing to draw on; the real call succeeds

  const POINT origin = dlr::gdi::deviceOrigin(*dc);
  // In 64 bits: a far-off position must not overflow.
  const std::int64_t left = std::int64_t{origin.x} + x;
  const std::int64_t top = std::int64_t{origin.y} + y;
  // Only the mask: it is copied; only the image: it is copied; both: the
  // mask is ANDed onto the screen and the image XORed over it, unless the
  // image has its own alpha.
  const bool useMask = flags & DI_MASK;
  const bool useImage = flags & DI_IMAGE;
  for (const RECT& clip : dlr::gdi::effectiveClip(*dc)) {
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
        if (dc->monochrome) px = dlr::gdi::devicePixel(*dc, dlr::gdi::colorFromPixel(px));
      }
    }
    surface->markDirty(r);
  }
  return TRUE;
}

}  // namespace

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  return drawIcon(hDC, X, Y, hIcon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), DI_NORMAL);
}

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  if (hbrFlickerFreeDraw) {
    // The icon is drawn over a rectangle of that brush, as in the off-screen
    // drawing the real call does against flicker.
    auto* k = currentKernel();
    const dlr::kernel::IconObject* icon = k ? k->icon(hIcon) : nullptr;
    if (icon) {
      int cx = cxWidth ? cxWidth : icon->width;
      int cy = cyWidth ? cyWidth : icon->height;
      RECT r{xLeft, yTop, xLeft + cx, yTop + cy};
      FillRect(hdc, &r, hbrFlickerFreeDraw);
    }
  }
  return drawIcon(hdc, xLeft, yTop, hIcon, cxWidth, cyWidth, diFlags);
}

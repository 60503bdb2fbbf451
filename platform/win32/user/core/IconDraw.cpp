// DrawIcon and DrawIconEx: the kernel has the icon's image at the size
// asked for, gdi draws it.
#include <win32/kernel.h>
#include <win32/user.h>
#include "dlr/gdi/Gdi.h"
#include "dlr/kernel/Kernel.h"

namespace {

constexpr UINT kDefaultSize = 0x0008;  // DI_DEFAULTSIZE

BOOL drawIcon(HDC hdc, int x, int y, HICON hIcon, int cx, int cy, UINT flags) {
  const std::optional<dlr::kernel::IconSize> icon = dlr::kernel::iconSize(hIcon);
  if (!dlr::gdi::isDC(hdc) || !icon || !(flags & DI_NORMAL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cx == 0) cx = (flags & kDefaultSize) ? GetSystemMetrics(icon->isIcon ? SM_CXICON : SM_CXCURSOR) : icon->width;
  if (cy == 0) cy = (flags & kDefaultSize) ? GetSystemMetrics(icon->isIcon ? SM_CYICON : SM_CYCURSOR) : icon->height;
  const std::optional<dlr::gdi::IconBits> bits = dlr::kernel::iconBits(hIcon, cx, cy);
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return dlr::gdi::drawIconBits(hdc, x, y, *bits, (flags & DI_MASK) != 0, (flags & DI_IMAGE) != 0);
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
    if (const std::optional<dlr::kernel::IconSize> icon = dlr::kernel::iconSize(hIcon)) {
      int cx = cxWidth ? cxWidth : icon->width;
      int cy = cyWidth ? cyWidth : icon->height;
      RECT r{xLeft, yTop, xLeft + cx, yTop + cy};
      FillRect(hdc, &r, hbrFlickerFreeDraw);
    }
  }
  return drawIcon(hdc, xLeft, yTop, hIcon, cxWidth, cyWidth, diFlags);
}

// The settings of a DC: modes, colours, origins, clipping, capabilities.
#include <algorithm>

#include "DeviceContext.h"
#include "dlr/System.h"
#include "dlr/gdi/RectList.h"

using dlr::gdi::DeviceContext;
using dlr::gdi::lookupDC;
namespace rects = dlr::gdi::rects;

namespace {

// The same limit as in deviceOrigin. Clip rectangles and origins stay within +-2^30, half the
// range of a LONG, which leaves room for later sums.
constexpr LONG kFar = LONG{1} << 30;

// Takes a long long so that callers add in 64 bits first and narrow only a value already in range.
LONG clamped(long long v) { return static_cast<LONG>(std::clamp<long long>(v, -kFar, kFar)); }

// Replaces a DC value, returning the old one, or `fail` for a bad handle.
template <class T, class V>
T exchange(HDC hdc, T dlr::gdi::DcAttributes::*field, V value, T fail) {
  // Only for settings the clip does not depend on: nothing here calls clipChanged, so `clip` and
  // `clipNarrowed` must not be changed this way.
  DeviceContext* dc = lookupDC(hdc);
  if (!dc) return fail;
  T old = dc->*field;
  dc->*field = static_cast<T>(value);
  return old;
}

template <class T>
T read(HDC hdc, T dlr::gdi::DcAttributes::*field, T fail) {
  DeviceContext* dc = lookupDC(hdc);
  return dc ? dc->*field : fail;
}

// Judges by the number of rectangles alone, so an area kept as two pieces counts as complex.
int regionKind(const std::vector<RECT>& clip) {
  if (clip.empty()) return NULLREGION;
  return clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Logical to surface coordinates. With a target origin of 100 and a viewport origin of 20, a left
// of 5 becomes 125. The result is fixed to the surface: moving the viewport later does not move a
// clip made from it.
RECT deviceRect(const DeviceContext& dc, int left, int top, int right, int bottom) {
  POINT o = dlr::gdi::deviceOrigin(dc);
  return RECT{clamped(static_cast<long long>(left) + o.x), clamped(static_cast<long long>(top) + o.y),
              clamped(static_cast<long long>(right) + o.x), clamped(static_cast<long long>(bottom) + o.y)};
}

// Shared by the viewport and brush origins; `field` picks which. The old origin goes to `lppt`, if
// given, before it is overwritten. x and y are long long, so the relative sum cannot wrap: 2^30
// offset by 10 stays at 2^30.
BOOL setOrigin(POINT DeviceContext::*field, HDC hdc, long long x, long long y, bool relative, LPPOINT lppt) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc) return FALSE;
  POINT& org = dc->*field;
  if (lppt) *lppt = org;
  org = relative ? POINT{clamped(org.x + x), clamped(org.y + y)} : POINT{clamped(x), clamped(y)};
  return TRUE;
}

}  // namespace

int WINAPI SetROP2(HDC hdc, int rop2) {
  // The valid codes start at 1, which leaves 0 free to report a bad mode as well as a bad handle.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return exchange(hdc, &DeviceContext::rop2, rop2, 0);
}
int WINAPI GetROP2(HDC hdc) { return read(hdc, &DeviceContext::rop2, 0); }

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  // Dropping the top byte keeps CLR_INVALID (all bits set) from being stored, so a returned old
  // colour can't be mistaken for failure. 0x02112233 is kept as 0x00112233. The other colour
  // setters do the same.
  return exchange(hdc, &DeviceContext::textColor, color & 0x00ffffffu, COLORREF{CLR_INVALID});
}
COLORREF WINAPI GetTextColor(HDC hdc) { return read(hdc, &DeviceContext::textColor, COLORREF{CLR_INVALID}); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  return exchange(hdc, &DeviceContext::bkColor, color & 0x00ffffffu, COLORREF{CLR_INVALID});
}
COLORREF WINAPI GetBkColor(HDC hdc) { return read(hdc, &DeviceContext::bkColor, COLORREF{CLR_INVALID}); }

int WINAPI SetBkMode(HDC hdc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return exchange(hdc, &DeviceContext::bkMode, mode, 0);
}
int WINAPI GetBkMode(HDC hdc) { return read(hdc, &DeviceContext::bkMode, 0); }

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  // The flags are stored unchecked; failure is reported only for a bad handle.
  return exchange(hdc, &DeviceContext::textAlign, align, static_cast<UINT>(GDI_ERROR));
}
UINT WINAPI GetTextAlign(HDC hdc) { return read(hdc, &DeviceContext::textAlign, static_cast<UINT>(GDI_ERROR)); }

int WINAPI SetArcDirection(HDC hdc, int dir) {
  if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return 0;
  return exchange(hdc, &DeviceContext::arcDirection, dir, 0);
}
int WINAPI GetArcDirection(HDC hdc) { return read(hdc, &DeviceContext::arcDirection, 0); }

COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
  return exchange(hdc, &DeviceContext::dcBrushColor, color & 0x00ffffffu, COLORREF{CLR_INVALID});
}
COLORREF WINAPI GetDCBrushColor(HDC hdc) { return read(hdc, &DeviceContext::dcBrushColor, COLORREF{CLR_INVALID}); }
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
  return exchange(hdc, &DeviceContext::dcPenColor, color & 0x00ffffffu, COLORREF{CLR_INVALID});
}
COLORREF WINAPI GetDCPenColor(HDC hdc) { return read(hdc, &DeviceContext::dcPenColor, COLORREF{CLR_INVALID}); }

// No clipChanged is needed, since the kept clip is in surface coordinates and does not depend on
// the viewport.
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(&DeviceContext::viewportOrg, hdc, x, y, false, lppt);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(&DeviceContext::viewportOrg, hdc, x, y, true, lppt);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppt) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->viewportOrg;
  return TRUE;
}
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(&DeviceContext::brushOrg, hdc, x, y, false, lppt);
}
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->brushOrg;
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  dlr::System* system = dlr::System::current();
  // The DC only has to be live: the answers describe the screen, for a memory DC too, whatever
  // bitmap it holds.
  if (!system || !lookupDC(hdc)) return 0;
  switch (index) {
    case HORZRES:
      return system->host().screenSize().w;
    case VERTRES:
      return system->host().screenSize().h;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return system->host().dpi();
    default:
      return 0;
  }
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc) return ERROR;
  RECT r = deviceRect(*dc, left, top, right, bottom);
  dc->clipChanged();
  // `clip` means something only once `clipNarrowed` is set. Until then nothing limits the target,
  // so the first rectangle replaces the list instead of being intersected with it.
  if (dc->clipNarrowed) {
    dc->clip = rects::intersect(dc->clip, r);
  } else {
    dc->clip.clear();
    // An empty rectangle leaves the list empty with the flag set, which means that nothing can be
    // drawn, not that there is no limit.
    if (!rects::empty(r)) dc->clip.push_back(r);
    dc->clipNarrowed = true;
  }
  // Worked out once for the answer and the drawing after it.
  return regionKind(dlr::gdi::cachedClip(*dc));
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc) return ERROR;
  RECT r = deviceRect(*dc, left, top, right, bottom);
  dc->clipChanged();
  if (!dc->clipNarrowed) {
    // Cutting a hole needs something to cut from, so an unlimited clip first becomes the largest
    // rectangle the coordinates allow. effectiveClip later trims it to the surface.
    dc->clip = {RECT{-kFar, -kFar, kFar, kFar}};
    dc->clipNarrowed = true;
  }
  if (!rects::empty(r)) dc->clip = rects::subtract(dc->clip, r);
  return regionKind(dlr::gdi::cachedClip(*dc));
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc || !lprect) return ERROR;
  const std::vector<RECT>& clip = dlr::gdi::cachedClip(*dc);
  RECT b = rects::bounds(clip);
  POINT o = dlr::gdi::deviceOrigin(*dc);
  // An empty clip answers all zeros, not shifted by the origin. Otherwise the box goes back to
  // logical coordinates: surface 100..200 with an origin of 40 gives 60..160.
  if (clip.empty()) {
    *lprect = RECT{0, 0, 0, 0};
  } else {
    *lprect = RECT{b.left - o.x, b.top - o.y, b.right - o.x, b.bottom - o.y};
  }
  return regionKind(clip);
}

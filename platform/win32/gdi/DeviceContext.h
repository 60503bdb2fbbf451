// The state behind an HDC, shared by the rasterizer, text output and the
// window system (which creates window DCs with a target and a clip).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <win32/gdi.h>
#include "dlr/common/Assert.h"
#include "dlr/gdi/Gdi.h"
#include "dlr/gdi/Surface.h"

namespace dlr::gdi {

// The attributes of a DC: everything SaveDC keeps and RestoreDC brings
// back, copied as a whole so that no attribute can be forgotten by either.
struct DcAttributes {
  // Selected objects (handles into GdiState's object table; stock at start).
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;

  int rop2 = R2_COPYPEN;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int arcDirection = AD_COUNTERCLOCKWISE;
  POINT position{0, 0};  // current position of MoveToEx/LineTo, logical
  POINT viewportOrg{0, 0};
  POINT brushOrg{0, 0};
  COLORREF dcBrushColor = RGB(255, 255, 255);  // colour of the DC_BRUSH stock object
  COLORREF dcPenColor = RGB(0, 0, 0);          // colour of the DC_PEN stock object
  // Extra clipping from IntersectClipRect/ExcludeClipRect, in surface
  // coordinates; the effective clip is target.clip intersected with it.
  std::vector<RECT> clip;
  bool clipNarrowed = false;
};

struct DeviceContext : DcAttributes {
  DcTarget target;
  bool memory = false;  // from CreateCompatibleDC: draws into the selected bitmap
  // A memory DC whose selected bitmap is monochrome: every colour drawn is
  // first mapped to black or white.
  bool monochrome = false;
  std::vector<DcAttributes> saved;  // SaveDC stack, oldest first

  // The last effective clip and the surface size it was worked out for: a
  // drag draws many times through one DC whose clip stays as it was.
  struct ClipCache {
    bool valid = false;
    const Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    bool targetAsIs = false;  // the target's clip is the answer; `result` is unused
    std::vector<RECT> result;
  };
  mutable ClipCache clipCache;

  // Every change of `clip`, `clipNarrowed` or the target's clip or surface
  // calls this, so that a kept clip is never stale. A surface that changes
  // size under the DC needs no call.
  void clipChanged() { clipCache.valid = false; }

  // Back to the state of a new DC, naming no object and no surface; only
  // the room of its lists stays, for the DC made from it next.
  void reset();
};

// Entry points inside gdi (those of the other areas are in dlr/gdi/Gdi.h).
// The state of a live DC, or null.
DeviceContext* lookupDC(HDC dc);
// Works out and keeps the effective clip of `dc`; whether the kept one is
// still its effective clip (for checked builds).
const std::vector<RECT>& refreshClip(const DeviceContext& dc);
bool keptClipIsCurrent(const DeviceContext& dc);
// effectiveClip's answer, kept in the DC until its clip changes
// (clipChanged) or its surface changes size; valid until then. Inline:
// every drawing call asks, and the answer is nearly always kept.
inline const std::vector<RECT>& cachedClip(const DeviceContext& dc) {
  const DeviceContext::ClipCache& c = dc.clipCache;
  const Surface* s = dc.target.surface.get();
  if (!c.valid || c.surface != s || (s && (c.width != s->width() || c.height != s->height()))) return refreshClip(dc);
  // A change that did not call clipChanged shows here in checked builds.
  DLR_ASSERT(keptClipIsCurrent(dc));
  return c.targetAsIs ? dc.target.clip : c.result;
}
// The effective clip of a DC in surface coordinates: disjoint rectangles,
// all inside the surface.
std::vector<RECT> effectiveClip(const DeviceContext& dc);
// The logical font description of a font handle, or null.
const LOGFONTA* fontDescription(HFONT font);
// A bitmap object's pixels, or null.
std::shared_ptr<Surface> bitmapSurface(HBITMAP bitmap);
// Creates a font object holding `lf` (CreateFontIndirectA calls this);
// null when the system is not running.
HFONT createFontObject(const LOGFONTA& lf);
// Surface position of logical (0, 0): the target origin plus the viewport
// origin, kept inside +-2^30 so that adding a logical coordinate cannot
// overflow. Inline, as the next one: every drawing call asks.
inline POINT deviceOrigin(const DeviceContext& dc) {
  auto sum = [](std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return static_cast<LONG>(std::clamp(a + b, -kFar, kFar));
  };
  return POINT{sum(dc.target.origin.x, dc.viewportOrg.x), sum(dc.target.origin.y, dc.viewportOrg.y)};
}
// The pixel value that drawing colour `c` takes on this DC's surface
// (black or white on a monochrome bitmap).
inline std::uint32_t devicePixel(const DeviceContext& dc, COLORREF c) {
  c &= 0x00ffffffu;
  if (!dc.monochrome) return pixelFromColor(c);
  // The nearer of black and white.
  const unsigned sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
  return sum > 382 ? 0x00ffffffu : 0u;
}

}  // namespace dlr::gdi

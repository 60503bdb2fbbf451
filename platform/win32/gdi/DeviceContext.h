// The state behind an HDC, shared by the rasterizer, text output and the
// window system (which creates window DCs with a target and a clip).
#pragma once

#include <memory>
#include <vector>

#include "Surface.h"
#include "win32/gdi.h"

namespace dlr::gdi {

// Where a DC draws: a surface, the surface position of logical (0, 0), and
// the surface rectangles that may be touched (outside them nothing changes).
struct DcTarget {
  std::shared_ptr<Surface> surface;
  POINT origin{0, 0};
  std::vector<RECT> clip;
  HWND window = nullptr;  // the window a GetDC/BeginPaint DC belongs to
};

struct DeviceContext {
  DcTarget target;
  bool memory = false;  // from CreateCompatibleDC: draws into the selected bitmap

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
  // Extra clipping from IntersectClipRect/ExcludeClipRect, in surface
  // coordinates; the effective clip is target.clip intersected with it.
  std::vector<RECT> clip;
  bool clipNarrowed = false;
};

// Entry points for the other areas of the layer.
// Creates a DC drawing into `target`; it counts as a live DC until released.
HDC createDC(DcTarget target);
// Releases a DC made by createDC; false for a stale or foreign handle.
bool releaseDC(HDC dc);
// The state of a live DC, or null.
DeviceContext* lookupDC(HDC dc);
// The effective clip of a DC in surface coordinates.
std::vector<RECT> effectiveClip(const DeviceContext& dc);
// The logical font description of a font handle, or null.
const LOGFONTA* fontDescription(HFONT font);
// A bitmap object's pixels, or null.
std::shared_ptr<Surface> bitmapSurface(HBITMAP bitmap);
// Creates a bitmap object from 0x00RRGGBB pixels (used by resource loading).
HBITMAP createBitmapFromPixels(int width, int height, const std::uint32_t* pixels);

}  // namespace dlr::gdi

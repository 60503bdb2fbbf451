// What the other areas of the layer reach of gdi: its state, the device
// contexts the window system makes for windows, and the drawing the window
// system's own calls (FillRect, DrawEdge, DrawTextA, DrawIcon, ...) are made
// of. Nothing else of gdi is visible outside it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include <win32/user.h>
#include "dlr/System.h"
#include "dlr/gdi/Surface.h"

namespace dlr::gdi {

// The state of the area, made once per system start (`dpi` scales the
// stock fonts), and the reason the desktop cannot show text, if any.
std::unique_ptr<AreaState> makeState(int dpi);
std::string startProblem(int dpi);

// Where a DC draws: a surface, the surface position of logical (0, 0), and
// the surface rectangles that may be touched (outside them nothing changes).
struct DcTarget {
  std::shared_ptr<Surface> surface;
  POINT origin{0, 0};
  std::vector<RECT> clip;
  HWND window = nullptr;  // the window a GetDC/BeginPaint DC belongs to
};

// Creates a DC drawing into `target`; it counts as a live DC until released.
HDC createDC(DcTarget target);
// The same from the target's parts, copied: a window's DC is made at every
// step of a drag, and a DC released before lends its room.
HDC createDC(const std::shared_ptr<Surface>& surface, POINT origin, std::span<const RECT> clip, HWND window);
// Releases a DC made by createDC; false for a stale or foreign handle, and
// for a memory DC (those go through DeleteDC).
bool releaseDC(HDC dc);
// True for a live DC.
bool isDC(HDC dc);
// The window a live DC of createDC draws for; null otherwise.
HWND windowOfDC(HDC dc);
// Creates a bitmap object from 0x00RRGGBB pixels (used by resource loading).
HBITMAP createBitmapFromPixels(int width, int height, const std::uint32_t* pixels);

// The pixels of an icon image: colour (0x00RRGGBB, or 0xAARRGGBB with
// alpha) and the AND mask (1 keeps the screen), row by row.
struct IconBits {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> color;
  std::span<const std::uint8_t> mask;
  bool hasAlpha = false;
};
// Draws an icon image at logical (x, y): the mask, the image, or both
// (mask ANDed, image XORed or blended); false for a stale DC.
BOOL drawIconBits(HDC hdc, int x, int y, const IconBits& bits, bool useMask, bool useImage);

// The window system's drawing, with the semantics of the calls of the same
// names.
int fillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int frameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL invertRect(HDC hDC, const RECT* lprc);
BOOL drawFocusRect(HDC hDC, const RECT* lprc);
BOOL drawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
BOOL drawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);
int drawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
DWORD getSysColor(int nIndex);
HBRUSH getSysColorBrush(int nIndex);
BOOL setSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues);

}  // namespace dlr::gdi

// The window system's drawing calls: gdi draws them (see dlr/gdi/Gdi.h).
#include <win32/user.h>
#include "dlr/gdi/Gdi.h"

// Each call passes its arguments to gdi unchanged and returns gdi's result as its own. Nothing is
// checked here, so a null rectangle or stale DC reaches gdi as the caller gave it.
int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) { return dlr::gdi::fillRect(hDC, lprc, hbr); }

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) { return dlr::gdi::frameRect(hDC, lprc, hbr); }

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) { return dlr::gdi::invertRect(hDC, lprc); }

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) { return dlr::gdi::drawFocusRect(hDC, lprc); }

// The rectangle is not const: gdi gets the caller's own RECT, which BF_ADJUST asks it to shrink to
// the interior.
BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  return dlr::gdi::drawEdge(hdc, qrc, edge, grfFlags);
}

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  return dlr::gdi::drawFrameControl(hdc, lprc, uType, uState);
}

// With DT_CALCRECT the caller's rectangle is an output, so it must not be passed as a copy.
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  return dlr::gdi::drawTextA(hdc, lpchText, cchText, lprc, format);
}

DWORD WINAPI GetSysColor(int nIndex) { return dlr::gdi::getSysColor(nIndex); }

HBRUSH WINAPI GetSysColorBrush(int nIndex) { return dlr::gdi::getSysColorBrush(nIndex); }

BOOL WINAPI SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  return dlr::gdi::setSysColors(cElements, lpaElements, lpaRgbValues);
}

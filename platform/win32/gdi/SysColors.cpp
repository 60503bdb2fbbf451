// System colours of the classic scheme and their brushes.
#include <win32/user.h>
#include "GdiState.h"

namespace dlr::gdi {

// The braces below zero the table, so an index given no colour, such as 25, stays 0, which is
// black. The last two entries are set by number, so kSysColorCount must be at least 31.
std::array<COLORREF, kSysColorCount> classicSysColors() {
  std::array<COLORREF, kSysColorCount> c{};
  c[COLOR_SCROLLBAR] = RGB(192, 192, 192);
  c[COLOR_BACKGROUND] = RGB(0, 128, 128);
  c[COLOR_ACTIVECAPTION] = RGB(0, 0, 128);
  c[COLOR_INACTIVECAPTION] = RGB(128, 128, 128);
  c[COLOR_MENU] = RGB(192, 192, 192);
  c[COLOR_WINDOW] = RGB(255, 255, 255);
  c[COLOR_WINDOWFRAME] = RGB(0, 0, 0);
  c[COLOR_MENUTEXT] = RGB(0, 0, 0);
  c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
  c[COLOR_CAPTIONTEXT] = RGB(255, 255, 255);
  c[COLOR_ACTIVEBORDER] = RGB(192, 192, 192);
  c[COLOR_INACTIVEBORDER] = RGB(192, 192, 192);
  c[COLOR_APPWORKSPACE] = RGB(128, 128, 128);
  c[COLOR_HIGHLIGHT] = RGB(0, 0, 128);
  c[COLOR_HIGHLIGHTTEXT] = RGB(255, 255, 255);
  c[COLOR_BTNFACE] = RGB(192, 192, 192);
  c[COLOR_BTNSHADOW] = RGB(128, 128, 128);
  c[COLOR_GRAYTEXT] = RGB(128, 128, 128);
  c[COLOR_BTNTEXT] = RGB(0, 0, 0);
  c[COLOR_INACTIVECAPTIONTEXT] = RGB(192, 192, 192);
  c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
  c[COLOR_3DDKSHADOW] = RGB(0, 0, 0);
  // The face colour: the raised edge's outer light line blends into the face.
  c[COLOR_3DLIGHT] = RGB(192, 192, 192);
  c[COLOR_INFOTEXT] = RGB(0, 0, 0);
  c[COLOR_INFOBK] = RGB(255, 255, 225);
  c[COLOR_HOTLIGHT] = RGB(0, 0, 255);
  c[COLOR_GRADIENTACTIVECAPTION] = RGB(16, 132, 208);
  c[COLOR_GRADIENTINACTIVECAPTION] = RGB(192, 192, 192);
  c[29] = RGB(0, 0, 128);      // menu highlight
  c[30] = RGB(192, 192, 192);  // menu bar
  return c;
}

}  // namespace dlr::gdi

DWORD dlr::gdi::getSysColor(int nIndex) {
  dlr::gdi::GdiState* gdi = dlr::gdi::currentGdi();
  // Without a current graphics state the answer is 0, the same value as black.
  return gdi ? gdi->sysColor(nIndex) : 0;
}

HBRUSH dlr::gdi::getSysColorBrush(int nIndex) {
  dlr::gdi::GdiState* gdi = dlr::gdi::currentGdi();
  return gdi ? gdi->sysColorBrush(nIndex) : nullptr;
}

BOOL dlr::gdi::setSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  dlr::gdi::GdiState* gdi = dlr::gdi::currentGdi();
  // A count of zero passes even with null pointers and returns TRUE with nothing changed; a larger
  // count needs both arrays.
  if (!gdi || cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues))) return FALSE;
  // All or nothing: one bad index changes no colour.
  for (int i = 0; i < cElements; ++i) {
    // A null brush is the sign of a bad index. Since this pass only asks, returning here leaves
    // the colours set so far untouched.
    if (!gdi->sysColorBrush(lpaElements[i])) return FALSE;
  }
  // Runs only once the whole list has passed. An index listed twice is set twice, in list order.
  for (int i = 0; i < cElements; ++i) gdi->setSysColor(lpaElements[i], lpaRgbValues[i]);
  return TRUE;
}

#include "core/tree/Metrics.h"

#include <algorithm>

#include <win32/kernel.h>
#include <win32/user.h>
#include "dlr/System.h"

namespace dlr::user {

int scaleForDpi(int v, int dpi) {
  if (dpi <= 0) dpi = 96;
  const long long p = static_cast<long long>(v) * dpi;
  return static_cast<int>(p >= 0 ? (p + 48) / 96 : -((-p + 48) / 96));
}

// A table of every metric by index at 96 dpi, scaled: clearer whole.
int systemMetric(int index, int dpi, int screenWidth, int screenHeight) {
  auto s = [dpi](int v) { return scaleForDpi(v, dpi); };
  switch (index) {
    case SM_CXSCREEN:
      return screenWidth;
    case SM_CYSCREEN:
      return screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return s(16);
    case SM_CYCAPTION:
      return s(18);
    case SM_CXBORDER:
    case SM_CYBORDER:
      // A hairline stays one pixel until the scale reaches two.
      return std::max(1, dpi / 96);
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return s(3);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return s(32);
    case SM_CYMENU:
      return s(19);
    case SM_CXMIN:
      return s(112);
    case SM_CYMIN:
      return s(27);
    case SM_CXSIZE:
    case SM_CYSIZE:
      return s(18);
    case SM_CXFRAME:
    case SM_CYFRAME:
      return s(4);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return s(4);
    case SM_CXEDGE:
    case SM_CYEDGE:
      return s(2);
    case SM_CXSMICON:
    case SM_CYSMICON:
      return s(16);
    case SM_CYSMCAPTION:
      return s(15);
    case SM_CXSMSIZE:
      return s(12);
    case SM_CYSMSIZE:
      return s(14);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      // Also the size of a check box or radio button's box.
      return s(13);
    default:
      return 0;
  }
}

}  // namespace dlr::user

int WINAPI GetSystemMetrics(int nIndex) {
  dlr::System* system = dlr::System::current();
  if (!system) return 0;
  dlr::host::Host& host = system->host();
  const dlr::host::Size screen = host.screenSize();
  return dlr::user::systemMetric(nIndex, host.dpi(), screen.w, screen.h);
}

BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT /*uiParam*/, PVOID pvParam, UINT /*fWinIni*/) {
  if (uiAction != SPI_GETWHEELSCROLLLINES || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The lines (and, for a dial, the degrees) one notch of the wheel scrolls.
  *static_cast<UINT*>(pvParam) = 3;
  return TRUE;
}

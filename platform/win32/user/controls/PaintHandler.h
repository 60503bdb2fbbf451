// The WM_PAINT answer every control gives: draw through BeginPaint's DC,
// then EndPaint, or nothing when there is no DC to draw with.
#pragma once

#include <win32/user.h>

namespace dlr::user {

template <class Draw>
LRESULT paintThrough(HWND hwnd, Draw&& draw) {
  PAINTSTRUCT ps;
  if (HDC dc = BeginPaint(hwnd, &ps)) {
    draw(dc);
    EndPaint(hwnd, &ps);
  }
  return 0;
}

}  // namespace dlr::user

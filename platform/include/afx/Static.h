// CStatic: a static control.
#pragma once

#include <afx/Wnd.h>

// Wraps a static control as a window object that can be created and given an icon or bitmap.
class CStatic : public CWnd {
 public:
  CStatic() = default;

  BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
};

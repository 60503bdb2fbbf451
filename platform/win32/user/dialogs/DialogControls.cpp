#include "dialogs/DialogControls.h"

#include <vector>

#include "core/SystemClasses.h"

namespace dlr::user {

std::string windowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  int got = GetWindowTextA(hwnd, buffer.data(), length + 1);
  return std::string(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
}

HFONT controlFont(HFONT chosen) {
  if (chosen && GetObjectType(chosen) == OBJ_FONT) return chosen;
  return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

LRESULT fontOrTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int fontOffset) {
  switch (msg) {
    case WM_SETFONT:
      SetWindowLongPtrA(hwnd, fontOffset, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(hwnd, fontOffset);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

HBRUSH parentColorBrush(HWND hwnd, HDC dc, UINT ctlColorMessage, int fallbackColor) {
  HWND parent = GetParent(hwnd);
  HBRUSH brush = nullptr;
  if (parent) {
    brush = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  }
  if (!brush || GetObjectType(brush) != OBJ_BRUSH) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(fallbackColor));
    brush = GetSysColorBrush(fallbackColor);
  }
  return brush;
}

void drawControlText(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled) {
  if (text.empty()) return;
  int n = static_cast<int>(text.size());
  if (enabled) {
    DrawTextA(dc, text.c_str(), n, &rect, format);
    return;
  }
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT shifted = rect;
  OffsetRect(&shifted, 1, 1);
  DrawTextA(dc, text.c_str(), n, &shifted, format);
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  DrawTextA(dc, text.c_str(), n, &rect, format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

void registerDialogClasses(UserState& state) {
  registerButtonClass(state);
  registerStaticClass(state);
  registerDialogClass(state);
}

}  // namespace dlr::user

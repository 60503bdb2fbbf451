/*
 * Shared text, font and colour handling for dialog controls, plus the registration of their
 * classes. fontOrTextMessage stores whatever font handle it is sent, and controlFont tests a
 * handle before it is used. Colours are set on the caller's DC by parentColorBrush, and
 * drawControlText then draws enabled text with them.
 */
#include "dialogs/DialogControls.h"

#include <algorithm>
#include <vector>

#include "core/SystemClasses.h"

namespace dlr::user {

std::string windowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  // Read straight into the string (no heap for a short text). A window
  // procedure may claim more than it was given room for: the text ends at
  // its terminator, inside the buffer.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int got = GetWindowTextA(hwnd, text.data(), length + 1);
  const std::size_t claimed = static_cast<std::size_t>(std::clamp(got, 0, length));
  text.resize(std::min(claimed, text.find('\0')));
  return text;
}

HFONT controlFont(HFONT chosen) {
  // The type check also turns away a stale or non-font handle, since WM_SETFONT stores its value
  // untested.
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
      // The new text is stored before the repaint is requested, so painting reads the new text.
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
  // With no parent, or a reply that is not a brush, text and background colours are set together
  // with the brush so that all three match.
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
  // Transparent mode keeps the second pass from painting its background over the highlight. For a
  // rect at (10, 4) the highlight goes to (11, 5), then the shadow on top at (10, 4).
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

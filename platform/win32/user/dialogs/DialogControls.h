// The standard controls that dialogs are made of ("Button", "Static") and
// the dialog class itself: their registration, and drawing shared by them.
#pragma once

#include <string>

#include <win32/gdi.h>
#include <win32/user.h>

namespace dlr::user {

class UserState;

// Registers the system classes "Button", "Static" and "#32770" on a window
// state that is being made (the system is not current yet).
void registerButtonClass(UserState& state);
void registerStaticClass(UserState& state);
void registerDialogClass(UserState& state);
void registerDialogClasses(UserState& state);

LRESULT CALLBACK buttonWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The whole window text.
std::string windowText(HWND hwnd);

// The font a control draws with: the one given by WM_SETFONT, or the system font.
HFONT controlFont(HFONT chosen);

// WM_SETFONT, WM_GETFONT and WM_SETTEXT of a button or static: the font is
// kept in the window's extra bytes at `fontOffset`, and a new font (when
// asked to redraw) or text repaints the whole control. Any other message
// goes to DefWindowProcA.
LRESULT fontOrTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, int fontOffset);

// Asks the parent for the colours of a control (WM_CTLCOLORBTN,
// WM_CTLCOLORSTATIC): the brush it returns, or `fallback` when it gives none.
HBRUSH parentColorBrush(HWND hwnd, HDC dc, UINT ctlColorMessage, int fallbackColor);

// Draws text as DrawTextA does; a disabled control's text is embossed: in the
// highlight colour one pixel down and right, then in the shadow colour.
void drawControlText(HDC dc, const std::string& text, RECT rect, UINT format, bool enabled);

}  // namespace dlr::user

// MessageBoxA: a modal dialog assembled in memory from the text, the icon
// and the buttons the caller asks for.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "core/Internal.h"
#include "dialogs/Dialog.h"
#include "dialogs/DialogRules.h"
#include "dialogs/DialogTemplate.h"
#include "dlr/common/CodePage.h"

namespace dlr::user {

namespace {

constexpr UINT kDefButtonMask = 0x00000F00;  // MB_DEFBUTTON1..4
constexpr WORD kFontPoints = 8;
constexpr const char* kFontFace = "MS Sans Serif";

struct ButtonSpec {
  int id;
  const char* text;
};

// The order is both the left-to-right order on the box and the order MB_DEFBUTTONn counts in. An
// unknown type gives an empty list, which MessageBoxA must turn away before boxStateFor picks a
// default from it.
std::vector<ButtonSpec> buttonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return {{IDOK, "OK"}};
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {};
  }
}

// The system icon's ordinal for an MB_ICON style, 0 for none.
WORD iconOrdinal(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      // The IDI_ constants are ordinals dressed as string pointers; going through ULONG_PTR gets
      // the number back.
      return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(IDI_HAND));
    case MB_ICONQUESTION:
      return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(IDI_QUESTION));
    case MB_ICONEXCLAMATION:
      return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(IDI_EXCLAMATION));
    case MB_ICONASTERISK:
      return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(IDI_ASTERISK));
    default:
      return 0;
  }
}

// What the box's procedure needs: which IDs end it and what Esc means.
struct BoxState {
  std::vector<int> ids;
  int defaultId = IDOK;
  int escapeId = 0;  // IDCANCEL with a Cancel button, IDOK for a lone OK, else none
};

INT_PTR onInitDialog(HWND hwnd, LPARAM lParam) {
  // lParam points to the BoxState on MessageBoxA's stack. It is stored in the window because later
  // commands do not carry it.
  SetWindowLongPtrA(hwnd, DWL_USER, lParam);
  auto* state = reinterpret_cast<BoxState*>(lParam);
  HWND button = GetDlgItem(hwnd, state->defaultId);
  if (button) dialogSetFocus(hwnd, button, false);
  // FALSE tells the dialog manager to leave the focus alone; TRUE would let it move the focus away
  // from the default button just chosen.
  return FALSE;
}

INT_PTR onCommand(HWND hwnd, int id) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrA(hwnd, DWL_USER));
  // The pointer is null until WM_INITDIALOG has stored it, so an earlier command is left
  // unhandled.
  if (!state) return FALSE;
  // This case comes before the general one because IDCANCEL can arrive without a Cancel button. A
  // lone OK box then ends with IDOK; a Yes/No box has escapeId 0, so the command is swallowed and
  // the box stays open.
  if (id == IDCANCEL && std::find(state->ids.begin(), state->ids.end(), IDCANCEL) == state->ids.end()) {
    // Esc and the close button: only a box with Cancel, or a lone OK, ends.
    if (state->escapeId) EndDialog(hwnd, state->escapeId);
    return TRUE;
  }
  // IDs that are not buttons of this box, such as the 0xFFFF of the icon and the text, do not end
  // it.
  if (std::find(state->ids.begin(), state->ids.end(), id) != state->ids.end()) EndDialog(hwnd, id);
  return TRUE;
}

INT_PTR CALLBACK messageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return onInitDialog(hwnd, lParam);
    case WM_COMMAND:
      return onCommand(hwnd, LOWORD(wParam));
    default:
      return FALSE;
  }
}

// The initial values are also the result when measure() gets no device context.
struct Measured {
  SIZE text{0, 0};
  BaseUnits base{6, 13};
  int buttonText = 0;  // widest button caption, in pixels
};

// Sizes are taken in pixels with the font at the screen's dpi, while the base units come from the
// same font at 96 dpi together with that dpi. layoutBox needs both to turn the pixels into dialog
// units.
Measured measure(const std::string& text, const std::vector<ButtonSpec>& buttons) {
  Measured out;
  host::Host* host = currentHost();
  int dpi = host ? host->dpi() : 96;
  LOGFONTA lf{};
  lf.lfHeight = fontHeightForPoints(kFontPoints, dpi);
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, kFontFace);
  HFONT font = CreateFontIndirectA(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    if (font) DeleteObject(font);
    return out;
  }
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The units the dialog manager will lay the box out in.
  LOGFONTA at96 = lf;
  at96.lfHeight = fontHeightForPoints(kFontPoints, 96);
  out.base = dialogBaseUnits(at96, dpi);
  // Lines wrap at five eighths of the screen, as wide as a box sensibly gets.
  int maxWidth = std::max(200, GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  RECT r{0, 0, maxWidth, 0};
  if (!text.empty()) {
    // DT_CALCRECT draws nothing and only sets r to the size needed. DT_NOPREFIX goes with the
    // label's SS_NOPREFIX: an '&' in the text is shown, so it must be measured. Button captions
    // are measured without that flag, as their '&' marks the mnemonic.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  } else {
    r.right = 0;
    // An empty text still takes up the height of one line.
    r.bottom = tm.tmHeight;
  }
  out.text = SIZE{r.right - r.left, r.bottom - r.top};
  for (const ButtonSpec& b : buttons) {
    RECT br{0, 0, 0, 0};
    DrawTextA(dc, b.text, -1, &br, DT_CALCRECT | DT_SINGLELINE);
    out.buttonText = std::max(out.buttonText, static_cast<int>(br.right - br.left));
  }
  // The font must be out of the device context before it is deleted, so the old object goes back
  // first.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (font) DeleteObject(font);
  return out;
}

// Pixels to dialog units, rounded up so that what was measured fits.
short unitsX(int px, BaseUnits b) { return static_cast<short>(std::min(pixelsToUnitsX(px, b), 0x7FFF)); }
// Capped at the largest short, as unitsX is, so that a very tall text does not turn negative in
// the cast.
short unitsY(int px, BaseUnits b) { return static_cast<short>(std::min(pixelsToUnitsY(px, b), 0x7FFF)); }

DialogItemTemplate staticItem(DWORD style, short x, short y, short cx, short cy) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = 0xFFFF;
  item.windowClass = NameOrOrdinal{NameOrOrdinal::Kind::Ordinal, kClassStatic, {}};
  return item;
}

std::u16string wide(const std::string& s) { return dlr::common::utf16FromCp1252(s); }

// The buttons' IDs, the default one (MB_DEFBUTTONn, else the first) and the
// one Esc presses: Cancel, or OK when it is the only button.
BoxState boxStateFor(const std::vector<ButtonSpec>& buttons, UINT uType) {
  BoxState state;
  for (const ButtonSpec& b : buttons) state.ids.push_back(b.id);
  // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the last button falls back to the
  // first: MB_DEFBUTTON3 on a Yes/No box makes Yes the default.
  std::size_t defIndex = ((uType & kDefButtonMask) >> 8);
  state.defaultId = buttons[defIndex < buttons.size() ? defIndex : 0].id;
  bool hasCancel = std::find(state.ids.begin(), state.ids.end(), IDCANCEL) != state.ids.end();
  state.escapeId = hasCancel ? IDCANCEL : (buttons.size() == 1 && buttons[0].id == IDOK ? IDOK : 0);
  return state;
}

constexpr short kBoxMargin = 7;
constexpr short kButtonGap = 4;
constexpr short kButtonHeight = 14;

// The box's parts in dialog units: the icon at the top left, the text right
// of it, a centred row of equal buttons below both.
struct BoxLayout {
  short iconW = 0;
  short iconH = 0;
  short textX = 0;
  short textY = 0;
  short textW = 0;
  short textH = 0;
  short buttonW = 0;
  short rowW = 0;
  short buttonsY = 0;
  short width = 0;
  short height = 0;
};

BoxLayout layoutBox(const Measured& m, bool icon, std::size_t buttonCount) {
  const BaseUnits b = m.base;
  BoxLayout l;
  l.iconW = icon ? unitsX(GetSystemMetrics(SM_CXICON), b) : 0;
  l.iconH = icon ? unitsY(GetSystemMetrics(SM_CYICON), b) : 0;
  l.textW = unitsX(m.text.cx, b);
  l.textH = unitsY(m.text.cy, b);
  // With an icon 20 units wide the text starts at 7 + 20 + 7 = 34, without one at 7.
  l.textX = static_cast<short>(icon ? kBoxMargin + l.iconW + kBoxMargin : kBoxMargin);
  // A short text stands level with the icon's middle.
  l.textY = static_cast<short>(icon && l.textH < l.iconH ? kBoxMargin + (l.iconH - l.textH) / 2 : kBoxMargin);
  // All buttons share the width of the widest caption plus 12 units, but at least 50: a caption of
  // 30 units gives 50, one of 45 gives 57.
  l.buttonW = std::max<short>(50, static_cast<short>(unitsX(m.buttonText, b) + 12));
  // Three buttons of 50 units make 150 + 2 * 4 = 158. The count must not be 0, or the unsigned
  // subtraction would wrap.
  l.rowW = static_cast<short>(buttonCount * l.buttonW + (buttonCount - 1) * kButtonGap);
  // Whichever reaches lower, text or icon, sets the place of the buttons. Without an icon its
  // height is 0 and the text decides.
  const short contentBottom =
      std::max<short>(static_cast<short>(l.textY + l.textH), static_cast<short>(kBoxMargin + l.iconH));
  l.buttonsY = static_cast<short>(contentBottom + kBoxMargin);
  // The button row can be wider than a short text: a row of 158 units needs a box of at least 172.
  l.width =
      std::max<short>(static_cast<short>(l.textX + l.textW + kBoxMargin), static_cast<short>(l.rowW + 2 * kBoxMargin));
  l.height = static_cast<short>(l.buttonsY + kButtonHeight + kBoxMargin);
  return l;
}

void addButtonRow(DialogTemplate& t, const std::vector<ButtonSpec>& buttons, int defaultId, const BoxLayout& l) {
  // layoutBox makes the box at least two margins wider than the row, so the row starts no further
  // left than the margin.
  short x = static_cast<short>((l.width - l.rowW) / 2);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    DialogItemTemplate item;
    // WS_GROUP on the first button opens a group that the label's own WS_GROUP closes, so the
    // arrow keys stay among the buttons.
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                 (buttons[i].id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    item.x = x;
    item.y = l.buttonsY;
    item.cx = l.buttonW;
    item.cy = kButtonHeight;
    item.id = static_cast<DWORD>(buttons[i].id);
    item.windowClass = NameOrOrdinal{NameOrOrdinal::Kind::Ordinal, kClassButton, {}};
    item.title = NameOrOrdinal{NameOrOrdinal::Kind::String, 0, wide(buttons[i].text)};
    t.items.push_back(item);
    x = static_cast<short>(x + l.buttonW + kButtonGap);
  }
}

DialogTemplate boxTemplate(const std::string& text, const std::string& caption, WORD icon,
                           const std::vector<ButtonSpec>& buttons, int defaultId, const BoxLayout& l) {
  DialogTemplate t;
  t.extended = false;
  // No position is set, since DS_CENTER places the box.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
  t.cx = l.width;
  t.cy = l.height;
  t.title = wide(caption);
  t.hasFont = true;
  // Size and face must be those measure() used, or the measured text would not fit the laid-out
  // box.
  t.pointSize = kFontPoints;
  t.typeface = wide(kFontFace);
  // The system's own order: the icon, the buttons, then the text.
  if (icon) {
    DialogItemTemplate item = staticItem(SS_ICON, kBoxMargin, kBoxMargin, l.iconW, l.iconH);
    // A static control with SS_ICON takes its title as the icon to show, here by ordinal.
    item.title = NameOrOrdinal{NameOrOrdinal::Kind::Ordinal, icon, {}};
    t.items.push_back(item);
  }
  addButtonRow(t, buttons, defaultId, l);
  DialogItemTemplate label = staticItem(SS_LEFT | SS_NOPREFIX | WS_GROUP, l.textX, l.textY, l.textW, l.textH);
  label.title = NameOrOrdinal{text.empty() ? NameOrOrdinal::Kind::None : NameOrOrdinal::Kind::String, 0, wide(text)};
  t.items.push_back(label);
  return t;
}

}  // namespace

}  // namespace dlr::user

using namespace dlr::user;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (!currentUser()) return 0;
  if (hWnd && !IsWindow(hWnd)) return 0;
  std::vector<ButtonSpec> buttons = buttonsFor(uType);
  if (buttons.empty()) return 0;
  std::string text = lpText && !IS_INTRESOURCE(lpText) ? lpText : "";
  // A null caption gives "Error", while an empty string stays an empty title.
  std::string caption = lpCaption && !IS_INTRESOURCE(lpCaption) ? lpCaption : "Error";

  BoxState state = boxStateFor(buttons, uType);
  const WORD icon = iconOrdinal(uType);
  const BoxLayout layout = layoutBox(measure(text, buttons), icon != 0, buttons.size());
  std::vector<std::uint8_t> bytes =
      buildDialogTemplate(boxTemplate(text, caption, icon, buttons, state.defaultId, layout));
  // The dialog holds the address of state, so state has to live until this call returns.
  INT_PTR result = runModalDialog(nullptr, bytes, hWnd, messageBoxProc, reinterpret_cast<LPARAM>(&state));
  // Button IDs are positive, so a result of 0 or below means no button ended the box and is
  // reported as 0.
  return result > 0 ? static_cast<int>(result) : 0;
}

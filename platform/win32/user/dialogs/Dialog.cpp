// Dialogs from templates: creation, the modal loop, EndDialog, the default
// dialog procedure and the calls on dialog items.
#include "dialogs/Dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include "core/ControlColor.h"
#include "core/Internal.h"
#include "core/Modal.h"
#include "core/SystemClasses.h"
#include "core/WindowInfo.h"
#include "dialogs/DialogControls.h"
#include "dialogs/DialogData.h"
#include "dialogs/DialogRules.h"
#include "dialogs/DialogTemplate.h"

namespace dlr::user {

// ---- DialogData ----

bool DialogData::valid() const {
  // A dialog here is a window whose class carries the dialog mark and whose extra bytes reach
  // kDialogExtraBytes. Everything the accessors store lives in those bytes, so both tests must
  // pass before an offset is used.
  UserState* us = currentUser();
  Window* w = us ? us->window(dialog_) : nullptr;
  return w && w->cls && w->cls->dialog && w->extra.size() >= static_cast<std::size_t>(kDialogExtraBytes);
}

// Reads give 0 once the window is gone, so a DialogData may outlive its dialog: flags then read as
// clear and handles as null.
LONG_PTR DialogData::get(int offset) const { return valid() ? GetWindowLongPtrA(dialog_, offset) : 0; }

// A write to a dead or non-dialog window is dropped without a report.
void DialogData::set(int offset, LONG_PTR value) {
  if (valid()) SetWindowLongPtrA(dialog_, offset, value);
}

// Reads the flags, changes the given bits and writes the whole word back, so the other flags keep
// their values.
void DialogData::setFlag(LONG_PTR flag, bool on) {
  LONG_PTR f = flags();
  set(kFlagsOffset, on ? (f | flag) : (f & ~flag));
}

// The result goes in before the flag, so code that finds the dialog ended also finds its result.
void DialogData::setEnded(INT_PTR result) {
  set(kResultOffset, result);
  setFlag(kEnded, true);
}

// The owned flag decides who deletes the font: when set, onSetFont or onNcDestroy does it; when
// clear, the font stays the caller's.
void DialogData::setFont(HFONT font, bool owned) {
  set(kFontOffset, reinterpret_cast<LONG_PTR>(font));
  setFlag(kOwnsFont, owned);
}

// Undoes the packing of setBaseUnits: x in bits 0 to 15, y in bits 16 to 31, dpi in bits 32 to 47.
// Units that were never stored read as zeros, which MapDialogRect checks for.
BaseUnits DialogData::baseUnits() const {
  const auto v = static_cast<std::uint64_t>(get(kBaseUnitsOffset));
  return BaseUnits{static_cast<int>(v & 0xFFFF), static_cast<int>((v >> 16) & 0xFFFF),
                   static_cast<int>((v >> 32) & 0xFFFF)};
}

// Packs three 16-bit fields into one value. With x 6, y 13 and dpi 96 the stored value is
// 0x60000D0006.
void DialogData::setBaseUnits(const BaseUnits& base) {
  // The clamp keeps a negative or oversized number from spilling into the neighbouring field; the
  // 64-bit type is needed for the shift by 32.
  auto field = [](int v) { return static_cast<std::uint64_t>(std::clamp(v, 0, 0xFFFF)); };
  set(kBaseUnitsOffset, static_cast<LONG_PTR>(field(base.x) | field(base.y) << 16 | field(base.dpi) << 32));
}

// A separate flag records that an id was set, so an id of 0 can be told from having no default
// button.
void DialogData::setDefaultId(int id) {
  set(kDefIdOffset, id);
  setFlag(kHasDefId, true);
}

// Looks only at the class mark, not at the size of the extra bytes as DialogData::valid does.
bool isDialogWindow(HWND hwnd) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hwnd) : nullptr;
  return w && w->cls && w->cls->dialog;
}

namespace {

// The top-level window a window belongs to (itself when top-level).
HWND topLevelHandle(HWND hwnd) {
  UserState* us = currentUser();
  Window* w = us ? topLevelOf(*us, us->window(hwnd)) : nullptr;
  return w ? w->handle : nullptr;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Base units of a font: the alphabet's average width and the full height.
BaseUnits measureFont(HFONT font) {
  // These are the units returned when no device context can be had or the font gives no metrics.
  BaseUnits units{8, 16};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return units;
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  SIZE extent{0, 0};
  if (GetTextMetricsA(dc, &tm)) {
    // 52 is the number of letters in kAlphabet, without its terminator.
    GetTextExtentPoint32A(dc, kAlphabet, 52, &extent);
    units.x = baseUnitX(extent.cx, tm.tmAveCharWidth);
    units.y = tm.tmHeight > 0 ? tm.tmHeight : 16;
  }
  // The font must leave the device context before the caller deletes it, since GDI does not delete
  // an object that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  return units;
}

int currentDpi() {
  host::Host* host = currentHost();
  return host ? host->dpi() : 96;
}

// The dpi only affects the height. createTemplateFont passes the screen's dpi for the font that
// draws text, templateBaseUnits passes 96 for the font that is only measured.
LOGFONTA templateFont(const DialogTemplate& t, int dpi) {
  LOGFONTA lf{};
  lf.lfHeight = fontHeightForPoints(t.pointSize, dpi);
  lf.lfWeight = t.weight;
  lf.lfItalic = t.italic ? 1 : 0;
  lf.lfCharSet = t.charset;
  std::string face = narrowText(t.typeface);
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long face
  // name is cut but still terminated.
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

// The template font at the screen's dpi, for the dialog's text.
HFONT createTemplateFont(const DialogTemplate& t) {
  LOGFONTA lf = templateFont(t, currentDpi());
  return CreateFontIndirectA(&lf);
}

}  // namespace

// The font exists only for the measurement and is deleted here. The units describe it at 96 dpi,
// and the real dpi travels beside them for the conversion to pixels to apply, so the two must not
// both be scaled.
BaseUnits dialogBaseUnits(const LOGFONTA& fontAt96, int dpi) {
  HFONT font = CreateFontIndirectA(&fontAt96);
  BaseUnits base = measureFont(font);
  if (font) DeleteObject(font);
  base.dpi = dpi > 0 ? dpi : 96;
  return base;
}

namespace {

// The template font measured at its 96-dpi size, scaled to the screen.
BaseUnits templateBaseUnits(const DialogTemplate& t) { return dialogBaseUnits(templateFont(t, 96), currentDpi()); }

// Converts the far edges x + cx and y + cy rather than the sizes, so callers get width and height
// as differences between converted edges.
RECT unitsRect(short x, short y, short cx, short cy, BaseUnits base) {
  return dialogUnitsToPixels(RECT{x, y, x + cx, y + cy}, base);
}

// The text a control is created with: a template ordinal becomes "#n",
// which picture statics read as the resource number.
std::string itemText(const DialogItemTemplate& item) {
  if (item.title.isOrdinal()) return "#" + std::to_string(item.title.ordinal);
  if (item.title.isString()) return narrowText(item.title.text);
  return {};
}

bool visibleAndNormal(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && !IsIconic(hwnd); }

// Where a popup dialog goes. DS_CENTER centres it over its owner (or the
// screen when it has none, or the owner is hidden or iconic). A template at
// 0, 0 is centred the same way: the framework centres such dialogs anyway,
// and callers without it (the message box, plain dialog calls) get the same
// place. Any other position is the template's, in the owner's client
// coordinates (the screen's with DS_ABSALIGN or without an owner).
POINT placeDialog(const DialogTemplate& t, HWND owner, SIZE size, BaseUnits base) {
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  bool centre = (t.style & DS_CENTER) || (t.x == 0 && t.y == 0);
  if (centre) {
    // The area to centre over starts as the whole screen and is replaced by the owner's rectangle
    // only when that owner can be seen.
    RECT area = screen;
    if (visibleAndNormal(owner)) GetWindowRect(owner, &area);
    return centreOver(area, size, screen);
  }
  // Only the top left corner matters here, hence the zero size.
  RECT r = unitsRect(t.x, t.y, 0, 0, base);
  POINT pt{r.left, r.top};
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &pt);
  return pt;
}

HWND createItem(HWND dialog, HINSTANCE instance, const DialogItemTemplate& item, BaseUnits base) {
  RECT r = unitsRect(item.x, item.y, item.cx, item.cy, base);
  std::string cls = itemClassName(item);
  std::string text = itemText(item);
  // Control creation takes an untyped, non-const pointer. It points into the item's own data, so
  // it is good only while the parsed template lives.
  void* creation = item.creationData.empty() ? nullptr : const_cast<std::uint8_t*>(item.creationData.data());
  // A control is a child whatever its template says; WS_POPUP is removed because it conflicts with
  // WS_CHILD.
  DWORD style = (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP);
  // For a child window the menu argument carries the control id, which GetDlgItem later searches
  // for.
  return CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), text.c_str(), style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, dialog,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, creation);
}

// The template's window class: the dialog class unless it names another.
std::string dialogClassName(const DialogTemplate& t) {
  if (t.windowClass.isString()) return narrowText(t.windowClass.text);
  // "#n" is the Win32 string form of a class atom.
  if (t.windowClass.isOrdinal()) return "#" + std::to_string(t.windowClass.ordinal);
  return kDialogClassName;
}

// The window takes the frame its styles give around the template's client size.
void sizeAndPlace(HWND dialog, const DialogTemplate& t, bool child, HWND owner, RECT client, BaseUnits base) {
  // The insets are read from the window itself, so it must already exist. A client size of 300 by
  // 200 with insets of 3 left, 3 right, 22 top and 3 bottom makes a window of 306 by 225.
  Insets in = windowInsets(dialog);
  SIZE size{client.right + in.left + in.right, client.bottom + in.top + in.bottom};
  // A child's template position is already relative to its parent's client area, so it needs
  // neither centring nor a conversion to screen coordinates.
  if (child) {
    RECT pos = unitsRect(t.x, t.y, 0, 0, base);
    SetWindowPos(dialog, nullptr, pos.left, pos.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    POINT pos = placeDialog(t, owner, size, base);
    SetWindowPos(dialog, nullptr, pos.x, pos.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The template's controls, in its order; false when the dialog went away or
// a control failed without DS_NOFAILCREATE (the dialog is then destroyed).
bool createItems(HWND dialog, HINSTANCE instance, const DialogTemplate& t, HFONT font, BaseUnits base,
                 DialogData& data) {
  for (const DialogItemTemplate& item : t.items) {
    HWND control = createItem(dialog, instance, item, base);
    // Creating a control runs window procedures that may destroy the dialog, so the dialog is
    // checked before the control: destroying it again or carrying on would use a dead handle.
    if (!IsWindow(dialog)) return false;
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return false;
    }
    // The font is sent as each control is made, without a redraw, because the dialog is still
    // hidden.
    if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The first default push button of the template is the dialog's default.
    if (!data.hasDefaultId() && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      // The low style bits mean different things in different classes: SS_CENTER on a static has
      // the same value as BS_DEFPUSHBUTTON. That is why the control must also answer
      // DLGC_DEFPUSHBUTTON before its id is taken.
      data.setDefaultId(static_cast<int>(GetDlgCtrlID(control)));
    }
  }
  return true;
}

// WM_INITDIALOG, and the focus where it asks; false when the dialog went away.
bool initDialog(HWND dialog, LPARAM param, DialogData& data) {
  // The procedure receives the first tab stop as wParam. A nonzero answer asks for the focus to be
  // set here; zero leaves it where the procedure put it.
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return false;
  if (setFocus) {
    // The procedure may have destroyed or moved the control during WM_INITDIALOG, in which case
    // the first tab stop is looked up afresh.
    HWND target = IsWindow(first) && IsChild(dialog, first) ? first : GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) dialogSetFocus(dialog, target, true);
  }
  // Moving the focus sends messages too, so the dialog may have gone since the last check.
  if (!IsWindow(dialog)) return false;
  HWND focus = GetFocus();
  // Remembers the starting control so that restoreFocus can return to it after the dialog is
  // deactivated.
  if (focus && IsChild(dialog, focus)) data.setSavedFocus(focus);
  return true;
}

}  // namespace

// Parses the template, creates the hidden window, fills its dialog bytes, sizes it, adds the
// controls and runs WM_INITDIALOG, in that order. Each step that sends messages is followed by a
// check that the window survived. Null means failure or a dialog destroyed on the way.
HWND createDialogFromTemplate(HINSTANCE instance, std::span<const std::uint8_t> bytes, HWND parent, DLGPROC proc,
                              LPARAM param, bool modal) {
  UserState* us = currentUser();
  if (!us) return nullptr;
  // A null parent is allowed for a popup; a handle that no longer names a window is not.
  if (parent && !IsWindow(parent)) return nullptr;
  std::optional<DialogTemplate> parsed = parseDialogTemplate(bytes);
  if (!parsed) return nullptr;
  const DialogTemplate& t = *parsed;
  const bool child = (t.style & WS_CHILD) != 0;
  if (child && !parent) return nullptr;

  HFONT font = t.hasFont ? createTemplateFont(t) : nullptr;
  // With a template font the units come from its 96-dpi size; without one they come from the
  // system font.
  BaseUnits base = t.hasFont ? templateBaseUnits(t) : measureFont(nullptr);
  std::string className = dialogClassName(t);
  std::string title = narrowText(t.title);
  DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  // Hidden until the controls exist and WM_INITDIALOG has run.
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  RECT client = unitsRect(0, 0, t.cx, t.cy, base);
  HWND owner = parent;
  // A popup is owned by a top-level window, so a control passed as parent is replaced by the
  // window it sits in. A child dialog keeps the exact parent it was given.
  if (!child && owner) owner = topLevelHandle(owner);

  // The size here is provisional: the frame is unknown until the window exists, and sizeAndPlace
  // then sets the final rectangle.
  HWND dialog = CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, 0, 0, client.right, client.bottom,
                                child ? parent : owner, nullptr, instance, nullptr);
  if (!dialog) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  DialogData data(dialog);
  if (!data.valid()) {
    // A template class without the dialog bytes cannot be run as a dialog.
    DestroyWindow(dialog);
    // The font has not been handed to the dialog yet, so it must be deleted here.
    if (font) DeleteObject(font);
    return nullptr;
  }
  data.setFromTemplate();
  data.setModal(modal);
  // From here on the dialog owns the font, so the later failure paths return without deleting it.
  // This must come before WM_SETFONT: onSetFont compares handles and would otherwise record the
  // font as not owned.
  data.setFont(font, font != nullptr);
  data.setBaseUnits(base);
  // The procedure must be stored before the messages below, since DefDlgProcA looks it up for each
  // message; WM_SETFONT and WM_INITDIALOG depend on it.
  SetWindowLongPtrA(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  sizeAndPlace(dialog, t, child, owner, client, base);

  if (font) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!IsWindow(dialog)) return nullptr;
  if (!createItems(dialog, instance, t, font, base, data)) return nullptr;
  if (!initDialog(dialog, param, data)) return nullptr;

  // A modeless dialog is shown only if its template asks for it and WM_INITDIALOG has not already
  // called EndDialog. Modal ones are shown by runModalDialog, whatever WS_VISIBLE says.
  if (!modal && (t.style & WS_VISIBLE) && !DialogData(dialog).ended()) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR runModalDialog(HINSTANCE instance, std::span<const std::uint8_t> bytes, HWND parent, DLGPROC proc,
                       LPARAM param) {
  if (parent && !IsWindow(parent)) return 0;  // a bad owner fails with 0, as documented
  // The modal loop must disable the whole owner window, not just a control inside it, so the
  // top-level window is used.
  HWND owner = parent ? topLevelHandle(parent) : nullptr;
  // The owner is still enabled during creation, so a failure can return at once with nothing to
  // restore.
  HWND dialog = createDialogFromTemplate(instance, bytes, owner, proc, param, true);
  if (!dialog) return -1;

  bool disabled = disableModalOwner(owner);
  // When WM_INITDIALOG ended the dialog, it is never shown and the loop's condition already holds.
  if (!DialogData(dialog).ended() && IsWindow(dialog)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  // The loop runs until the dialog is ended or destroyed. Its second callback offers messages to
  // IsDialogMessageA, which handles keys such as Tab, Enter and Escape.
  runModalLoop([dialog] { return !IsWindow(dialog) || DialogData(dialog).ended(); },
               [dialog](MSG& msg) { return IsDialogMessageA(dialog, &msg) != FALSE; });

  // Stays -1 when the dialog was destroyed without leaving a window to read a result from.
  INT_PTR result = -1;
  if (IsWindow(dialog)) {
    // The result is kept in the window's extra bytes, so it must be read before DestroyWindow
    // below.
    DialogData data(dialog);
    // A loop cut short (a quit, a host with nothing left to say) cancels.
    result = data.ended() ? data.result() : IDCANCEL;
  }
  // The owner is enabled before the dialog goes away, so that it can take the activation back; a
  // disabled owner would lose it to another window.
  restoreModalOwner(owner, disabled);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

namespace {

// Colours of the classic dialog: face-coloured backgrounds for the dialog,
// its statics and buttons; window colours for edits and lists.
LRESULT defaultControlColor(UINT msg, HDC dc) {
  int text = COLOR_WINDOWTEXT;
  int back = COLOR_BTNFACE;
  if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) back = COLOR_WINDOW;
  if (msg == WM_CTLCOLORSCROLLBAR) back = COLOR_SCROLLBAR;
  SetTextColor(dc, GetSysColor(text));
  SetBkColor(dc, GetSysColor(back));
  // The brush belongs to the system, so the control that receives it must not delete it.
  return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

bool returnsDirectly(UINT msg) {
  return msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON || dlr::user::isControlColorRequest(msg);
}

// Focus outside the dialog is ignored, so the last control remembered stays in place.
void saveFocus(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) DialogData(dialog).setSavedFocus(focus);
}

// Gives the focus back to the control that had it, or to the first tab stop.
void restoreFocus(HWND dialog) {
  HWND saved = DialogData(dialog).savedFocus();
  HWND target = nullptr;
  DWORD style = static_cast<DWORD>(GetWindowLongA(saved, GWL_STYLE));
  // A control that was hidden, disabled or moved elsewhere since it was saved cannot take the
  // focus back.
  if (saved && IsChild(dialog, saved) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
    target = saved;
  } else {
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (target) dialogSetFocus(dialog, target, false);
}

LRESULT onEraseBackground(HWND dialog, WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  // The dialog sends itself the colour message, so its procedure can supply the background brush;
  // otherwise defaultControlColor answers.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
  // A procedure may return something that is no brush, such as TRUE, so the object type is checked
  // before filling.
  if (!brush || GetObjectType(brush) != OBJ_BRUSH) brush = GetSysColorBrush(COLOR_BTNFACE);
  RECT client;
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

LRESULT onClose(HWND dialog) {
  // Closing is cancelling, unless the Cancel button is disabled.
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return 0;
  }
  // The dialog is not closed here: its procedure gets the same command as for a click on Cancel
  // and decides whether to end. The command is posted, so it arrives after WM_CLOSE has returned.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  return 0;
}

LRESULT onGetDefId(HWND dialog) {
  DialogData data(dialog);
  if (!data.hasDefaultId()) return 0;
  // The id goes in the low word and the DC_HASDEFID mark in the high word, so a default id of 0
  // still differs from the plain 0 for none.
  return MAKELRESULT(static_cast<WORD>(data.defaultId()), DC_HASDEFID);
}

LRESULT onSetDefId(HWND dialog, int id) {
  DialogData(dialog).setDefaultId(id);
  // The stored id and the button drawn as default must agree, so the look is refreshed right after
  // the change.
  updateDefaultButtonLook(dialog, GetFocus());
  return TRUE;
}

LRESULT onNextDlgCtl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  // The low word of lParam selects the meaning of wParam: nonzero makes it the control's handle,
  // zero makes it a direction, where nonzero means the previous tab stop.
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    HWND focus = GetFocus();
    target = GetNextDlgTabItem(dialog, focus && IsChild(dialog, focus) ? focus : nullptr, wParam != 0);
  }
  if (target && IsChild(dialog, target)) dialogSetFocus(dialog, target, true);
  return 0;
}

LRESULT onActivate(HWND dialog, WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    saveFocus(dialog);
  } else {
    HWND focus = GetFocus();
    // A focus already inside the dialog is left alone, so activation does not override a control
    // just chosen.
    if (!focus || !IsChild(dialog, focus)) restoreFocus(dialog);
  }
  return 0;
}

LRESULT onSetFocus(HWND dialog) {
  // The dialog itself never keeps the focus while it has a control for it.
  restoreFocus(dialog);
  return 0;
}

LRESULT onSetFont(HWND dialog, HFONT font) {
  // The template's font is already kept; a font set from outside
  // replaces it and stays the caller's.
  DialogData data(dialog);
  // Creation sends the dialog its own font through this message. Equal handles must change
  // nothing, or the font would be deleted while in use or lose its owner.
  if (data.font() != font) {
    if (data.ownsFont() && data.font()) DeleteObject(data.font());
    data.setFont(font, false);
  }
  return 0;
}

LRESULT onNcDestroy(HWND dialog, WPARAM wParam, LPARAM lParam) {
  {
    DialogData data(dialog);
    // WM_NCDESTROY is the last message a window gets and its extra bytes are still readable, so
    // the template's font is freed here. Clearing the field keeps it from being deleted twice.
    if (data.ownsFont() && data.font()) DeleteObject(data.font());
    data.setFont(nullptr, false);
  }
  return DefWindowProcA(dialog, WM_NCDESTROY, wParam, lParam);
}

LRESULT defaultDialogProcessing(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (dlr::user::isControlColorRequest(msg)) return defaultControlColor(msg, reinterpret_cast<HDC>(wParam));
  switch (msg) {
    case WM_ERASEBKGND:
      return onEraseBackground(dialog, wParam);
    case WM_CLOSE:
      return onClose(dialog);
    case DM_GETDEFID:
      return onGetDefId(dialog);
    case DM_SETDEFID:
      return onSetDefId(dialog, static_cast<int>(wParam));
    case WM_NEXTDLGCTL:
      return onNextDlgCtl(dialog, wParam, lParam);
    case WM_ACTIVATE:
      return onActivate(dialog, wParam);
    case WM_SETFOCUS:
      return onSetFocus(dialog);
    case WM_SETFONT:
      return onSetFont(dialog, reinterpret_cast<HFONT>(wParam));
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(DialogData(dialog).font());
    case WM_NCDESTROY:
      return onNcDestroy(dialog, wParam, lParam);
    default:
      return DefWindowProcA(dialog, msg, wParam, lParam);
  }
}

}  // namespace

}  // namespace dlr::user

using namespace dlr::user;

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UserState* us = currentUser();
  Window* w = us ? us->window(hDlg) : nullptr;
  if (!w || !w->cls || !w->cls->dialog) return DefWindowProcA(hDlg, Msg, wParam, lParam);
  // The dialog's slots (DWL_DLGPROC, DWL_MSGRESULT) are read and written in
  // place: this runs for every message a dialog gets.
  auto proc = reinterpret_cast<DLGPROC>(w->dlgProc);
  INT_PTR handled = 0;
  if (proc) {
    w->dlgResult = 0;
    handled = proc(hDlg, Msg, wParam, lParam);
    // The procedure may have destroyed the dialog, or ended the system.
    us = currentUser();
    w = us ? us->window(hDlg) : nullptr;
    if (!w) return handled;
  }
  if (returnsDirectly(Msg)) {
    // These answer with the procedure's own result; zero asks for the default.
    if (handled || Msg == WM_INITDIALOG) return handled;
    return defaultDialogProcessing(hDlg, Msg, wParam, lParam);
  }
  if (handled) return w->dlgResult;
  return defaultDialogProcessing(hDlg, Msg, wParam, lParam);
}

namespace {

// Returns an empty span when the resource is missing, cannot be locked or has no bytes. Otherwise
// the span covers the resource's exact size, which bounds the parser.
std::span<const std::uint8_t> templateResource(HINSTANCE instance, LPCSTR name) {
  HRSRC info = FindResourceA(instance, name, RT_DIALOG);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(instance, info);
  DWORD size = SizeofResource(instance, info);
  auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  if (!bytes || size == 0) return {};
  return {bytes, size};
}

// A template in the caller's memory has no size; the parser stops at the
// end of its last item, so this bound only limits broken data.
constexpr std::size_t kIndirectTemplateLimit = 1u << 20;

std::span<const std::uint8_t> indirectTemplate(LPCDLGTEMPLATEA tmpl) {
  if (!tmpl) return {};
  return {reinterpret_cast<const std::uint8_t*>(tmpl), kIndirectTemplateLimit};
}

}  // namespace

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  auto bytes = templateResource(hInstance, lpTemplateName);
  if (bytes.empty()) return nullptr;
  return createDialogFromTemplate(hInstance, bytes, hWndParent, lpDialogFunc, dwInitParam, false);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  auto bytes = indirectTemplate(lpTemplate);
  if (bytes.empty()) return nullptr;
  return createDialogFromTemplate(hInstance, bytes, hWndParent, lpDialogFunc, dwInitParam, false);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  auto bytes = templateResource(hInstance, lpTemplateName);
  // A missing template gives -1, and does so before the parent is looked at; a bad parent with a
  // good template gives 0 from runModalDialog.
  if (bytes.empty()) return -1;
  return runModalDialog(hInstance, bytes, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  auto bytes = indirectTemplate(hDialogTemplate);
  if (bytes.empty()) return -1;
  return runModalDialog(hInstance, bytes, hWndParent, lpDialogFunc, dwInitParam);
}

// Records the result but destroys nothing. For a modal dialog runModalDialog sees the flag, reads
// the result and destroys the window after the procedure has returned. A modeless dialog is only
// hidden, and its creator must still call DestroyWindow.
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  DialogData data(hDlg);
  if (!data.valid()) return FALSE;
  data.setEnded(nResult);
  if (data.modal()) {
    // Wake the modal loop should it be waiting for input.
    PostMessageA(hDlg, WM_NULL, 0, 0);
  } else {
    ShowWindow(hDlg, SW_HIDE);
  }
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!IsWindow(hDlg)) return nullptr;
  // Searches direct children only, in z-order, so the first match wins when ids repeat and
  // controls inside nested dialogs are not found.
  for (HWND child = GetWindow(hDlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == nIDDlgItem) return child;
  }
  return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  // A missing item gives 0, which a caller cannot tell from a control that answered 0.
  return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SetWindowTextA(item, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) {
    // The buffer is emptied for a missing item, so the caller never reads stale text.
    if (lpString && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  int got = GetWindowTextA(item, lpString, cchMax);
  return got > 0 ? static_cast<UINT>(got) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The longest text, -2147483648, takes 11 characters and a terminator.
  char text[16];
  if (bSigned) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(uValue));
  } else {
    std::snprintf(text, sizeof text, "%u", uValue);
  }
  return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  // Set to FALSE first so that every early return below reports failure; the returned 0 alone
  // could also be a real zero.
  if (lpTranslated) *lpTranslated = FALSE;
  char text[64];
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  int n = GetWindowTextA(item, text, sizeof text);
  if (n <= 0) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // A sign is accepted only for signed reads. Without bSigned, "-5" fails at the digit check
  // below.
  if (bSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Stopping as soon as 32 bits are exceeded keeps the 64-bit value from overflowing on long
    // runs of digits.
    if (value > 0xFFFFFFFFll) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;  // anything but digits makes it no number
  if (negative) value = -value;
  // Signed values must lie from -2147483648 to 2147483647, so "4294967295" passes only when
  // unsigned.
  if (bSigned ? (value > 0x7FFFFFFFll || value < -0x80000000ll) : value > 0xFFFFFFFFll) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  // A negative number comes back as its 32-bit pattern: " -12 " read as signed gives 0xFFFFFFF4,
  // which the caller casts to int.
  return static_cast<UINT>(value);
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  DialogData data(hDlg);
  if (!lpRect || !data.valid()) return FALSE;
  BaseUnits base = data.baseUnits();
  // Zeros mean no units were stored for this dialog, so those of the system font are used instead.
  if (base.x == 0 || base.y == 0 || base.dpi == 0) {
    LONG units = GetDialogBaseUnits();
    base = BaseUnits{LOWORD(units), HIWORD(units)};
  }
  *lpRect = dialogUnitsToPixels(*lpRect, base);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  BaseUnits base = measureFont(nullptr);
  // The width goes in the low word and the height in the high word; the fallback of 8 by 16 gives
  // 0x00100008.
  return MAKELONG(base.x, base.y);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  if (!item) return FALSE;
  // The message's result is not examined: TRUE means the item exists, not that it is a button that
  // changed state.
  SendMessageA(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

namespace dlr::user {

void registerDialogClass(UserState& state) {
  SystemClassOptions options;
  // This mark and kDialogExtraBytes below are the two things DialogData::valid tests, so leaving
  // out either would make every dialog of this class fail at creation.
  options.dialog = true;
  registerSystemClass(state, kDialogClassName, DefDlgProcA, CS_DBLCLKS | CS_GLOBALCLASS, nullptr, nullptr,
                      kDialogExtraBytes, options);
}

}  // namespace dlr::user

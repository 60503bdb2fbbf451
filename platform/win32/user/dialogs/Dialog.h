// The dialog manager: dialogs made from templates, their modal loop, the
// default dialog procedure and keyboard navigation among their controls.
#pragma once

#include <cstdint>
#include <span>

#include <win32/gdi.h>
#include <win32/user.h>
#include "dialogs/DialogRules.h"

namespace dlr::user {

// The class of dialogs ("#32770") and the bytes of its windows beyond the
// three DWL_ slots, where the dialog manager keeps what it knows of a dialog.
inline constexpr const char* kDialogClassName = "#32770";
inline constexpr int kDialogExtraBytes = 64;

// Creates a dialog from template bytes. A modal one stays hidden (the modal
// loop shows it after disabling the owner); a modeless one shows when the
// template has WS_VISIBLE. Null on a broken template or a failed control.
HWND createDialogFromTemplate(HINSTANCE instance, std::span<const std::uint8_t> bytes, HWND parent, DLGPROC proc,
                              LPARAM param, bool modal);

// Creates and runs a modal dialog; its end result, or -1 when it cannot run.
INT_PTR runModalDialog(HINSTANCE instance, std::span<const std::uint8_t> bytes, HWND parent, DLGPROC proc,
                       LPARAM param);

// The base units of a dialog whose font, at 96 dpi, is `fontAt96`, on a
// screen of `dpi`: measured at 96 dpi and scaled (see BaseUnits).
BaseUnits dialogBaseUnits(const LOGFONTA& fontAt96, int dpi);

// Whether a window is a dialog (of a class that keeps the dialog slots).
bool isDialogWindow(HWND hwnd);

// Moves the focus to a control of a dialog as the keyboard does: an edit's
// text is selected when `selectAll`, and the default-button look follows.
void dialogSetFocus(HWND dialog, HWND control, bool selectAll);

// Gives the default-button look (BS_DEFPUSHBUTTON) to the push button that
// has the focus, or to the dialog's default button when no push button has
// it; every other push button of the dialog looks plain.
void updateDefaultButtonLook(HWND dialog, HWND focus);

}  // namespace dlr::user

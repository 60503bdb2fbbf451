// What the dialog manager keeps in a dialog's window bytes (after the DWL_
// slots): flags, the end result, the font, base units, saved focus and the
// default button. Values only: nothing here needs freeing but the font.
#pragma once

#include <win32/user.h>
#include "dialogs/DialogRules.h"

namespace dlr::user {

class DialogData {
 public:
  explicit DialogData(HWND dialog) : dialog_(dialog) {}

  // Whether the window has room for the data (a dialog class with enough bytes).
  bool valid() const;

  bool ended() const { return flags() & kEnded; }
  bool modal() const { return flags() & kModal; }
  bool ownsFont() const { return flags() & kOwnsFont; }
  bool hasDefaultId() const { return flags() & kHasDefId; }
  bool fromTemplate() const { return flags() & kFromTemplate; }

  void setEnded(INT_PTR result);
  void setModal(bool on) { setFlag(kModal, on); }
  void setFromTemplate() { setFlag(kFromTemplate, true); }
  INT_PTR result() const { return get(kResultOffset); }

  HFONT font() const { return reinterpret_cast<HFONT>(get(kFontOffset)); }
  void setFont(HFONT font, bool owned);

  // Base units (average character width and height of the dialog font,
  // and the dpi they are scaled to); zero when the dialog was not made
  // from a template.
  BaseUnits baseUnits() const;
  void setBaseUnits(const BaseUnits& base);

  HWND savedFocus() const { return reinterpret_cast<HWND>(get(kSavedFocusOffset)); }
  void setSavedFocus(HWND focus) { set(kSavedFocusOffset, reinterpret_cast<LONG_PTR>(focus)); }

  int defaultId() const { return static_cast<int>(get(kDefIdOffset)); }
  void setDefaultId(int id);

 private:
  static constexpr int kSlot = static_cast<int>(sizeof(LONG_PTR));
  // The DWL_ indices 0, 4 and 8 are slots of their own; these follow them.
  static constexpr int kFlagsOffset = 2 * kSlot;
  static constexpr int kResultOffset = 3 * kSlot;
  static constexpr int kFontOffset = 4 * kSlot;
  static constexpr int kBaseUnitsOffset = 5 * kSlot;
  static constexpr int kSavedFocusOffset = 6 * kSlot;
  static constexpr int kDefIdOffset = 7 * kSlot;

  static constexpr LONG_PTR kEnded = 0x1;
  static constexpr LONG_PTR kModal = 0x2;
  static constexpr LONG_PTR kOwnsFont = 0x4;
  static constexpr LONG_PTR kHasDefId = 0x8;
  static constexpr LONG_PTR kFromTemplate = 0x10;

  LONG_PTR get(int offset) const;
  void set(int offset, LONG_PTR value);
  LONG_PTR flags() const { return get(kFlagsOffset); }
  void setFlag(LONG_PTR flag, bool on);

  HWND dialog_;
};

}  // namespace dlr::user

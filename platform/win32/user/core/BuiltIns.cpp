// The window system's own classes and hooks. Each part that brings a system
// class (buttons, edits, statics, list and combo boxes, dialogs, tooltips)
// or a hook (caption and frame drawing, menus) adds its registration here.
#include "controls/combobox/ComboBoxControl.h"
#include "controls/edit/EditControl.h"
#include "controls/tooltip/ToolTip.h"
#include "core/SystemClasses.h"
#include "core/UserState.h"
#include "dialogs/DialogControls.h"
#include "dlr/kernel/Icons.h"
#include "nonclient/Caption.h"

namespace dlr::user {

void installBuiltIns(UserState& state) {
  registerDialogClasses(state);
  registerEditClass(state);
  registerComboBoxClasses(state);
  registerToolTipClass(state);
  installCaptionHooks(state);

  // A cursor handle is the desktop's own cursor (LoadCursor(NULL, IDC_...))
  // or an image from a module; anything else shows the arrow.
  if (!state.hooks.applyCursor) {
    state.hooks.applyCursor = [](host::Host& host, HCURSOR cursor) {
      if (std::optional<host::SystemCursor> system = kernel::systemCursorOf(cursor)) {
        host.setCursor(*system);
      } else if (const host::Image* image = kernel::iconImage(cursor)) {
        host.setCursorImage(*image);
      } else {
        host.setCursor(host::SystemCursor::Arrow);
      }
    };
  }
}

}  // namespace dlr::user

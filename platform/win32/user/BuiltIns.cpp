// The window system's own classes and hooks. Each part that brings a system
// class (buttons, edits, statics, list and combo boxes, dialogs, tooltips)
// or a hook (caption and frame drawing, menus) adds its registration here.
#include "user/Caption.h"
#include "user/ComboBoxControl.h"
#include "user/DialogControls.h"
#include "user/EditControl.h"
#include "user/SystemClasses.h"
#include "user/UserState.h"

namespace dlr::user {

void installBuiltIns(UserState& state) {
  registerDialogClasses(state);
  registerEditClass(state);
  registerComboBoxClasses(state);
  installCaptionHooks(state);
}

}  // namespace dlr::user

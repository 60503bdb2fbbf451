/*
 * Finds the handler for a message by walking the message maps from the target's own class towards
 * its bases. The first matching entry ends the search, so a derived class overrides its base.
 */
#include <afx/CmdTarget.h>

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The null function pointer ends the entry scan, and the map's null base getter ends the walk.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* /*pExtra*/, void* /*pHandlerInfo*/) {
  dlr::afx::MessageArgs args;
  args.message = WM_COMMAND;
  args.wParam = MAKEWPARAM(nID, nCode);
  return dlr::afx::dispatchToMap(*this, WM_COMMAND, static_cast<UINT>(nCode), nID, args);
}

namespace dlr::afx {

BOOL dispatchToMap(CCmdTarget& target, UINT message, UINT code, UINT id, MessageArgs& args) {
  for (const AFX_MSGMAP* map = target.GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID) {
        // The handler's own result is returned, so a FALSE from it does not resume the search.
        return entry->pfn(&target, args);
      }
    }
  }
  return FALSE;
}

}  // namespace dlr::afx

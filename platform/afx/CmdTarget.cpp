#include <afx/CmdTarget.h>

#include <array>
#include <cstddef>
#include <cstdint>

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

namespace {

const AFX_MSGMAP_ENTRY* findEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID) {
        return entry;
      }
    }
  }
  return nullptr;
}

// The answers of recent searches. Maps are static tables that never change,
// so an answer (a handler or none) holds for good; the same few messages
// come again and again, most of them to no handler.
struct Found {
  const AFX_MSGMAP* map = nullptr;
  UINT message = 0;
  UINT code = 0;
  UINT id = 0;
  const AFX_MSGMAP_ENTRY* entry = nullptr;
};
constexpr std::size_t kFoundSlots = 64;
thread_local std::array<Found, kFoundSlots> recentFinds;

}  // namespace

BOOL dispatchToMap(CCmdTarget& target, UINT message, UINT code, UINT id, MessageArgs& args) {
  const AFX_MSGMAP* map = target.GetMessageMap();
  if (map == nullptr) return FALSE;
  const std::size_t slot =
      (reinterpret_cast<std::uintptr_t>(map) / alignof(AFX_MSGMAP) + message * 7u + code * 13u + id) % kFoundSlots;
  Found& f = recentFinds[slot];
  if (f.map != map || f.message != message || f.code != code || f.id != id) {
    f = Found{map, message, code, id, findEntry(map, message, code, id)};
  }
  // Read before the call: a handler's own dispatches may reuse the slot.
  const AFX_MSGMAP_ENTRY* entry = f.entry;
  return entry != nullptr ? entry->pfn(&target, args) : FALSE;
}

}  // namespace dlr::afx

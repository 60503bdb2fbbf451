// CCmdTarget: the base of every class with a message map.
#pragma once

#include <afx/MessageMap.h>
#include <afx/Object.h>

class CCmdTarget;

namespace dlr::afx {
// Finds the first entry for (message, code, id) along the target's chain of
// maps, derived class first, and runs it. FALSE when no entry matches or the
// handler turned the message down.
BOOL dispatchToMap(CCmdTarget& target, UINT message, UINT code, UINT id, MessageArgs& args);
}  // namespace dlr::afx

class CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (nCode CN_COMMAND) or a control notification of
  // control nID through this object's map. TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  // The root of every chain: no base, no entries.
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  friend BOOL dlr::afx::dispatchToMap(CCmdTarget&, UINT, UINT, UINT, dlr::afx::MessageArgs&);
};

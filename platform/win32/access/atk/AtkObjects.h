// The ATK objects of the program's windows: one per window (and per part
// of a combo box), made when first asked for and kept until the window
// goes, with the application's root above the top-level windows.
#pragma once

#include <atk/atk.h>

#include <map>
#include <string>
#include <utility>

#include "dlr/access/Bridge.h"

namespace dlr::access::atk {

class Objects {
 public:
  explicit Objects(const ProgramCalls& calls);
  ~Objects();
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;

  // The one set of objects in the process, or null.
  static Objects* current();

  const ProgramCalls& calls() const { return calls_; }
  AtkObject* root();
  // The object of `node` (owned by the cache), null for a node that is gone.
  AtkObject* objectFor(Node node);
  // The cached object of `node`, without making one.
  AtkObject* cached(Node node) const;

  // Turns a window's event into the ATK signals it means.
  void windowEvent(DWORD event, HWND window);

 private:
  void forget(Node node);
  void notifyStates(AtkObject* object);
  void childrenChanged(Node node, bool added);

  const ProgramCalls& calls_;
  AtkObject* root_ = nullptr;
  std::map<std::pair<HWND, int>, AtkObject*> objects_;
  HWND focus_ = nullptr;
  HWND active_ = nullptr;
};

// Of an object of ours: its node (Node{} for the root or a foreign one).
Node nodeOf(AtkObject* object);

}  // namespace dlr::access::atk

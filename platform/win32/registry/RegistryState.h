// State of the registry view, owned by the System object: the keys opened.
#pragma once

#include "RegistryPath.h"
#include "dlr/System.h"
#include "dlr/common/HandleTable.h"

namespace dlr::registry {

class RegistryState : public AreaState {
 public:
  HandleTable<RegistryKey>& keys() { return keys_; }

 private:
  HandleTable<RegistryKey> keys_{HandleKind::RegistryKey};
};

// The running system's registry state, or null before start.
inline RegistryState* currentRegistry() { return currentState<RegistryState>(Area::Registry); }

}  // namespace dlr::registry

// The meeting point of the program and the bridge module, which the
// program loads by its soname once an assistive technology asks for it.
// The module reaches the windows only through these calls; the program
// tells it of their events.
#pragma once

#include <string>
#include <vector>

#include "dlr/access/Accessible.h"

namespace dlr::access {

struct ProgramCalls {
  Description (*describe)(Node) = nullptr;
  std::vector<Node> (*childrenOf)(Node) = nullptr;
  Node (*parentOf)(Node) = nullptr;
  bool (*doAction)(Node) = nullptr;
  bool (*setValue)(Node, double) = nullptr;
  bool (*setText)(Node, const std::string&) = nullptr;
  bool (*grabFocus)(Node) = nullptr;
  bool (*setSelection)(Node, int, int) = nullptr;
  std::string applicationName;
};

class Bridge {
 public:
  virtual ~Bridge() = default;
  // An EVENT_* of NotifyWinEvent, for a window's client object.
  virtual void windowEvent(DWORD event, HWND window) = 0;
};

// The module's one entry: starts the bridge over `calls` (which outlive
// it), or gives null with the reason.
using StartBridge = Bridge* (*)(const ProgramCalls* calls, std::string* why);
inline constexpr char kBridgeSoname[] = "libdialora-atk.so.0";
inline constexpr char kStartBridgeSymbol[] = "dlr_access_start_bridge";

// The calls of the running system's windows.
const ProgramCalls& programCalls();

}  // namespace dlr::access

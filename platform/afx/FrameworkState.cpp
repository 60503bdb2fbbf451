#include "FrameworkState.h"

#include <algorithm>

#include <afx/DC.h>
#include <afx/GdiObject.h>
#include <afx/Menu.h>
#include <afx/Wnd.h>

namespace dlr::afx {

namespace {
void forgetWindow(CWnd& wnd) { wnd.m_hWnd = NULL; }
void forgetDc(CDC& dc) { dc.m_hDC = dc.m_hAttribDC = NULL; }
void forgetGdiObject(CGdiObject& object) { object.m_hObject = NULL; }
void forgetMenu(CMenu& menu) { menu.m_hMenu = NULL; }
}  // namespace

FrameworkState::FrameworkState()
    : windows_(forgetWindow), dcs_(forgetDc), gdiObjects_(forgetGdiObject), menus_(forgetMenu) {}

// The system is ending: the program's objects keep living without their
// handles, which would mean nothing in a system started later.
FrameworkState::~FrameworkState() = default;

WNDPROC FrameworkState::superProc(HWND hWnd) const {
  auto it = superProcs_.find(hWnd);
  return it != superProcs_.end() ? it->second : nullptr;
}

void FrameworkState::deleteTemporaries(int depth) {
  windows_.deleteTemporaries(depth);
  dcs_.deleteTemporaries(depth);
  gdiObjects_.deleteTemporaries(depth);
  menus_.deleteTemporaries(depth);
}

bool FrameworkState::isStockObject(HGDIOBJ hObject) {
  if (!stockObjectsKnown_) {
    for (int i = 0; i < kStockIndices; ++i) stockObjects_[i] = ::GetStockObject(i);
    stockObjectsKnown_ = true;
  }
  return hObject != NULL && std::find(stockObjects_.begin(), stockObjects_.end(), hObject) != stockObjects_.end();
}

FrameworkState* makeState(System& system) {
  std::unique_ptr<AreaState>& slot = system.slot(Area::Framework);
  if (!slot) slot = std::make_unique<FrameworkState>();
  return static_cast<FrameworkState*>(slot.get());
}

}  // namespace dlr::afx

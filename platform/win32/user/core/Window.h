// One window: its place in the tree, its geometry, its painting state and,
// for a top-level window, the host surface that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <win32/user.h>
#include "core/WindowClass.h"
#include "dlr/gdi/Surface.h"
#include "dlr/host/Host.h"

namespace dlr::user {

// What a standard control (an edit or combo box) keeps for its window. It
// goes with the window, also when the system stops with the window still up.
struct ControlState {
  virtual ~ControlState() = default;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;

  // The desktop window for top-level windows; null only for the desktop.
  HWND parent = nullptr;
  HWND owner = nullptr;
  // Front (top of the z order) first; creation order, which is also the
  // tab order of a dialog.
  std::vector<HWND> children;

  // Window and client rectangles, both in the parent's client coordinates
  // (screen coordinates for top-level windows).
  RECT rect{};
  RECT client{};

  UINT_PTR id = 0;  // control ID of a child; the menu of a top-level window
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;  // cbWndExtra bytes
  LONG_PTR dlgResult = 0;
  LONG_PTR dlgProc = 0;
  LONG_PTR dlgUser = 0;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;

  // Painting: the update region in client coordinates, as disjoint
  // rectangles, and what the next paint has to do besides.
  std::vector<RECT> update;
  bool erase = false;
  bool internalPaint = false;
  bool frameDirty = false;
  bool redrawOff = false;    // WM_SETREDRAW FALSE
  bool paintListed = false;  // in UserState::paintCandidates
  bool captionActive = false;

  // Top-level windows only.
  host::SurfaceKind kind = host::SurfaceKind::TopLevel;
  host::SurfaceId surface = host::kNoSurface;
  std::shared_ptr<gdi::Surface> backing;
  bool pixelsAsked = false;  // the host was asked to lend the backing's memory

  bool destroying = false;
  std::shared_ptr<ControlState> control;

  // What the tree gives a window DC, worked out at the tree generation
  // `generation` (UserState::treeGeneration; 0: nothing kept) for the
  // surface it names at the size it had: the top-level window, the origin
  // in its surface and the visible region. One for the whole window, one
  // for the client area.
  struct KeptRegion {
    std::uint64_t generation = 0;
    const Window* top = nullptr;  // alive while the generation holds
    const gdi::Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    POINT origin{0, 0};
    std::vector<RECT> rects;
  };
  mutable KeptRegion keptWindow;
  mutable KeptRegion keptClient;
  // The client area's origin on the screen, at the generation it names.
  mutable std::uint64_t screenOriginGeneration = 0;
  mutable POINT screenOrigin{0, 0};
};

}  // namespace dlr::user

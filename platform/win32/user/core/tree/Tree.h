// The core's bottom layer: the window tree and its geometry. Nothing here
// sends a message or paints; every layer above may use it. See
// ARCHITECTURE.md for the layers and how the build keeps them apart.
#pragma once

#include <cstdint>

#include "core/UserState.h"
#include "dlr/host/Host.h"
#include "nonclient/NonClient.h"

namespace dlr::user {

// Limits that keep bad input from exhausting memory or the stack.
constexpr int kMaxSendDepth = 256;
constexpr std::size_t kMaxPostedMessages = 10000;
constexpr int kMaxExtent = 16384;
constexpr int kMaxCoord = 32767;
constexpr int kMaxExtraBytes = 40000;
constexpr int kDoubleClickMs = 500;

host::Host* currentHost();
std::int64_t now();
// Tells the observer, if any, of an event of a window's client object.
void raiseEvent(UserState& us, DWORD event, HWND h);

// ---- Tree ----
bool isDesktop(const Window& w);
// The desktop window: made with the state and never destroyed.
Window& desktopOf(UserState& us);
bool isTopLevel(const UserState& us, const Window& w);
// The top-level window a window belongs to (itself for a top-level window),
// null for the desktop.
Window* topLevelOf(UserState& us, Window* w);
// WS_VISIBLE on the window and every ancestor.
bool isVisible(const UserState& us, const Window& w);
// `w` is `root` or lies below it.
bool isInSubtree(const UserState& us, HWND root, HWND w);
// The dialog frame of a dialog-class window made with DS_MODALFRAME.
FrameStyle frameStyleOf(const Window& w);
bool hasNonClientArea(const Window& w);
// Every change of a window's position or size, of WS_VISIBLE, WS_MINIMIZE,
// WS_CLIPCHILDREN or WS_CLIPSIBLINGS, of the z order, of a parent's list of
// children or of the locked window calls this: what was kept from the tree
// before is worked out again.
inline void treeChanged(UserState& us) { ++us.treeGeneration; }

// ---- Geometry ----
RECT screenRect();
POINT clientOriginOnScreen(const UserState& us, const Window& w);
RECT windowRectOnScreen(const UserState& us, const Window& w);
RECT clientRectOnScreen(const UserState& us, const Window& w);
// Positions in the surface of the window's top-level window.
POINT windowOriginInSurface(const UserState& us, const Window& w);
POINT clientOriginInSurface(const UserState& us, const Window& w);
RECT windowRectInSurface(const UserState& us, const Window& w);
RECT clientRectInSurface(const UserState& us, const Window& w);
// (0, 0, width, height) of the client area.
RECT localClientRect(const Window& w);

}  // namespace dlr::user

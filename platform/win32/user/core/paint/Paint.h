// The core's third layer: update regions, WM_PAINT, window device contexts
// and presenting the surfaces. The caret above it is hidden around a paint
// through UserState::layerCalls, which that layer sets.
#pragma once

#if defined(DLR_USER_LAYER) && DLR_USER_LAYER < 3
#error "core/paint/Paint.h: painting is above this layer"
#endif

#include <vector>

#include "core/send/Procedures.h"

namespace dlr::user {

// The visible part of the window (or its client area), in surface
// coordinates: clipped by every ancestor's client area, by siblings above
// it when WS_CLIPSIBLINGS is set, and by its children with WS_CLIPCHILDREN.
// Kept in the window until the tree changes (treeChanged) or its surface
// does; valid until then.
const std::vector<RECT>& visibleRegion(const UserState& us, const Window& w, bool clientOnly);
// The same worked out now from the tree, with nothing kept.
std::vector<RECT> freshVisibleRegion(const UserState& us, const Window& w, bool clientOnly);
// RedrawWindow's marking of update regions, without the immediate painting.
void markRedraw(UserState& us, HWND h, const RECT* rect, UINT flags);
// Sends WM_PAINT now to the window (and its children) where needed.
void paintNow(UserState& us, HWND h, bool children);
bool needsPaint(const Window& w);
HWND findPaintWindow(UserState& us, HWND filter);
// Presents the dirty rectangles of every top-level surface to the host.
void presentDirty(UserState& us);
void releaseWindowDcs(UserState& us, HWND h);
// Marks what a window hides of its parent for repainting (a hidden, moved
// or destroyed child).
void invalidateUncovered(UserState& us, HWND parent, const RECT& rectInParentClient);

}  // namespace dlr::user

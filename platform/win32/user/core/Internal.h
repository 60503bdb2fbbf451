// The core above its layers: window creation and destruction, positions
// (SetWindowPos), classes, window text and state. Everything outside the
// core that needs its internals names this header; the layers below name
// their own (core/tree, core/send, core/paint, core/queue). Never hold a
// Window* across a call that may run a window procedure: look the handle up
// again.
#pragma once

#if defined(DLR_USER_LAYER)
#error "core/Internal.h: what sits on the layers is above this layer"
#endif

#include <memory>

#include "core/queue/Queue.h"

namespace dlr::user {

// A string argument that can be read (not NULL, not a resource ordinal).
inline bool isTextPointer(LPCSTR s) { return s && !IS_INTRESOURCE(s); }
// Sets a window's text as DefWindowProcA's WM_SETTEXT does.
void setWindowText(UserState& us, HWND h, LPCSTR text);

// ---- Classes ----
// A class by name (case-insensitive) or atom; application classes first.
std::shared_ptr<WindowClass> findClass(UserState& us, LPCSTR name);

// ---- Positions ----
// Sends WM_NCCALCSIZE and stores the client rectangle it gives.
void recalcClient(HWND h);
bool setWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
// The desktop moved a top-level window's surface.
void movedByDesktop(UserState& us, HWND h, int x, int y);
// The desktop made a top-level window's surface this size: a window with a
// sizing border takes it; any other keeps its own and the rest of the
// surface shows the face colour.
void resizedByDesktop(UserState& us, HWND h, int width, int height);

// ---- Surfaces ----
void attachSurface(UserState& us, Window& w);
void detachSurface(Window& w);
// Resizes a window's backing store, in new memory from the host where it
// lent the old.
void resizeBacking(Window& w, int width, int height, std::uint32_t fill);

}  // namespace dlr::user

// Helpers shared by the files of the window area. Never hold a Window*
// across a call that may run a window procedure: look the handle up again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
// A string argument that can be read (not NULL, not a resource ordinal).
inline bool isTextPointer(LPCSTR s) { return s && !IS_INTRESOURCE(s); }
// Sets a window's text as DefWindowProcA's WM_SETTEXT does.
void setWindowText(UserState& us, HWND h, LPCSTR text);
std::int64_t now();
// Tells the observer, if any, of an event of a window's client object.
void raiseEvent(UserState& us, DWORD event, HWND h);

// ---- Classes ----
// A class by name (case-insensitive) or atom; application classes first.
std::shared_ptr<WindowClass> findClass(UserState& us, LPCSTR name);

// ---- Tree ----
bool isDesktop(const Window& w);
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
// Sends WM_NCCALCSIZE and stores the client rectangle it gives.
void recalcClient(HWND h);
bool setWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);

// ---- Surfaces ----
void attachSurface(UserState& us, Window& w);
void detachSurface(Window& w);
// The desktop made a top-level window's surface this size: a window with a
// sizing border takes it; any other keeps its own and the rest of the
// surface shows the face colour.
void resizedByDesktop(UserState& us, HWND h, int width, int height);

// ---- Messages ----
LRESULT callProcedure(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The procedure a GWL_WNDPROC value stands for, or null.
WNDPROC procedureOf(UserState& us, LONG_PTR value, bool narrow);
LONG procedureValue(UserState& us, WNDPROC proc);
void postInput(UserState& us, HWND h, UINT msg, WPARAM wp, LPARAM lp);
// `beforeWait`: the caller waits on the host when nothing is found, and
// that wait notices input as it arrives; input is then only read from the
// host here when something else (a paint, a timer, the quit) would be
// taken in its place.
bool takeMessage(UserState& us, MSG& out, HWND filter, UINT lo, UINT hi, bool remove, bool beforeWait = false);
bool messageMatches(const UserState& us, const MSG& m, HWND filter, UINT lo, UINT hi);
// Waits on the host until something may have arrived or a timer is due;
// false when nothing can arrive any more.
bool waitForInput(UserState& us, HWND filter, UINT lo, UINT hi);

// ---- Painting ----
// The visible part of the window (or its client area), in surface
// coordinates: clipped by every ancestor's client area, by siblings above
// it when WS_CLIPSIBLINGS is set, and by its children with WS_CLIPCHILDREN.
std::vector<RECT> visibleRegion(const UserState& us, const Window& w, bool clientOnly);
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

// ---- Input ----
// Turns one host event into messages; false when the host has none.
// `readOnly`: only an event the host has read already, no new read.
bool takeHostEvent(UserState& us, bool readOnly = false);
// The window under a screen point as the pointer routing finds it, with its
// hit-test code; null over the desktop. `disabledTop` gets a disabled
// top-level window under the point.
HWND windowAtPoint(UserState& us, POINT pt, int& hit, HWND* disabledTop);
void releaseCaptureIn(UserState& us, HWND root);
// The pointer move that follows a release of the capture, at the pointer's
// position, routed as a real move.
void synthesizeMouseMove(UserState& us);
void applyCursor(UserState& us, HCURSOR cursor);

// ---- Focus and activation ----
void activateWindow(UserState& us, HWND h, int how);
// The desktop gave the keyboard focus to this top-level window.
void activateFromDesktop(UserState& us, HWND h);
// Activates another window when `leaving` (the active one) hides or goes.
void activateAnother(UserState& us, HWND leaving);
// Takes the focus away from a window in the subtree of `root`.
void dropFocusIn(UserState& us, HWND root);
// What a window leaving the screen (hidden, destroyed) takes with it: the
// capture (unless `releaseCapture` is false), the focus, the activation.
void leaveScreen(UserState& us, HWND h, bool releaseCapture = true);

// ---- Timers and caret ----
void killWindowTimers(UserState& us, HWND h);
std::int64_t nextTimerDue(const UserState& us, HWND filter);
bool takeDueTimer(UserState& us, HWND filter, MSG& out, bool remove);
void caretTick(UserState& us);
std::int64_t nextCaretDue(const UserState& us);
void caretUndraw(UserState& us);
void caretRedraw(UserState& us);
void destroyCaretOf(UserState& us, HWND h);

}  // namespace dlr::user

// The core's fourth layer: the message queue, input from the host, focus
// and activation, timers and the caret. What the desktop does to a window's
// position reaches the positioning above through UserState::layerCalls.
#pragma once

#if defined(DLR_USER_LAYER) && DLR_USER_LAYER < 4
#error "core/queue/Queue.h: the queue and input are above this layer"
#endif

#include <cstdint>

#include "core/paint/Paint.h"

namespace dlr::user {

// ---- Messages ----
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
// Lets painting hide the caret around a paint (UserState::layerCalls).
void installCaretCalls(UserState& us);

}  // namespace dlr::user

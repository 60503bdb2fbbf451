// The caret: one per thread, drawn by inverting its rectangle on its
// window, blinking on the host clock.
#include <algorithm>
#include <limits>

#include "core/queue/Queue.h"
#include "dlr/common/Assert.h"
#include "dlr/gdi/RectList.h"

namespace rects = dlr::gdi::rects;

namespace dlr::user {

namespace {

// XOR undoes itself, so a second call with the same list restores the pixels: 0x00123456 becomes
// 0x00EDCBA9 and then 0x00123456 again. The rectangles must not overlap, or the shared part would
// flip twice. The top byte is left alone.
void invert(gdi::Surface& s, const std::vector<RECT>& list) {
  for (const RECT& r : list) {
    const RECT c = rects::intersect(r, RECT{0, 0, s.width(), s.height()});
    if (rects::empty(c)) continue;
    for (LONG y = c.top; y < c.bottom; ++y) {
      std::uint32_t* row = s.row(y);
      for (LONG x = c.left; x < c.right; ++x) row[x] ^= 0x00FFFFFFu;
    }
    s.markDirty(c);
  }
}

// Only DCs from BeginPaint count; one from GetDC does not hold the caret back.
bool painting(const UserState& us) {
  return std::any_of(us.windowDcs.begin(), us.windowDcs.end(), [](const WindowDc& d) { return d.paint; });
}

// Only called with a caret.
void draw(UserState& us) {
  DLR_ASSERT(us.caret.has_value());
  Caret& c = *us.caret;
  if (c.drawn || c.hideLevel > 0 || painting(us)) return;
  Window* w = us.window(c.owner);
  Window* top = w ? topLevelOf(us, w) : nullptr;
  if (!w || !top || !top->backing) return;
  const POINT o = clientOriginInSurface(us, *w);
  const RECT r{o.x + c.pos.x, o.y + c.pos.y, o.x + c.pos.x + c.width, o.y + c.pos.y + c.height};
  // The exact rectangles and surface are remembered because the window may move, be covered or get
  // another surface before the caret is undrawn.
  c.drawnRects = rects::intersect(visibleRegion(us, *w, true), r);
  c.drawnOn = top->backing;
  invert(*c.drawnOn, c.drawnRects);
  c.drawn = true;
}

void restartBlink(UserState& us) {
  if (us.caret) us.caret->due = now() + us.caretBlinkMs;
}

}  // namespace

void caretUndraw(UserState& us) {
  if (!us.caret || !us.caret->drawn) return;
  Caret& c = *us.caret;
  // Inverts what draw recorded, not where the caret would be now. Leaves hideLevel alone, so a
  // later tick or caretRedraw can show it again.
  if (c.drawnOn) invert(*c.drawnOn, c.drawnRects);
  c.drawn = false;
  c.drawnOn.reset();
  c.drawnRects.clear();
}

void caretRedraw(UserState& us) {
  if (us.caret && us.caret->hideLevel == 0) {
    draw(us);
    // A caret just shown stays on for a full interval, so it does not flicker off while it is
    // being moved.
    restartBlink(us);
  }
}

void installCaretCalls(UserState& us) {
  us.layerCalls.hideCaret = caretUndraw;
  us.layerCalls.showCaret = caretRedraw;
}

void caretTick(UserState& us) {
  if (!us.caret || us.caret->hideLevel > 0 || now() < us.caret->due) return;
  if (us.caret->drawn) {
    caretUndraw(us);
  } else {
    draw(us);
  }
  // Counted from now, not from the missed time, so a late tick causes one change and no burst of
  // catching up.
  restartBlink(us);
}

std::int64_t nextCaretDue(const UserState& us) {
  // The largest value means no blink is waiting.
  if (!us.caret || us.caret->hideLevel > 0) return std::numeric_limits<std::int64_t>::max();
  return us.caret->due;
}

void destroyCaretOf(UserState& us, HWND h) {
  if (us.caret && us.caret->owner == h) {
    // Must come before the reset, which forgets the rectangles needed to take the inversion off
    // the surface.
    caretUndraw(us);
    us.caret.reset();
  }
}

}  // namespace dlr::user

using namespace dlr::user;

BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight) {
  UserState* us = currentUser();
  if (!us || !us->window(hWnd)) return FALSE;
  // A thread has one caret, so the earlier one goes, even when another window owns it.
  if (us->caret) destroyCaretOf(*us, us->caret->owner);
  Caret c;
  c.owner = hWnd;
  // A size of zero or less becomes the system border thickness.
  c.width = nWidth > 0 ? std::min(nWidth, kMaxExtent) : GetSystemMetrics(SM_CXBORDER);
  c.height = nHeight > 0 ? std::min(nHeight, kMaxExtent) : GetSystemMetrics(SM_CYBORDER);
  c.due = now() + us->caretBlinkMs;
  us->caret = c;
  return TRUE;
}

BOOL WINAPI DestroyCaret(void) {
  UserState* us = currentUser();
  if (!us || !us->caret) return FALSE;
  destroyCaretOf(*us, us->caret->owner);
  return TRUE;
}

BOOL WINAPI ShowCaret(HWND hWnd) {
  UserState* us = currentUser();
  if (!us || !us->caret || (hWnd && hWnd != us->caret->owner)) return FALSE;
  // Hides add up: after two HideCaret calls the first ShowCaret only lowers the level to 1 and the
  // second draws. Extra calls never take it below zero.
  if (us->caret->hideLevel > 0 && --us->caret->hideLevel == 0) caretRedraw(*us);
  return TRUE;
}

BOOL WINAPI HideCaret(HWND hWnd) {
  UserState* us = currentUser();
  if (!us || !us->caret || (hWnd && hWnd != us->caret->owner)) return FALSE;
  caretUndraw(*us);
  ++us->caret->hideLevel;
  return TRUE;
}

BOOL WINAPI SetCaretPos(int X, int Y) {
  UserState* us = currentUser();
  if (!us || !us->caret) return FALSE;
  // Undrawn before the move and redrawn after it. A hidden caret takes the new position but stays
  // hidden.
  caretUndraw(*us);
  us->caret->pos = POINT{std::clamp(X, -kMaxCoord, kMaxCoord), std::clamp(Y, -kMaxCoord, kMaxCoord)};
  caretRedraw(*us);
  return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
  UserState* us = currentUser();
  if (!us || !us->caret || !lpPoint) return FALSE;
  *lpPoint = us->caret->pos;
  return TRUE;
}

BOOL WINAPI SetCaretBlinkTime(UINT uMSeconds) {
  UserState* us = currentUser();
  if (!us || uMSeconds == 0) return FALSE;
  // Takes effect at the next restart of the blink; the time already due stands.
  us->caretBlinkMs = std::min<UINT>(uMSeconds, 0x7FFFFFFF);
  return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void) {
  UserState* us = currentUser();
  return us ? us->caretBlinkMs : 0;
}

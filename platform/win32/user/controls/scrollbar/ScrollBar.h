// A vertical scroll bar that a control draws and tracks itself (the
// multi-line edit box's, the drop-down list's): its geometry, what a point on
// it hits, the position a dragged thumb stands for, and its classic look.
#pragma once

#include <win32/gdi.h>
#include <win32/user.h>

namespace dlr::user {

// Positions run from `min` to `max` (inclusive); `page` of them are in view,
// so the largest position is max - page + 1.
struct ScrollRange {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;

  int maxPos() const;
  // Something to scroll: more positions than fit in a page.
  bool scrollable() const { return maxPos() > min; }
  int clamp(int p) const;
};

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBarGeometry {
  RECT up{};
  RECT down{};
  RECT track{};  // between the arrows
  RECT thumb{};  // empty when there is no thumb
  bool hasThumb = false;
};

// The parts of a vertical bar in `bar`: square arrows at both ends (shorter
// when the bar is too short for two), the thumb sized by page / range but at
// least `minThumb` high, none when nothing scrolls or it would not fit.
ScrollBarGeometry scrollBarGeometry(const RECT& bar, const ScrollRange& range, int minThumb);

ScrollPart scrollBarHit(const ScrollBarGeometry& g, POINT pt);

// The position whose thumb top is `thumbTop`: what a drag of the thumb
// stands for, rounded to the nearest position and clamped.
int scrollPosFromThumb(const ScrollBarGeometry& g, const ScrollRange& range, int thumbTop);

// The new position after a scroll request (SB_LINEUP .. SB_BOTTOM); `track`
// is the thumb's position for SB_THUMBTRACK and SB_THUMBPOSITION.
int scrollPosAfter(const ScrollRange& range, int request, int track);

// The scroll request a held arrow or track part repeats (SB_LINEUP ..
// SB_PAGEDOWN); -1 for the thumb and for no part.
int scrollRequestOf(ScrollPart part);

// Draws the bar in the classic look: raised arrow buttons, a dithered track,
// a raised thumb; inactive arrows and no thumb when nothing scrolls or the
// control is disabled. `pressed` is the part held down now.
void drawScrollBar(HDC dc, const RECT& bar, const ScrollRange& range, bool enabled, ScrollPart pressed);

}  // namespace dlr::user

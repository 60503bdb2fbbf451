#include "controls/scrollbar/ScrollBar.h"

#include <algorithm>

namespace dlr::user {

int ScrollRange::maxPos() const {
  // A page of 0 counts as 1. Range 0 to 99 with page 10 gives 90; a page larger than the range
  // gives min, which also keeps the bounds in clamp in order.
  long long top = static_cast<long long>(max) - std::max(page, 1) + 1;
  return static_cast<int>(std::max<long long>(top, min));
}

int ScrollRange::clamp(int p) const { return std::clamp(p, min, maxPos()); }

ScrollBarGeometry scrollBarGeometry(const RECT& bar, const ScrollRange& range, int minThumb) {
  ScrollBarGeometry g;
  int width = std::max(0, static_cast<int>(bar.right - bar.left));
  int height = std::max(0, static_cast<int>(bar.bottom - bar.top));
  int arrow = std::min(width, height / 2);
  g.up = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
  g.down = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  g.track = RECT{bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
  int trackHeight = g.track.bottom - g.track.top;
  if (!range.scrollable() || trackHeight < minThumb || trackHeight <= 0) return g;
  long long span = static_cast<long long>(range.max) - range.min + 1;
  long long page = std::max(range.page, 1);
  int thumb = static_cast<int>(std::max<long long>(minThumb, trackHeight * page / span));
  thumb = std::min(thumb, trackHeight);
  long long steps = static_cast<long long>(range.maxPos()) - range.min;
  int offset =
      static_cast<int>((trackHeight - thumb) * (static_cast<long long>(range.clamp(range.pos)) - range.min) / steps);
  g.thumb = RECT{bar.left, g.track.top + offset, bar.right, g.track.top + offset + thumb};
  g.hasThumb = true;
  return g;
}

ScrollPart scrollBarHit(const ScrollBarGeometry& g, POINT pt) {
  if (PtInRect(&g.up, pt)) return ScrollPart::LineUp;
  if (PtInRect(&g.down, pt)) return ScrollPart::LineDown;
  if (!PtInRect(&g.track, pt)) return ScrollPart::None;
  if (!g.hasThumb) return ScrollPart::None;
  // The point is known to be inside the track, so comparing y is enough; the thumb's bottom row is
  // exclusive.
  if (pt.y < g.thumb.top) return ScrollPart::PageUp;
  if (pt.y >= g.thumb.bottom) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int scrollPosFromThumb(const ScrollBarGeometry& g, const ScrollRange& range, int thumbTop) {
  if (!g.hasThumb) return range.clamp(range.pos);
  int free = (g.track.bottom - g.track.top) - (g.thumb.bottom - g.thumb.top);
  if (free <= 0) return range.min;
  long long steps = static_cast<long long>(range.maxPos()) - range.min;
  long long off = std::clamp<long long>(thumbTop - g.track.top, 0, free);
  // Adding half of free rounds to the nearest position: with 60 free pixels and 90 steps, offset
  // 31 gives 2820 / 60 = 47.
  return range.clamp(static_cast<int>(range.min + (off * steps + free / 2) / free));
}

int scrollRequestOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp:
      return SB_LINEUP;
    case ScrollPart::LineDown:
      return SB_LINEDOWN;
    case ScrollPart::PageUp:
      return SB_PAGEUP;
    case ScrollPart::PageDown:
      return SB_PAGEDOWN;
    default:
      return -1;
  }
}

int scrollPosAfter(const ScrollRange& range, int request, int track) {
  int page = std::max(1, range.page);
  long long pos = range.clamp(range.pos);
  switch (request) {
    case SB_LINEUP:
      pos -= 1;
      break;
    case SB_LINEDOWN:
      pos += 1;
      break;
    case SB_PAGEUP:
      pos -= page;
      break;
    case SB_PAGEDOWN:
      pos += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      pos = track;
      break;
    case SB_TOP:
      pos = range.min;
      break;
    case SB_BOTTOM:
      pos = range.maxPos();
      break;
    default:
      break;
  }
  pos = std::clamp<long long>(pos, range.min, range.maxPos());
  return static_cast<int>(pos);
}

namespace {

// The classic track: every other pixel in the highlight colour over the face.
void ditherFill(HDC dc, const RECT& r, bool pressed) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (pressed) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = r.top; y < r.bottom; ++y) {
    // Lights the pixels whose x + y is even, whatever the rectangle's corner, so the pieces above
    // and below the thumb share one pattern. With left 5 and y 2 the row starts at 6.
    for (int x = r.left + ((r.left + y) & 1); x < r.right; x += 2) SetPixel(dc, x, y, light);
  }
}

}  // namespace

void drawScrollBar(HDC dc, const RECT& bar, const ScrollRange& range, bool enabled, ScrollPart pressed) {
  // Hit tests match what is drawn here when their geometry is made with the same minimum thumb
  // height of 8.
  ScrollBarGeometry g = scrollBarGeometry(bar, range, 8);
  bool active = enabled && range.scrollable();
  UINT inactive = active ? 0 : DFCS_INACTIVE;
  RECT up = g.up;
  RECT down = g.down;
  if (up.bottom > up.top) {
    DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive | (pressed == ScrollPart::LineUp ? DFCS_PUSHED : 0));
  }
  if (down.bottom > down.top) {
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     DFCS_SCROLLDOWN | inactive | (pressed == ScrollPart::LineDown ? DFCS_PUSHED : 0));
  }
  if (!active || !g.hasThumb) {
    ditherFill(dc, g.track, false);
    return;
  }
  // The track is painted in two pieces so that the held side alone turns dark; a piece of no
  // height, with the thumb at an end, is skipped by ditherFill.
  ditherFill(dc, RECT{g.track.left, g.track.top, g.track.right, g.thumb.top}, pressed == ScrollPart::PageUp);
  ditherFill(dc, RECT{g.track.left, g.thumb.bottom, g.track.right, g.track.bottom}, pressed == ScrollPart::PageDown);
  RECT thumb = g.thumb;
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

}  // namespace dlr::user

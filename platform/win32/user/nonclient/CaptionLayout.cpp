/*
 * Divides a caption's width from both ends: buttons are laid from the right and the icon from the
 * left, and the title gets what remains between them. Parts a window lacks stay empty rectangles,
 * which lets the hit test try them all in turn. Painting and hit-testing share this one layout, so
 * a button is hit where it is drawn.
 */
#include "nonclient/CaptionLayout.h"

namespace dlr::user {

namespace {

// Right and bottom are outside, so an empty rectangle contains no point.
bool contains(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

}  // namespace

CaptionLayout captionLayout(int width, const CaptionStyle& s, const CaptionMetrics& m) {
  CaptionLayout l;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; one alone is no caption.
  if ((s.style & WS_CAPTION) != WS_CAPTION) return l;
  l.present = true;
  l.strip = RECT{m.frame, m.frame, width - m.frame, m.frame + m.caption - 1};
  if (l.strip.right < l.strip.left) l.strip.right = l.strip.left;
  const int stripHeight = l.strip.bottom - l.strip.top;

  // Buttons are two pixels narrower and four lower than their metric,
  // centred in the strip (the odd pixel above) and two pixels from its
  // right; the close button stands apart from the others.
  const int bw = m.buttonWidth - 2;
  const int bh = m.buttonHeight - 4;
  // With the default metrics the strip is 17 high and a button 14: of the 3 spare pixels, 2 go
  // above.
  const int top = l.strip.top + (stripHeight - bh + 1) / 2;
  int right = l.strip.right - 2;
  if (s.style & WS_SYSMENU) {
    l.close = RECT{right - bw, top, right, top + bh};
    right = l.close.left - 2;
    // Either box style makes room for both buttons.
    const bool boxes = (s.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (boxes) {
      l.maximize = RECT{right - bw, top, right, top + bh};
      l.minimize = RECT{l.maximize.left - bw, top, l.maximize.left, top + bh};
      right = l.minimize.left - 2;
    } else if (s.exStyle & WS_EX_CONTEXTHELP) {
      l.help = RECT{right - bw, top, right, top + bh};
      right = l.help.left - 2;
    }
  }

  int left = l.strip.left + 2;
  if ((s.style & WS_SYSMENU) && s.hasIcon) {
    const int iconTop = l.strip.top + (stripHeight - m.smallIcon) / 2;
    l.icon = RECT{left, iconTop, left + m.smallIcon, iconTop + m.smallIcon};
    left = l.icon.right + 2;
  }
  l.title = RECT{left, l.strip.top, right > left ? right : left, l.strip.bottom};
  return l;
}

int captionHitTest(const CaptionLayout& layout, POINT pt) {
  if (!layout.present) return HTNOWHERE;
  if (contains(layout.close, pt)) return HTCLOSE;
  if (contains(layout.help, pt)) return HTHELP;
  if (contains(layout.maximize, pt)) return HTMAXBUTTON;
  if (contains(layout.minimize, pt)) return HTMINBUTTON;
  if (contains(layout.icon, pt)) return HTSYSMENU;
  if (contains(layout.strip, pt)) return HTCAPTION;
  return HTNOWHERE;
}

}  // namespace dlr::user

// Where the parts of a caption lie: the coloured strip, the small icon, the
// title and the buttons at the right. Pure, in window coordinates.
#pragma once

#include <win32/user.h>

namespace dlr::user {

struct CaptionMetrics {
  int frame = 3;          // frame thickness around the caption
  int caption = 18;       // SM_CYCAPTION: strip plus the line under it
  int buttonWidth = 18;   // SM_CXSIZE
  int buttonHeight = 18;  // SM_CYSIZE
  int smallIcon = 16;     // SM_CXSMICON
};

struct CaptionLayout {
  bool present = false;
  RECT strip{};  // coloured part; the line below it belongs to the frame
  RECT icon{};   // empty without an icon
  RECT title{};
  RECT close{};  // each button empty when the window has none
  RECT help{};
  RECT maximize{};
  RECT minimize{};
};

struct CaptionStyle {
  DWORD style = 0;
  DWORD exStyle = 0;
  bool hasIcon = false;  // an icon to show (given by WM_SETICON or the class)
};

// The layout for a window `width` pixels wide. Buttons need WS_SYSMENU; the
// help button needs WS_EX_CONTEXTHELP and no minimise or maximise box.
CaptionLayout captionLayout(int width, const CaptionStyle& s, const CaptionMetrics& m);

// HTCLOSE, HTHELP, HTMAXBUTTON, HTMINBUTTON or HTSYSMENU for a point on one
// of those parts (window coordinates), else HTCAPTION on the strip and
// HTNOWHERE elsewhere.
int captionHitTest(const CaptionLayout& layout, POINT pt);

}  // namespace dlr::user

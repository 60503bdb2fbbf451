// Reading the main dialog off a screenshot: which way a dial's needle
// points, and whether a box shows a given text and nothing else.
#pragma once

#include <cstdint>
#include <string>

#include "app/MainDialogModel.h"
#include "driver/XSession.h"

namespace dlr::e2e {

// The dial's geometry, from its client area: the centre and the needle's
// length follow the area's width the way the dial draws them.
struct DialShape {
  explicit DialShape(const ScreenRect& client);
  int cx, cy;
  int needle;  // needle length
  int inner;   // inner end of the tick marks; the needle is read inside it
};

struct NeedleReading {
  int angle = -1;     // best direction, degrees counter-clockwise from the right; -1: no needle
  int hits = 0;       // needle-coloured samples along that direction
  int samples = 0;    // samples taken along each direction
  int stray = 0;      // needle-coloured pixels away from that direction (a second needle)
  double face = 0.0;  // share of the disc (needle excepted) in the fill colour
  std::string describe() const;
};

// `fill` is the disc's colour, 0x00RRGGBB; the needle is drawn in it
// inverted (white pen, XOR).
NeedleReading readNeedle(const Screenshot& shot, const ScreenRect& dial, std::uint32_t fill);

// True when the needle is there, points at `angle` (within a degree: the
// pixels of a line 60 long cannot tell more), and is the only one, on a
// disc of its fill colour.
bool needleAt(const NeedleReading& r, int angle);

struct TextMatch {
  bool found = false;
  int x = 0, y = 0;  // where its inked box is, on the screen
  std::string why;   // when not found
};

// Looks for the text's ink inside `area` (on any plain background, dark text
// on light or light on dark) and requires that no other ink is there.
TextMatch findText(const Screenshot& shot, const ScreenRect& area, const TextPicture& text);

}  // namespace dlr::e2e

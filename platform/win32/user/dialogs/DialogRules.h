// Pure rules of the dialog manager: dialog units, the template font's size,
// centring, mnemonics. Kept apart from the windows so tests reach them alone.
#pragma once

#include <string_view>

#include <win32/types.h>

namespace dlr::user {

// a * b / c rounded half away from zero, in 64 bits; -1 when c is 0
// (the documented failure value of the system's MulDiv).
int mulDivRound(int a, int b, int c);

struct BaseUnits {
  int x = 0;  // average character width of the dialog font
  int y = 0;  // character height of the dialog font
  // The screen's dpi when x and y were measured at 96 dpi: they stand for
  // x * dpi / 96 and y * dpi / 96 pixels. A dialog is laid out from its
  // font's 96-dpi measure scaled this way, so that it grows with the screen
  // by the screen's factor: hinting rounds a font's width and height to
  // whole pixels differently at each size, and with 38 rows of base units
  // in a dialog one pixel of height would add 38.
  int dpi = 96;
};

// The horizontal base unit from the extent of the 52 letters A-Z a-z:
// half the per-pair width, rounded, as the system computes it. Falls back to
// the font's average width when the extent is unknown (0).
int baseUnitX(int alphabetExtent, int aveCharWidth);

// Dialog units to pixels: x by base.x / 4, y by base.y / 8 (both scaled by
// base.dpi / 96), each rounded.
RECT dialogUnitsToPixels(const RECT& units, BaseUnits base);

// Pixels to dialog units, rounded up so that what was measured fits.
int pixelsToUnitsX(int px, BaseUnits base);
int pixelsToUnitsY(int px, BaseUnits base);

// The lfHeight for a system or template font of `points` at `dpi`: a
// character height, so negative. Its pixels at 96 dpi times the screen's
// factor, rounded down: the font keeps to the layout, which is its 96-dpi
// layout times that factor too, and its text never outgrows the room that
// layout gives it (10 points: 13 px at 96 dpi, 19 at 144, 26 at 192).
int fontHeightForPoints(int points, int dpi);

// Top-left corner that centres a window of `size` over `area`, then pulled
// back inside `screen` where it would stick out (left/top edges win).
POINT centreOver(const RECT& area, SIZE size, const RECT& screen);

// The mnemonic character of a text: the one after a single '&' ("&&" is a
// literal ampersand), lowered to lower case; 0 when there is none.
char mnemonicOf(std::string_view text);

}  // namespace dlr::user

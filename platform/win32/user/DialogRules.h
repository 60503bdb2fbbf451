// Pure rules of the dialog manager: dialog units, the template font's size,
// centring, mnemonics. Kept apart from the windows so tests reach them alone.
#pragma once

#include <string_view>

#include "win32/types.h"

namespace dlr::user {

// a * b / c rounded half away from zero, in 64 bits; -1 when c is 0
// (the documented failure value of the system's MulDiv).
int mulDivRound(int a, int b, int c);

struct BaseUnits {
  int x = 0;  // average character width of the dialog font
  int y = 0;  // character height of the dialog font
};

// The horizontal base unit from the extent of the 52 letters A-Z a-z:
// half the per-pair width, rounded, as the system computes it. Falls back to
// the font's average width when the extent is unknown (0).
int baseUnitX(int alphabetExtent, int aveCharWidth);

// Dialog units to pixels: x by base.x / 4, y by base.y / 8, each rounded.
RECT dialogUnitsToPixels(const RECT& units, BaseUnits base);

// The lfHeight for a template font of `points` at `dpi`: a character height,
// so negative.
int fontHeightForPoints(int points, int dpi);

// Top-left corner that centres a window of `size` over `area`, then pulled
// back inside `screen` where it would stick out (left/top edges win).
POINT centreOver(const RECT& area, SIZE size, const RECT& screen);

// The mnemonic character of a text: the one after a single '&' ("&&" is a
// literal ampersand), lowered to lower case; 0 when there is none.
char mnemonicOf(std::string_view text);

}  // namespace dlr::user

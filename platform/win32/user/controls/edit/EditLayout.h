// Where the text of an edit control goes on the screen: the lines of a
// multi-line box wrapped at its width, the pixel position of a character, the
// character under a point, and the horizontal scroll that keeps the caret in
// view. Pure: widths come from a table.
#pragma once

#include <string_view>
#include <vector>

#include "controls/edit/EditModel.h"

namespace dlr::user {

// One shown line: `length` bytes from `start`, without its line break and
// without the spaces it ends with when it wraps (those hang past the edge).
struct EditLine {
  int start = 0;
  int length = 0;
  int next = 0;  // start of the following line
};

// Lines of `text` in a box `maxWidth` pixels wide. CR LF, a lone LF and a
// lone CR end a line; otherwise a line breaks after the last space that lets
// it fit, and a word wider than the box breaks at the character that no longer
// fits (each line holds at least one character). An empty text, and a text
// that ends with a line break, end with an empty line.
std::vector<EditLine> wrapLines(std::string_view text, const CharWidths& widths, int maxWidth);

// The line index holding position `pos` (the later line where a wrap puts a
// position at the end of one line and the start of the next).
int lineOfPos(const std::vector<EditLine>& lines, int pos);

// Cumulative widths: prefix[i] is the width of the first i bytes.
std::vector<int> prefixWidths(std::string_view text, const CharWidths& widths);

// The character boundary nearest to `x` pixels from the start of `line`
// (0 .. line.size()); a click on the right half of a character goes after it.
int posFromX(std::string_view line, const CharWidths& widths, int x);

// The first visible pixel column of a single-line box that scrolls so the
// caret at `caretX` stays inside a view `viewWidth` wide: when it would leave,
// a quarter of the view is scrolled past it. The scroll never shows more empty
// room after the text than the caret needs.
int scrollToShowCaret(int scrollX, int caretX, int viewWidth, int textWidth);

}  // namespace dlr::user

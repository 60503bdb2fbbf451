// The layout of DrawTextA: which lines a text breaks into, where each piece
// of each line goes and which characters carry a mnemonic underline. Pure:
// widths come from a callback, so it is tested without a device context.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <win32/types.h>

namespace dlr::gdi {

struct TextMeasure {
  // Advance width in pixels of a run of 1252 text without tabs.
  std::function<int(std::string_view)> width;
  int height = 0;           // tmHeight
  int externalLeading = 0;  // tmExternalLeading, added per line with DT_EXTERNALLEADING
  int aveCharWidth = 0;     // tmAveCharWidth: tab stops lie every 8 (or DT_TABSTOP's count)
};

// One piece of a line drawn with a single text output; lines split at tabs.
struct TextRun {
  int x = 0;  // left of the run's cell
  std::string text;
};

// A mnemonic underline from `left` to `right` (right outside).
struct UnderlineSpan {
  int left = 0;
  int right = 0;
};

struct TextLine {
  int top = 0;    // top of the line's cell
  int left = 0;   // left of the first run
  int width = 0;  // advance width of the whole line
  std::vector<TextRun> runs;
  std::vector<UnderlineSpan> underlines;  // empty with DT_NOPREFIX or DT_HIDEPREFIX
};

struct TextLayout {
  std::vector<TextLine> lines;
  int lineHeight = 0;
  RECT bounds{};   // what DT_CALCRECT writes back: left and top kept
  int result = 0;  // DrawTextA's return value
};

// Lays out `text` (1252 bytes) in `rect` by the DT_ flags of `format`.
// Coordinates are those of `rect`. With DT_CALCRECT the lines are still
// laid out (the caller draws nothing); `bounds` then holds the measured rect.
// Without `shortcuts` every text takes the general way, which the plain
// text's shortcut below must match.
TextLayout layoutDrawText(std::string_view text, const RECT& rect, UINT format, const TextMeasure& measure,
                          bool shortcuts = true);

// A text that lays out as one run on one line: no line break, tab, space
// or (with prefixes) '&', and no ellipsis; a control's number is one.
bool isPlainText(std::string_view text, UINT format);

// Where layoutDrawText puts a plain text `width` pixels wide, without
// building the layout. `fits` is false when DT_WORDBREAK would wrap it
// (only the general way lays that out); `drawn` false when the line is
// dropped (DT_EDITCONTROL and too low). `left` and `top` are the run's.
struct PlainLayout {
  bool fits = false;
  bool drawn = false;
  int left = 0;
  int top = 0;
  int width = 0;  // the line's advance width
  RECT bounds{};
  int result = 0;
};
PlainLayout layoutPlainText(const RECT& rect, UINT format, int width, const TextMeasure& measure);

}  // namespace dlr::gdi

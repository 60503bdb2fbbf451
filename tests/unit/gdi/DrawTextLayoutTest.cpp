// DrawTextA's layout over a fixed-width measurer: every character is 5
// pixels wide, a line is 10 pixels high, the average width is 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <win32/user.h>
#include "DrawText.h"

namespace dlr::gdi {
namespace {

// Coordinates in the tests follow from counting bytes: "Hello" is 25 pixels wide, and a line's top
// moves down by 10 per line. The external leading of 2 counts only where a case asks for
// DT_EXTERNALLEADING.
TextMeasure fixed() {
  TextMeasure m;
  // Counts bytes, so a NUL, a line break kept as a character or an unexpanded tab is 5 pixels wide
  // like any letter.
  m.width = [](std::string_view s) { return static_cast<int>(s.size()) * 5; };
  m.height = 10;
  m.externalLeading = 2;
  m.aveCharWidth = 5;
  return m;
}

// A line as "text@x,y"; runs split by tabs are joined with '|'.
std::string describe(const TextLine& line) {
  std::string s;
  for (const TextRun& run : line.runs) {
    // The separator depends on what has been written so far, so it stands between runs and never
    // before the first.
    if (!s.empty()) s += "|";
    s += run.text + "@" + std::to_string(run.x);
  }
  // The top belongs to the line and is written once, after the runs. A line without runs therefore
  // comes out as a bare ",10", which is how the cases below spell an empty line.
  return s + "," + std::to_string(line.top);
}

// Turns a layout into strings so that one comparison covers the number of lines, their order, text
// and position. Widths, underlines, bounds and the result are not in the strings and need checks
// of their own.
std::vector<std::string> lines(const TextLayout& layout) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.lines) out.push_back(describe(line));
  return out;
}

using Lines = std::vector<std::string>;

// Wrapping compares a line's width with the 50 pixels of the rectangle. In "one two three four",
// "one two" takes 35 and adding " three" would make 65, so the line ends there; "three four" is
// exactly 50 and still fits. A word too wide for any line first moves to a new line and is then
// cut every ten characters, so 23 letters give 10, 10 and 3.
TEST(DrawTextLayoutTest, LineBreaksAndWrapping) {
  const RECT r{0, 0, 50, 100};  // ten characters wide
  struct Case {
    const char* name;
    std::string text;
    UINT format;
    Lines expected;
  } cases[] = {
      {"one line", "Hello", DT_LEFT, {"Hello@0,0"}},
      {"three kinds of break", "a\r\nb\nc\rd", DT_LEFT, {"a@0,0", "b@0,10", "c@0,20", "d@0,30"}},
      {"empty lines count, the last break opens none", "a\n\nb\n", DT_LEFT, {"a@0,0", ",10", "b@0,20"}},
      {"single line keeps breaks as characters", "a\nb", DT_SINGLELINE, {"a\nb@0,0"}},
      {"without word break a long line runs on", "one two three four", DT_LEFT, {"one two three four@0,0"}},
      {"wraps at spaces", "one two three four", DT_WORDBREAK, {"one two@0,0", "three four@0,10"}},
      {"spaces at a wrap are swallowed", "one     two", DT_WORDBREAK, {"one@0,0", "two@0,10"}},
      {"a word exactly the width fits", "abcdefghij k", DT_WORDBREAK, {"abcdefghij@0,0", "k@0,10"}},
      {"a word wider than the line breaks between characters",
       "ab abcdefghijklmnopqrstuvw",
       DT_WORDBREAK,
       {"ab@0,0", "abcdefghij@0,10", "klmnopqrst@0,20", "uvw@0,30"}},
      {"leading spaces of a paragraph stay", "  ab", DT_WORDBREAK, {"  ab@0,0"}},
      {"a paragraph of blanks is one empty line", "   \nx", DT_WORDBREAK, {",0", "x@0,10"}},
      {"single line wins over word break",
       "one two three four",
       DT_SINGLELINE | DT_WORDBREAK,
       {"one two three four@0,0"}},
      {"breaks and wrapping together", "one two three\nfour", DT_WORDBREAK, {"one two@0,0", "three@0,10", "four@0,20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(layoutDrawText(c.text, r, c.format, fixed())), c.expected);
  }
}

// The text is 20 pixels wide, so it starts at 10 + (60 - 20) / 2 = 30 when centred and at 70 - 20
// = 50 when right-aligned. Vertically, the centred top is 20 + (40 - 10) / 2 = 35, and the result
// is the bottom measured from the rectangle's top: 35 + 10 - 20 = 25. Without vertical alignment
// the result is just the text height, 10.
TEST(DrawTextLayoutTest, AlignmentHorizontalAndSingleLineVertical) {
  const RECT r{10, 20, 70, 60};  // 60 wide, 40 high
  struct Case {
    UINT format;
    Lines expected;
    int result;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, {"abcd@10,20"}, 10},
      {DT_CENTER | DT_SINGLELINE, {"abcd@30,20"}, 10},
      {DT_RIGHT | DT_SINGLELINE, {"abcd@50,20"}, 10},
      // Aligned vertically, the result is the offset of the text's bottom.
      {DT_VCENTER | DT_SINGLELINE, {"abcd@10,35"}, 25},
      {DT_BOTTOM | DT_SINGLELINE, {"abcd@10,50"}, 40},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, {"abcd@30,35"}, 25},
      // Without DT_SINGLELINE vertical alignment does nothing.
      {DT_VCENTER, {"abcd@10,20"}, 10},
      {DT_BOTTOM | DT_RIGHT, {"abcd@50,20"}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TextLayout layout = layoutDrawText("abcd", r, c.format, fixed());
    EXPECT_EQ(lines(layout), c.expected);
    EXPECT_EQ(layout.result, c.result);
  }
  // Each line of a block is aligned on its own.
  EXPECT_EQ(lines(layoutDrawText("ab\nabcd", r, DT_CENTER, fixed())), (Lines{"ab@35,20", "abcd@30,30"}));
  // Each line uses its own width: "ab" starts at 70 - 10 = 60 and "abcd" at 70 - 20 = 50.
  EXPECT_EQ(lines(layoutDrawText("ab\nabcd", r, DT_RIGHT, fixed())), (Lines{"ab@60,20", "abcd@50,30"}));
  // A line wider than the rectangle hangs out on both sides when centred.
  EXPECT_EQ(lines(layoutDrawText("abcdefghijklmnop", r, DT_CENTER | DT_SINGLELINE, fixed())),
            (Lines{"abcdefghijklmnop@0,20"}));
}

// Measuring keeps the left and top of the given rectangle and replaces the right and bottom. "aa
// bb cc dd" in 35 pixels shows that the right edge can move in: "aa bb cc" would need 40, so both
// lines are 25 wide and the right edge becomes 25. With external leading, two lines take 2 * (10 +
// 2) = 24.
TEST(DrawTextLayoutTest, CalcRectMeasures) {
  struct Case {
    const char* name;
    std::string text;
    // The rectangle handed in. Its width matters to the word break cases, while its height limits
    // nothing: a height of 0 still gives two lines.
    RECT rect;
    UINT format;
    RECT bounds;
    int result;
  } cases[] = {
      {"single line: the text's own size", "Hello", {5, 7, 500, 8}, DT_SINGLELINE, {5, 7, 30, 17}, 10},
      {"single line ignores vertical alignment",
       "Hello",
       {5, 7, 500, 100},
       DT_SINGLELINE | DT_VCENTER,
       {5, 7, 30, 17},
       10},
      {"lines: the widest and all of them", "ab\nabcdef\n\nx", {0, 0, 5, 5}, DT_LEFT, {0, 0, 30, 40}, 40},
      {"word break wraps at the given width", "one two three four", {0, 0, 50, 0}, DT_WORDBREAK, {0, 0, 50, 20}, 20},
      {"and narrows to the widest line", "aa bb cc dd", {0, 0, 35, 0}, DT_WORDBREAK, {0, 0, 25, 20}, 20},
      {"external leading on request", "a\nb", {0, 0, 50, 0}, DT_EXTERNALLEADING, {0, 0, 5, 24}, 24},
      {"prefixes do not count", "&Open", {0, 0, 100, 0}, DT_SINGLELINE, {0, 0, 20, 10}, 10},
      {"unless shown", "&Open", {0, 0, 100, 0}, DT_SINGLELINE | DT_NOPREFIX, {0, 0, 25, 10}, 10},
      {"empty text is one empty line", "", {3, 4, 100, 100}, DT_SINGLELINE, {3, 4, 3, 14}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DT_CALCRECT is added here for every case, so the table lists only the other flags.
    TextLayout layout = layoutDrawText(c.text, c.rect, c.format | DT_CALCRECT, fixed());
    EXPECT_EQ(layout.bounds.left, c.bounds.left);
    EXPECT_EQ(layout.bounds.top, c.bounds.top);
    EXPECT_EQ(layout.bounds.right, c.bounds.right);
    EXPECT_EQ(layout.bounds.bottom, c.bounds.bottom);
    // The result is the height of the text, also with DT_VCENTER, where a drawing layout would
    // give an offset within the rectangle.
    EXPECT_EQ(layout.result, c.result);
  }
}

// A prefix takes no room, so positions are counted in the shown text: in "Save &As" five
// characters precede the A, which puts its underline at 25 to 30. In "a&&&b" the first two
// ampersands become one shown character and the third marks the b, at 10 to 15.
TEST(DrawTextLayoutTest, Prefixes) {
  const RECT r{0, 0, 200, 20};
  struct Case {
    const char* name;
    std::string text;
    UINT format;
    std::string shown;
    // Left and right pixel of each underline, in the order of the text; empty where nothing is
    // underlined.
    std::vector<std::pair<int, int>> underlines;
  } cases[] = {
      {"the character after & is underlined", "&Open", 0, "Open", {{0, 5}}},
      {"in the middle", "Save &As", 0, "Save As", {{25, 30}}},
      {"&& is one ampersand", "Fish && Chips", 0, "Fish & Chips", {}},
      {"&&& is an ampersand and a mnemonic", "a&&&b", 0, "a&b", {{10, 15}}},
      {"every mnemonic", "&a&b", 0, "ab", {{0, 5}, {5, 10}}},
      {"a lone & at the end shows nothing", "ab&", 0, "ab", {}},
      {"no prefix shows all", "&Open && x", DT_NOPREFIX, "&Open && x", {}},
      {"hidden prefix strips without underline", "&Open", DT_HIDEPREFIX, "Open", {}},
      {"prefix only keeps the underline", "Save &As", DT_PREFIXONLY, "Save As", {{25, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayout layout = layoutDrawText(c.text, r, c.format | DT_SINGLELINE, fixed());
    // Stops the test here if the count is off, because the lines below index the first line and
    // its first run.
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    ASSERT_EQ(line.runs.size(), 1u);
    EXPECT_EQ(line.runs[0].text, c.shown);
    // Gathered as pairs so that one comparison also catches a missing, surplus or misplaced
    // underline.
    std::vector<std::pair<int, int>> spans;
    for (const UnderlineSpan& u : line.underlines) spans.push_back({u.left, u.right});
    EXPECT_EQ(spans, c.underlines);
  }
  // Underlines follow their line's alignment and wrapping.
  TextLayout wrapped = layoutDrawText("one &two", RECT{0, 0, 20, 100}, DT_WORDBREAK | DT_RIGHT, fixed());
  // "one two" needs 35 pixels and the rectangle has 20, so "two" gets a line of its own.
  // Right-aligned, it starts at 20 - 15 = 5, and the underline of its t runs from 5 to 10.
  ASSERT_EQ(wrapped.lines.size(), 2u);
  ASSERT_EQ(wrapped.lines[1].underlines.size(), 1u);
  EXPECT_EQ(wrapped.lines[1].underlines[0].left, 5);
  EXPECT_EQ(wrapped.lines[1].underlines[0].right, 10);
}

TEST(DrawTextLayoutTest, TabsExpandToStops) {
  // The left edge of 10 is what tells stops counted from the rectangle from stops counted from
  // zero: they lie at 50, 90 and 130. In the first text c ends at 55, so the two tabs after it
  // lead to 90 and then 130.
  const RECT r{10, 0, 300, 20};
  // Stops every 8 average characters (40 pixels) from the rectangle's left.
  EXPECT_EQ(lines(layoutDrawText("ab\tc\t\td", r, DT_EXPANDTABS | DT_SINGLELINE, fixed())),
            (Lines{"ab@10|c@50|d@130,0"}));
  // A run that reaches a stop moves on to the next one.
  EXPECT_EQ(lines(layoutDrawText("abcdefgh\tx", r, DT_EXPANDTABS | DT_SINGLELINE, fixed())),
            (Lines{"abcdefgh@10|x@90,0"}));
  // DT_TABSTOP puts the count in bits 8..15.
  EXPECT_EQ(lines(layoutDrawText("a\tb", r, DT_EXPANDTABS | DT_TABSTOP | (2 << 8) | DT_SINGLELINE, fixed())),
            (Lines{"a@10|b@20,0"}));
  // Without expansion a tab is just a character.
  EXPECT_EQ(lines(layoutDrawText("a\tb", r, DT_SINGLELINE, fixed())), (Lines{"a\tb@10,0"}));
  // The line width includes the tab.
  TextLayout calc = layoutDrawText("a\tb", r, DT_EXPANDTABS | DT_SINGLELINE | DT_CALCRECT, fixed());
  // The tab carries b to 40 pixels from the left edge, and b adds 5.
  EXPECT_EQ(calc.bounds.right, 10 + 45);
  // A mnemonic after a tab is underlined in its run.
  TextLayout mnemonic = layoutDrawText("a\t&b", r, DT_EXPANDTABS | DT_SINGLELINE, fixed());
  ASSERT_EQ(mnemonic.lines[0].underlines.size(), 1u);
  // The underline is in the same coordinates as the runs: the rectangle's left of 10 plus the stop
  // at 40.
  EXPECT_EQ(mnemonic.lines[0].underlines[0].left, 50);
}

// The dots take 15 of the 40 pixels, which leaves room for five characters: "abcde...". The flag
// also changes word breaking: an overlong word is cut at the line's width and its rest is not
// shown, where DT_WORDBREAK alone would carry it on to further lines.
TEST(DrawTextLayoutTest, EndEllipsis) {
  const RECT r{0, 0, 40, 100};  // eight characters
  struct Case {
    const char* name;
    std::string text;
    UINT format;
    Lines expected;
  } cases[] = {
      {"fits: untouched", "abcdefgh", DT_SINGLELINE, {"abcdefgh@0,0"}},
      {"too long: cut to fit with dots", "abcdefghijk", DT_SINGLELINE, {"abcde...@0,0"}},
      {"each line of a block ends on its own", "abcdefghijk\nab", 0, {"abcde...@0,0", "ab@0,10"}},
      {"a long word inside a paragraph is cut without dots",
       "abcdefghijk lm",
       DT_WORDBREAK,
       {"abcdefgh@0,0", "lm@0,10"}},
      {"at the paragraph's end it gets them", "ab abcdefghijk", DT_WORDBREAK, {"ab@0,0", "abcde...@0,10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(layoutDrawText(c.text, r, c.format | DT_END_ELLIPSIS, fixed())), c.expected);
  }
  // No room even for the dots: the dots alone.
  EXPECT_EQ(lines(layoutDrawText("abcdef", RECT{0, 0, 10, 10}, DT_SINGLELINE | DT_END_ELLIPSIS, fixed())),
            (Lines{"...@0,0"}));
}

// The third line would reach from 20 to 30 and so past the bottom at 25; it is left out together
// with what follows, and the result shrinks to the two remaining lines.
TEST(DrawTextLayoutTest, EditControlDropsAPartlyVisibleLastLine) {
  const RECT r{0, 0, 100, 25};  // two and a half lines
  TextLayout plain = layoutDrawText("a\nb\nc\nd", r, 0, fixed());
  EXPECT_EQ(plain.lines.size(), 4u);
  // Without the flag the rectangle's height cuts nothing: four lines of 10.
  EXPECT_EQ(plain.result, 40);
  TextLayout edit = layoutDrawText("a\nb\nc\nd", r, DT_EDITCONTROL, fixed());
  EXPECT_EQ(lines(edit), (Lines{"a@0,0", "b@0,10"}));
  EXPECT_EQ(edit.result, 20);
}

TEST(DrawTextLayoutTest, OddInputHasDefinedResults) {
  // An inverted rectangle has no width: every character wraps alone.
  EXPECT_EQ(lines(layoutDrawText("ab c", RECT{10, 0, 0, 0}, DT_WORDBREAK, fixed())),
            (Lines{"a@10,0", "b@10,10", "c@10,20"}));
  // Extreme coordinates saturate instead of overflowing.
  TextLayout far = layoutDrawText("abc", RECT{INT32_MAX - 2, INT32_MAX - 2, INT32_MAX, INT32_MAX},
                                  DT_CALCRECT | DT_SINGLELINE, fixed());
  // The text is 15 pixels wide and starts 2 below the largest value, so a plain sum would not fit
  // into 32 bits.
  EXPECT_EQ(far.bounds.right, INT32_MAX);
  EXPECT_EQ(far.bounds.bottom, INT32_MAX);
  TextLayout wide = layoutDrawText("abc", RECT{INT32_MIN, 0, INT32_MAX, 10}, DT_CENTER | DT_SINGLELINE, fixed());
  ASSERT_EQ(wide.lines.size(), 1u);
  // The rectangle's width, 4294967295, does not fit into 32 bits either. Half of the room left
  // beside the text is (4294967295 - 15) / 2 = 2147483640, and added to INT32_MIN that gives -8.
  EXPECT_EQ(wide.lines[0].runs[0].x, -8);
  // No measurer: everything is zero wide, nothing breaks.
  TextMeasure none;
  // Only the height is set; the width function stays unset. With all text zero wide, even a
  // rectangle without width holds the whole line.
  none.height = 10;
  EXPECT_EQ(lines(layoutDrawText("a b", RECT{0, 0, 0, 0}, DT_WORDBREAK, none)), (Lines{"a b@0,0"}));
  // A NUL is a character like any other.
  EXPECT_EQ(lines(layoutDrawText(std::string("a\0b", 3), RECT{0, 0, 99, 9}, DT_SINGLELINE, fixed())),
            (Lines{std::string("a\0b@0,0", 7)}));
}

TEST(DrawTextLayoutTest, PlainTextShortcutMatchesTheGeneralLayout) {
  // Every plain text, rectangle and format laid out both ways: the same
  // run at the same place, the same measured rectangle and answer. The
  // measurer is proportional, so centring rounds.
  TextMeasure measure = fixed();
  // Each byte is 3 to 7 pixels wide, so "45" is 5 + 6 = 11 and leaves an odd rest in an even
  // rectangle. The cast keeps bytes from 0x80 up positive: where char is signed, 0xFF would
  // otherwise give 3 - 1 = 2 instead of 3.
  measure.width = [](std::string_view s) {
    int w = 0;
    for (char c : s) w += 3 + static_cast<unsigned char>(c) % 5;
    return w;
  };
  // Digits and words sit beside texts with ampersands, which are plain or not depending on the
  // format, and beside bytes above 0x7F.
  const char* texts[] = {"0", "45", "123", "359\xB0", "Dialora", "W&gM%", "a&&b", "x_y-z", "\xFF\x80", "&"};
  // Besides ordinary rectangles there are an empty one, an inverted one, one with negative
  // coordinates, some too narrow or too low for the text, and two at the limits of 32 bits.
  const RECT rects[] = {{0, 0, 100, 20},  {5, 7, 30, 15},
                        {10, 10, 10, 10}, {40, 30, 0, 0},
                        {-8, -3, 9, 4},   {0, 0, 7, 100},
                        {3, 0, 200, 11},  {INT32_MAX - 5, 0, INT32_MAX, 50},
                        {0, 0, 19, 12},   {INT32_MIN, 0, INT32_MAX, 10}};
  const UINT formats[] = {0,
                          DT_CENTER,
                          DT_RIGHT,
                          DT_WORDBREAK,
                          DT_CENTER | DT_WORDBREAK,
                          DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS,
                          DT_SINGLELINE,
                          DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                          DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,
                          DT_VCENTER | DT_BOTTOM,
                          DT_CALCRECT,
                          DT_CALCRECT | DT_WORDBREAK,
                          DT_CALCRECT | DT_SINGLELINE | DT_VCENTER,
                          DT_EDITCONTROL,
                          DT_EDITCONTROL | DT_WORDBREAK | DT_CENTER,
                          DT_EXTERNALLEADING,
                          DT_EXTERNALLEADING | DT_SINGLELINE | DT_BOTTOM,
                          DT_NOPREFIX,
                          DT_NOPREFIX | DT_WORDBREAK,
                          DT_HIDEPREFIX,
                          DT_TABSTOP | (4 << 8) | DT_WORDBREAK,
                          DT_END_ELLIPSIS,
                          DT_NOCLIP | DT_LEFT};
  // Each combination is counted in exactly one of the two, depending on whether the shortcut could
  // take it.
  int shortcuts = 0, general = 0;
  for (const char* text : texts) {
    for (const RECT& r : rects) {
      for (UINT format : formats) {
        // Names the combination in a failure message; with three nested loops the values alone
        // would not tell which one failed.
        SCOPED_TRACE(std::string(text) + " format " + std::to_string(format) + " rect " + std::to_string(r.left) + "," +
                     std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
        // The last argument switches the shortcut off, so this is the general layout that
        // everything below is measured against. The next call leaves it at its default.
        const TextLayout slow = layoutDrawText(text, r, format, measure, false);
        const TextLayout fast = layoutDrawText(text, r, format, measure);
        EXPECT_EQ(lines(fast), lines(slow));
        EXPECT_EQ(fast.lineHeight, slow.lineHeight);
        EXPECT_EQ(fast.result, slow.result);
        EXPECT_EQ(fast.bounds.right, slow.bounds.right);
        EXPECT_EQ(fast.bounds.bottom, slow.bounds.bottom);
        // The comparison of lines above does not stop the test, so the two counts may still differ
        // here; the smaller one keeps the index inside both vectors.
        for (std::size_t i = 0; i < std::min(fast.lines.size(), slow.lines.size()); ++i) {
          EXPECT_EQ(fast.lines[i].width, slow.lines[i].width);
          EXPECT_EQ(fast.lines[i].left, slow.lines[i].left);
          EXPECT_EQ(fast.lines[i].underlines.size(), slow.lines[i].underlines.size());
        }
        // Text and format alone decide this first question. The width comes in only with
        // layoutPlainText, which can still decline through fits.
        if (!isPlainText(text, format)) {
          ++general;
          continue;
        }
        // Calls the shortcut directly as well, with the width already measured, so that its own
        // fields are checked and not only what layoutDrawText makes of them.
        const PlainLayout plain = layoutPlainText(r, format, measure.width(text), measure);
        // When the text does not fit the shortcut, the other fields of the answer are not looked
        // at.
        if (!plain.fits) {
          ++general;
          continue;
        }
        ++shortcuts;
        // A plain layout has at most one line; drawn is false where the general layout has none.
        // The result and bounds must agree in that case too, so they are compared before the loop
        // moves on.
        ASSERT_EQ(slow.lines.size(), plain.drawn ? 1u : 0u);
        EXPECT_EQ(plain.result, slow.result);
        EXPECT_EQ(plain.bounds.right, slow.bounds.right);
        EXPECT_EQ(plain.bounds.bottom, slow.bounds.bottom);
        if (!plain.drawn) continue;
        // Guards the index into the runs below.
        ASSERT_EQ(slow.lines[0].runs.size(), 1u);
        // The run must hold the text unchanged, since a plain text has nothing to strip or split.
        EXPECT_EQ(slow.lines[0].runs[0].text, text);
        EXPECT_EQ(plain.left, slow.lines[0].runs[0].x);
        EXPECT_EQ(plain.top, slow.lines[0].top);
        EXPECT_EQ(plain.width, slow.lines[0].width);
      }
    }
  }
  // Both ways are taken: wrapping, prefixes and ellipses go the general way.
  EXPECT_GT(shortcuts, 1000);
  // The tables give 10 * 10 * 23 = 2300 combinations. The two lower bounds make the test fail if
  // isPlainText or fits began to answer nearly always the same, which would leave the comparisons
  // above with little to compare.
  EXPECT_GT(general, 500);
}

}  // namespace
}  // namespace dlr::gdi

// Where edit text goes: wrapped lines of the multi-line box, the character
// under a click, and the scroll that keeps the caret in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/edit/EditLayout.h"

namespace dlr::user {
namespace {

CharWidths uniformWidths(int w) {
  CharWidths widths;
  widths.fill(w);
  return widths;
}

// The visible text of each line.
std::vector<std::string> lineTexts(std::string_view text, int maxWidth) {
  std::vector<std::string> out;
  for (const EditLine& l : wrapLines(text, uniformWidths(10), maxWidth)) {
    out.emplace_back(text.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length)));
  }
  return out;
}

TEST(EditLayout, WrapsAtSpacesBreaksLongWordsAndKeepsHardBreaks) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    int width;  // 10 px per character
    Lines lines;
  } cases[] = {
      {"", 100, {""}},
      {"short", 100, {"short"}},
      {"one two three", 80, {"one two", "three"}},  // "one two " hangs its space
      {"one two three", 30, {"one", "two", "thr", "ee"}},
      {"abcdefghij", 40, {"abcd", "efgh", "ij"}},  // a long word breaks where it no longer fits
      {"ab\r\ncd", 100, {"ab", "cd"}},
      {"ab\r\n", 100, {"ab", ""}},  // a final break opens an empty line
      {"a\nb\rc", 100, {"a", "b", "c"}},
      {"\r\n\r\n", 100, {"", "", ""}},
      {"word   ", 40, {"word   "}},  // trailing spaces hang past the edge
      {"x", 0, {"x"}},               // no room: still a character per line
      {"xy", 0, {"x", "y"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineTexts(c.text, c.width), c.lines) << '"' << c.text << "\" in " << c.width;
  }
}

TEST(EditLayout, LinesCoverTheTextAndPositionsFindTheirLine) {
  std::string text = "alpha beta gamma\r\ndelta epsilon";
  auto lines = wrapLines(text, uniformWidths(10), 110);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front().start, 0);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].start, lines[i - 1].next);
  EXPECT_EQ(lines.back().next, static_cast<int>(text.size()));
  for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
    int li = lineOfPos(lines, pos);
    EXPECT_GE(pos, lines[static_cast<std::size_t>(li)].start) << pos;
    EXPECT_LE(pos, lines[static_cast<std::size_t>(li)].next) << pos;
  }
  // The start of a wrapped line belongs to that line, not the one before.
  EXPECT_EQ(lineOfPos(lines, lines[1].start), 1);
}

TEST(EditLayout, ClickGoesToTheNearestBoundary) {
  CharWidths w = uniformWidths(10);
  struct Case {
    int x, pos;
  } cases[] = {{-5, 0}, {0, 0}, {4, 0}, {5, 1}, {14, 1}, {15, 2}, {29, 3}, {500, 3}};
  for (const Case& c : cases) EXPECT_EQ(posFromX("abc", w, c.x), c.pos) << "x = " << c.x;
  std::vector<int> prefix = prefixWidths("ab\xE9", w);
  EXPECT_EQ(prefix, (std::vector<int>{0, 10, 20, 30}));
}

TEST(EditLayout, ScrollKeepsTheCaretInView) {
  struct Case {
    const char* name;
    int scroll, caret, view, text, want;
  } cases[] = {
      {"inside: unchanged", 0, 50, 100, 300, 0},
      {"past the right edge: a quarter beyond", 0, 120, 100, 300, 45},
      {"left of the view: a quarter back", 100, 90, 100, 300, 65},
      {"near the start: not below zero", 20, 10, 100, 300, 0},
      {"text shrank: no blank room kept", 200, 60, 100, 60, 0},
      {"caret at the very end of long text", 0, 300, 100, 300, 201},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrollToShowCaret(c.scroll, c.caret, c.view, c.text), c.want) << c.name;
  }
}

}  // namespace
}  // namespace dlr::user

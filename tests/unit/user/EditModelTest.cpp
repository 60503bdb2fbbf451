// The edit control's text rules without a window: selection messages, word
// boundaries, insertion under the limit and the width, line breaks of a
// single-line box, deletion and undo.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "controls/edit/EditModel.h"

namespace dlr::user {
namespace {

using namespace std::literals;

CharWidths uniformWidths(int w) {
  CharWidths widths;
  widths.fill(w);
  return widths;
}

TEST(EditModel, SetSelFollowsTheMessageRules) {
  struct Case {
    const char* name;
    int anchor, caret;  // selection before
    WPARAM start;
    LPARAM end;
    int wantAnchor, wantCaret;
  } cases[] = {
      {"0, -1 selects all", 2, 2, 0, -1, 0, 10},
      {"-1 removes the selection, caret stays", 2, 6, static_cast<WPARAM>(-1), 0, 6, 6},
      {"-1 also with a backward selection", 6, 2, static_cast<WPARAM>(-1), 9, 2, 2},
      {"start after end keeps the caret at end", 0, 0, 7, 3, 7, 3},
      {"both beyond the text clamp to its end", 0, 0, 50, 60, 10, 10},
      {"-2 as an end is the end of the text", 0, 0, 4, -2, 4, 10},
      {"a plain range", 0, 0, 3, 5, 3, 5},
  };
  for (const Case& c : cases) {
    EditModel m(false);
    m.setText("0123456789");
    m.select(c.anchor, c.caret);
    m.setSelFromMessage(c.start, c.end);
    EXPECT_EQ(m.anchor(), c.wantAnchor) << c.name;
    EXPECT_EQ(m.caret(), c.wantCaret) << c.name;
  }
}

TEST(EditModel, WordMovesAndDoubleClickWords) {
  //                     0123456789012345678
  const std::string text = "one  two\tthree";
  EditModel m(false);
  m.setText(text);
  struct Case {
    int pos, left, right;
  } moves[] = {
      {0, 0, 5},    // from the start: right passes "one" and its spaces
      {2, 0, 5},    // inside a word: left to its start
      {5, 0, 9},    // at a word start: left to the previous word
      {4, 0, 5},    // inside spaces
      {9, 5, 14},   // at "three": right to the end
      {14, 9, 14},  // at the end
  };
  for (const auto& c : moves) {
    EXPECT_EQ(m.wordLeft(c.pos), c.left) << "left from " << c.pos;
    EXPECT_EQ(m.wordRight(c.pos), c.right) << "right from " << c.pos;
  }
  struct Hit {
    int pos, first, last;
  } hits[] = {
      {1, 0, 5},    // a word with the spaces after it
      {6, 5, 9},    // "two" and the tab
      {3, 3, 5},    // in the spaces: the spaces alone
      {14, 9, 14},  // past the end: the last word
      {11, 9, 14},
  };
  for (const auto& h : hits) {
    auto [first, last] = m.wordAt(h.pos);
    EXPECT_EQ(first, h.first) << "double click at " << h.pos;
    EXPECT_EQ(last, h.last) << "double click at " << h.pos;
  }
  EditModel empty(false);
  EXPECT_EQ(empty.wordAt(0), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(empty.wordLeft(0), 0);
  EXPECT_EQ(empty.wordRight(0), 0);
}

TEST(EditModel, MultiLineWordMovesStopAtLineBreaks) {
  EditModel m(true);
  m.setText("ab\r\ncd");
  EXPECT_EQ(m.wordRight(0), 2);  // to the end of the line
  EXPECT_EQ(m.wordRight(2), 4);  // over the break to the next line
  EXPECT_EQ(m.wordLeft(4), 2);   // back over the break
  EXPECT_EQ(m.nextPos(2), 4);    // CR LF is one step
  EXPECT_EQ(m.prevPos(4), 2);
  m.select(3, 3);  // between CR and LF: moved before the pair
  EXPECT_EQ(m.caret(), 2);
}

TEST(EditModel, InsertionObeysLimitBreaksAndWidth) {
  CharWidths w = uniformWidths(5);
  w[static_cast<unsigned char>('W')] = 12;
  struct Case {
    const char* name;
    bool multiLine;
    std::string_view before;
    int anchor, caret;
    int limit;
    int maxWidth;  // -1: no width rule
    std::string_view insert;
    std::string_view after;
    bool limitHit, widthHit, changed;
  } cases[] = {
      {"typing into empty", false, "", 0, 0, 30000, -1, "1", "1", false, false, true},
      {"replaces the selection", false, "abcdef", 1, 4, 30000, -1, "XY", "aXYef", false, false, true},
      {"a single-line box stops at CR", false, "ab", 2, 2, 30000, -1, "cd\r\nef", "abcd", false, false, true},
      {"... and at a lone LF", false, "", 0, 0, 30000, -1, "x\ny", "x", false, false, true},
      {"a multi-line box keeps breaks", true, "", 0, 0, 30000, -1, "x\r\ny", "x\r\ny", false, false, true},
      {"cut to the limit", false, "abc", 3, 3, 5, -1, "defgh", "abcde", true, false, true},
      {"at the limit nothing goes in", false, "abcde", 5, 5, 5, -1, "f", "abcde", true, false, false},
      {"a selection makes room under the limit", false, "abcde", 0, 5, 5, -1, "xyz", "xyz", false, false, true},
      {"width: 4 chars of 5 px fit in 20", false, "ab", 2, 2, 30000, 20, "cdef", "abcd", false, true, true},
      {"width: a wide char does not fit", false, "abc", 3, 3, 30000, 24, "W", "abc", false, true, false},
      {"width counts what stays after the caret", false, "abcd", 0, 0, 30000, 25, "xy", "xabcd", false, true, true},
      {"bytes of 0x80 and above go in", false, "", 0, 0, 30000, -1, "\xE9\x80\xFF", "\xE9\x80\xFF", false, false, true},
      {"a NUL ends the text", false, "", 0, 0, 30000, -1, "ab\0cd"sv, "ab", false, false, true},
      {"multi-line cut keeps no half CR LF", true, "", 0, 0, 3, -1, "ab\r\ncd", "ab", true, false, true},
  };
  for (const Case& c : cases) {
    EditModel m(c.multiLine);
    m.setText(c.before);
    m.setLimit(c.limit);
    m.select(c.anchor, c.caret);
    EditInsertResult r = m.replaceSelection(c.insert, true, c.maxWidth >= 0 ? &w : nullptr, c.maxWidth);
    EXPECT_EQ(m.text(), c.after) << c.name;
    EXPECT_EQ(r.limitHit, c.limitHit) << c.name;
    EXPECT_EQ(r.widthHit, c.widthHit) << c.name;
    EXPECT_EQ(r.changed, c.changed) << c.name;
    EXPECT_FALSE(m.hasSelection()) << c.name;
  }
}

TEST(EditModel, CaretEndsAfterTheInsertedText) {
  EditModel m(false);
  m.setText("hello world");
  m.select(6, 11);
  m.replaceSelection("there", true);
  EXPECT_EQ(m.text(), "hello there");
  EXPECT_EQ(m.caret(), 11);
  m.moveCaret(5, false);
  m.replaceSelection(",", true);
  EXPECT_EQ(m.caret(), 6);
}

TEST(EditModel, LimitZeroMeansTheLargestAndSetTextIgnoresTheLimit) {
  EditModel m(false);
  EXPECT_EQ(m.limit(), 30000);
  m.setLimit(3);
  m.setText("longer than three");
  EXPECT_EQ(m.text(), "longer than three");  // set text is not cut
  EXPECT_EQ(m.caret(), 0);
  m.setLimit(0);
  EXPECT_EQ(m.limit(), EditModel::kMaxLimit);
}

TEST(EditModel, DeletionAndTheModifiedFlag) {
  EditModel m(false);
  m.setText("135");
  EXPECT_FALSE(m.modified());
  m.moveCaret(3, false);
  EXPECT_TRUE(m.deleteBack());
  EXPECT_EQ(m.text(), "13");
  EXPECT_TRUE(m.modified());
  EXPECT_FALSE(m.deleteForward());  // nothing after the caret
  m.moveCaret(0, false);
  EXPECT_FALSE(m.deleteBack());  // nothing before it
  EXPECT_TRUE(m.deleteForward());
  EXPECT_EQ(m.text(), "3");
  m.select(0, 1);
  EXPECT_TRUE(m.deleteBack());  // a selection goes as a whole
  EXPECT_EQ(m.text(), "");

  EditModel ml(true);
  ml.setText("a\r\nb");
  ml.moveCaret(3, false);
  EXPECT_TRUE(ml.deleteBack());  // the whole line break
  EXPECT_EQ(ml.text(), "ab");
}

TEST(EditModel, UndoTakesBackRunsAndRedoes) {
  EditModel m(false);
  m.setText("x");
  m.moveCaret(1, false);
  EXPECT_FALSE(m.canUndo());
  for (char c : std::string("abc")) m.replaceSelection(std::string(1, c), true);
  EXPECT_EQ(m.text(), "xabc");
  ASSERT_TRUE(m.undo());  // the typed run goes at once
  EXPECT_EQ(m.text(), "x");
  ASSERT_TRUE(m.undo());  // and comes back
  EXPECT_EQ(m.text(), "xabc");
  EXPECT_EQ(m.selStart(), 1);
  EXPECT_EQ(m.selEnd(), 4);

  m.moveCaret(4, false);
  m.deleteBack();
  m.deleteBack();
  EXPECT_EQ(m.text(), "xa");
  ASSERT_TRUE(m.undo());  // the Backspace run, in its order
  EXPECT_EQ(m.text(), "xabc");

  m.select(0, 4);
  m.replaceSelection("new", true);
  ASSERT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "xabc");

  m.replaceSelection("z", false);  // a change that cannot be undone clears undo
  EXPECT_FALSE(m.canUndo());
  EXPECT_FALSE(m.undo());
}

TEST(EditModel, LongTextStaysLinear) {
  // Thousands of characters, typed one at a time at the front and pasted
  // at once, with every byte value.
  EditModel m(false);
  m.setLimit(0);
  std::string all;
  for (int i = 0; i < 20000; ++i) all.push_back(static_cast<char>(0x20 + i % 0xE0));
  for (int i = 0; i < 20000; ++i) {
    m.moveCaret(0, false);
    m.replaceSelection(std::string(1, all[static_cast<std::size_t>(i)]), true);
  }
  EXPECT_EQ(m.length(), 20000);
  m.select(0, m.length());
  m.replaceSelection(all, true);
  EXPECT_EQ(m.text(), all);
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.length(), 20000);
}

}  // namespace
}  // namespace dlr::user

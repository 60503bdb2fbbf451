// The text of an edit control without its window: the 1252 bytes, the
// selection and caret, word boundaries, insertion under the length limit and
// the width that a box without horizontal scrolling can show, and one level of
// undo. Pure, so the rules are tested without a window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <win32/types.h>

namespace dlr::user {

// Advance widths of the 256 bytes of a font, in pixels.
using CharWidths = std::array<int, 256>;

// Width of a run of 1252 text.
int textWidth(const CharWidths& widths, std::string_view text);

// What an insertion did beside changing the text.
struct EditInsertResult {
  bool changed = false;     // the text is different now
  bool limitHit = false;    // the length limit cut or refused text (EN_MAXTEXT)
  bool widthHit = false;    // the visible width cut or refused text (a beep)
  bool cutAtBreak = false;  // a single-line box stopped at a line break
};

class EditModel {
 public:
  // The limits the real control starts with and grows to.
  static constexpr int kDefaultSingleLineLimit = 30000;
  static constexpr int kMaxLimit = 0x7FFFFFFE;

  explicit EditModel(bool multiLine);

  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  bool multiLine() const { return multiLine_; }

  // ---- Selection: the anchor stays where it began, the caret moves ----
  int anchor() const { return anchor_; }
  int caret() const { return caret_; }
  int selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::string_view selectedText() const;

  // Both ends clamped to the text; a position inside a CR LF pair moves
  // before it.
  void select(int anchor, int caret);
  // Moves the caret; with `extend` the anchor stays, otherwise it follows.
  void moveCaret(int pos, bool extend);
  // EM_SETSEL: start -1 removes the selection and leaves the caret where it
  // is; any other value is read as unsigned and clamped to the text, so an
  // end of -1 means the end of the text. The caret goes to `end`.
  void setSelFromMessage(WPARAM start, LPARAM end);

  // ---- Positions ----
  // Start of the word at or before `pos` (Ctrl+Left): spaces before `pos`
  // are passed first.
  int wordLeft(int pos) const;
  // Start of the next word after `pos` (Ctrl+Right): the rest of the word,
  // then the spaces after it.
  int wordRight(int pos) const;
  // What a double click at `pos` selects: a word with the spaces after it,
  // or the run of spaces it falls in; [first, second).
  std::pair<int, int> wordAt(int pos) const;
  // One character left or right of `pos`; a CR LF pair counts as one.
  int prevPos(int pos) const;
  int nextPos(int pos) const;

  // ---- Changes ----
  // Replaces the whole text (WM_SETTEXT): neither limit nor width applies;
  // the caret goes to the start, undo and the modified flag are cleared.
  void setText(std::string_view text);

  // Replaces the selection by `text` (typing, paste, EM_REPLACESEL). A
  // single-line box takes `text` only up to its first line break. The result
  // is cut to the length limit, and, when `maxWidth` >= 0 and widths are
  // given, to what keeps the whole line within `maxWidth` pixels. The caret
  // ends after the inserted text with nothing selected.
  EditInsertResult replaceSelection(std::string_view text, bool canUndo, const CharWidths* widths = nullptr,
                                    int maxWidth = -1);
  // Backspace and Delete: the selection, else one character before / after
  // the caret (a CR LF pair as one). False when nothing changed.
  bool deleteBack();
  bool deleteForward();
  // Removes the selection (WM_CLEAR, cut); false when there is none.
  bool clearSelection();

  // ---- Limit, modified flag, undo ----
  int limit() const { return limit_; }
  // EM_LIMITTEXT: 0 means the largest limit. Text already there stays.
  void setLimit(int limit);
  bool modified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }
  bool canUndo() const { return undo_.valid; }
  void clearUndo() { undo_ = {}; }
  // Takes back the last change and selects what it puts back; undoing again
  // redoes. False when there is nothing to undo.
  bool undo();

 private:
  struct Undo {
    bool valid = false;
    int pos = 0;                   // where the change happened
    int insertedLen = 0;           // bytes the change put in at `pos`
    std::string deleted;           // bytes the change took out at `pos`
    bool deletedReversed = false;  // Backspace runs collect backwards
    enum class Kind { Other, Typing, Backspace, Delete } kind = Kind::Other;
  };

  int clampPos(int pos) const;
  // Removes [start, end) and inserts `text` there, recording undo.
  void replaceRange(int start, int end, std::string_view text, Undo::Kind kind, bool canUndo);
  std::string undoDeletedText() const;

  bool multiLine_;
  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_;
  bool modified_ = false;
  Undo undo_;
};

}  // namespace dlr::user

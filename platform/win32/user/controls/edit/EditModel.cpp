/*
 * Keeps an edit box's text as bytes, with a selection that runs between an anchor and a caret, and
 * changes it without touching a window. Caret moves and selections go through clampPos, and the
 * word and step functions build on it. Insertions and deletions end in replaceRange, which updates
 * the text, caret, undo record and modified flag together, while setText and undo write the text
 * themselves. There is a single undo record, and its offsets only make sense for the text as the
 * last change left it.
 */
#include "controls/edit/EditModel.h"

#include <algorithm>
#include <climits>

namespace dlr::user {

namespace {

// Word breaks of the system's default rule: only white space separates words.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// Sums in 64 bits and saturates at INT_MAX, so a very long text cannot wrap to a negative width.
int textWidth(const CharWidths& widths, std::string_view text) {
  long long sum = 0;
  for (char c : text) sum += widths[static_cast<unsigned char>(c)];
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

EditModel::EditModel(bool multiLine) : multiLine_(multiLine), limit_(kDefaultSingleLineLimit) {}

std::string_view EditModel::selectedText() const {
  return std::string_view(text_).substr(static_cast<std::size_t>(selStart()),
                                        static_cast<std::size_t>(selEnd() - selStart()));
}

// With "a\r\nb", position 2 becomes 1, while 3, just after the break, stays.
int EditModel::clampPos(int pos) const {
  pos = std::clamp(pos, 0, length());
  // Never between the CR and the LF of one line break.
  if (pos > 0 && pos < length() && text_[pos - 1] == '\r' && text_[pos] == '\n') --pos;
  return pos;
}

void EditModel::select(int anchor, int caret) {
  anchor_ = clampPos(anchor);
  caret_ = clampPos(caret);
}

void EditModel::moveCaret(int pos, bool extend) {
  caret_ = clampPos(pos);
  if (!extend) anchor_ = caret_;
}

void EditModel::setSelFromMessage(WPARAM start, LPARAM end) {
  // A start of -1 drops the selection by moving the anchor to the caret; the end value is ignored.
  if (static_cast<int>(start) == -1) {
    anchor_ = caret_;
    return;
  }
  // The values are compared unsigned, so an end of -1 arrives as 4294967295 and is cut to the
  // length: start 0 with end -1 selects the whole text.
  auto toPos = [this](unsigned long long v) {
    return v > static_cast<unsigned long long>(length()) ? length() : static_cast<int>(v);
  };
  // Only the low 32 bits carry the value, as in the 32-bit interface.
  int a = toPos(static_cast<DWORD>(start));
  int c = toPos(static_cast<DWORD>(end));
  select(a, c);
}

int EditModel::prevPos(int pos) const {
  pos = clampPos(pos);
  if (pos == 0) return 0;
  if (pos >= 2 && text_[pos - 1] == '\n' && text_[pos - 2] == '\r') return pos - 2;
  return pos - 1;
}

int EditModel::nextPos(int pos) const {
  pos = clampPos(pos);
  if (pos >= length()) return length();
  if (text_[pos] == '\r' && pos + 1 < length() && text_[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

// Skips white space to the left, then the word before it: in "ab  cd", 4 goes to 0. In a
// multi-line box a break met on the way ends the move in front of that break.
int EditModel::wordLeft(int pos) const {
  pos = clampPos(pos);
  while (pos > 0 && isSpace(text_[pos - 1])) {
    // A line break stops the move at the start of its line.
    if (isBreak(text_[pos - 1]) && multiLine_) {
      return prevPos(pos);
    }
    --pos;
  }
  while (pos > 0 && !isSpace(text_[pos - 1])) --pos;
  return pos;
}

// Goes past the rest of the word and the spaces after it, so in "ab  cd" 0 goes to 4. A multi-line
// box stops in front of a break, and the next call steps over it.
int EditModel::wordRight(int pos) const {
  pos = clampPos(pos);
  int n = length();
  if (pos < n && isBreak(text_[pos]) && multiLine_) return nextPos(pos);
  while (pos < n && !isSpace(text_[pos])) ++pos;
  while (pos < n && isSpace(text_[pos]) && !(multiLine_ && isBreak(text_[pos]))) ++pos;
  return pos;
}

// The range of a word includes the spaces after it: in "ab  cd", position 1 gives 0 to 4, but
// position 3, on a space, gives only the spaces, 2 to 4.
std::pair<int, int> EditModel::wordAt(int pos) const {
  pos = clampPos(pos);
  int n = length();
  if (n == 0) return {0, 0};
  // A click past the last character belongs to the word before it.
  int at = pos < n ? pos : n - 1;
  // A position at the end of a line stands on its break, so the character before it decides; on an
  // empty line the result is an empty range.
  if (isBreak(text_[at]) && at > 0 && !isBreak(text_[at - 1])) --at;
  if (isBreak(text_[at])) return {pos, pos};
  int first = at;
  int last = at;
  if (isSpace(text_[at])) {
    while (first > 0 && isSpace(text_[first - 1]) && !isBreak(text_[first - 1])) --first;
    while (last < n && isSpace(text_[last]) && !isBreak(text_[last])) ++last;
    return {first, last};
  }
  while (first > 0 && !isSpace(text_[first - 1])) --first;
  while (last < n && !isSpace(text_[last])) ++last;
  while (last < n && isSpace(text_[last]) && !isBreak(text_[last])) ++last;
  return {first, last};
}

void EditModel::setText(std::string_view text) {
  // Keeps the length, and so every position, within an int.
  if (text.size() > static_cast<std::size_t>(INT_MAX - 1)) text = text.substr(0, INT_MAX - 1);
  text_.assign(text);
  anchor_ = caret_ = 0;
  undo_ = {};
  modified_ = false;
}

// Text already longer than the new limit is kept; the limit acts on later insertions.
void EditModel::setLimit(int limit) { limit_ = limit <= 0 ? kMaxLimit : limit; }

// A Backspace run collects its bytes last to first, so that each step is a plain append; deleting
// "c" and then "b" stores "cb", turned back to "bc" here.
std::string EditModel::undoDeletedText() const {
  if (!undo_.deletedReversed) return undo_.deleted;
  return std::string(undo_.deleted.rbegin(), undo_.deleted.rend());
}

// Expects start <= end, both inside the text, and a text already cut to the limits. The removed
// part is a view into text_, so the undo record has to be filled before text_ is replaced.
void EditModel::replaceRange(int start, int end, std::string_view text, Undo::Kind kind, bool canUndo) {
  std::string_view removed =
      std::string_view(text_).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  if (!canUndo) {
    undo_ = {};
  } else {
    // Runs of typing, of Backspace and of Delete each undo as one change.
    bool merged = false;
    if (undo_.valid && undo_.kind == kind) {
      // A run continues only where it left off: after one character typed at 5, the next must go
      // in at 6.
      if (kind == Undo::Kind::Typing && removed.empty() && start == undo_.pos + undo_.insertedLen) {
        undo_.insertedLen += static_cast<int>(text.size());
        merged = true;
      } else if (kind == Undo::Kind::Backspace && text.empty() && undo_.insertedLen == 0 && end == undo_.pos) {
        undo_.deleted.append(removed.rbegin(), removed.rend());
        undo_.pos = start;
        merged = true;
      } else if (kind == Undo::Kind::Delete && text.empty() && undo_.insertedLen == 0 && start == undo_.pos) {
        undo_.deleted.append(removed);
        merged = true;
      }
    }
    if (!merged) {
      undo_.valid = true;
      undo_.kind = kind;
      undo_.pos = start;
      undo_.insertedLen = static_cast<int>(text.size());
      if (kind == Undo::Kind::Backspace) {
        undo_.deleted.assign(removed.rbegin(), removed.rend());
        undo_.deletedReversed = true;
      } else {
        undo_.deleted.assign(removed);
        undo_.deletedReversed = false;
      }
    }
  }
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
  anchor_ = caret_ = start + static_cast<int>(text.size());
  modified_ = true;
}

EditInsertResult EditModel::replaceSelection(std::string_view text, bool canUndo, const CharWidths* widths,
                                             int maxWidth) {
  EditInsertResult result;
  if (!multiLine_) {
    std::size_t stop = text.find_first_of("\r\n");
    if (stop != std::string_view::npos) {
      text = text.substr(0, stop);
      result.cutAtBreak = true;
    }
  }
  // Text with a NUL ends there, as a C string would.
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);

  int start = selStart();
  int end = selEnd();
  long long kept = static_cast<long long>(length()) - (end - start);
  // With limit 10, length 8 and 3 bytes selected, 5 are kept and 5 fit. The result would be
  // negative when setText stored more than the limit, hence the floor of 0.
  long long room = std::max<long long>(0, limit_ - kept);
  if (static_cast<long long>(text.size()) > room) {
    text = text.substr(0, static_cast<std::size_t>(room));
    result.limitHit = true;
  }
  // A null table or a negative width turns this check off.
  if (widths && maxWidth >= 0) {
    long long used = static_cast<long long>(textWidth(*widths, std::string_view(text_).substr(0, start))) +
                     textWidth(*widths, std::string_view(text_).substr(static_cast<std::size_t>(end)));
    std::size_t fit = 0;
    while (fit < text.size()) {
      int w = (*widths)[static_cast<unsigned char>(text[fit])];
      if (used + w > maxWidth) break;
      used += w;
      ++fit;
    }
    if (fit < text.size()) {
      text = text.substr(0, fit);
      result.widthHit = true;
    }
  }
  // A CR of a CR LF pair that the cut separated would leave half a break.
  if (multiLine_ && !text.empty() && text.back() == '\r' && (result.limitHit || result.widthHit)) {
    text.remove_suffix(1);
  }
  // Empty text over a selection still counts as a change, since it deletes the selection. The hit
  // flags may be set even when nothing changed.
  if (text.empty() && start == end) return result;
  bool typing = text.size() == 1 && start == end;
  replaceRange(start, end, text, typing ? Undo::Kind::Typing : Undo::Kind::Other, canUndo);
  result.changed = true;
  return result;
}

bool EditModel::deleteBack() {
  if (hasSelection()) return clearSelection();
  if (caret_ == 0) return false;
  // prevPos makes a CR LF pair go as one step.
  replaceRange(prevPos(caret_), caret_, {}, Undo::Kind::Backspace, true);
  return true;
}

bool EditModel::deleteForward() {
  if (hasSelection()) return clearSelection();
  if (caret_ >= length()) return false;
  replaceRange(caret_, nextPos(caret_), {}, Undo::Kind::Delete, true);
  return true;
}

bool EditModel::clearSelection() {
  if (!hasSelection()) return false;
  replaceRange(selStart(), selEnd(), {}, Undo::Kind::Other, true);
  return true;
}

bool EditModel::undo() {
  if (!undo_.valid) return false;
  int pos = std::clamp(undo_.pos, 0, length());
  int end = std::clamp(pos + undo_.insertedLen, pos, length());
  std::string restore = undoDeletedText();
  // Copied before the replacement, because the record below takes it as the text to bring back.
  std::string removed = text_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(end - pos));
  text_.replace(static_cast<std::size_t>(pos), static_cast<std::size_t>(end - pos), restore);
  undo_.valid = true;
  // The record now describes the reverse change, so a second undo redoes the first: after undoing
  // a typed "abc" it holds "abc" with an inserted length of 0. The kind Other keeps later typing
  // from joining it.
  undo_.kind = Undo::Kind::Other;
  undo_.pos = pos;
  undo_.insertedLen = static_cast<int>(restore.size());
  undo_.deleted = std::move(removed);
  undo_.deletedReversed = false;
  // Leaves the restored text selected.
  anchor_ = pos;
  caret_ = pos + static_cast<int>(restore.size());
  modified_ = true;
  return true;
}

}  // namespace dlr::user

#include "controls/edit/EditLayout.h"

#include <algorithm>
#include <climits>

namespace dlr::user {

namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// Length of the line break at `i` (0 when there is none).
int breakLength(std::string_view text, std::size_t i) {
  if (i >= text.size() || !isBreak(text[i])) return 0;
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return 2;
  return 1;
}

}  // namespace

std::vector<EditLine> wrapLines(std::string_view text, const CharWidths& widths, int maxWidth) {
  std::vector<EditLine> lines;
  const int n = static_cast<int>(text.size());
  int start = 0;
  while (true) {
    long long width = 0;
    int i = start;
    int lastSpaceEnd = -1;  // just after the last run of spaces that fit
    int breakAt = -1;       // where a wrap ends this line's visible text
    int nextStart = -1;
    while (i < n) {
      int br = breakLength(text, static_cast<std::size_t>(i));
      if (br) {
        lines.push_back({start, i - start, i + br});
        start = i + br;
        nextStart = start;
        break;
      }
      char c = text[i];
      if (c == ' ' || c == '\t') {
        // Spaces never wrap by themselves: they hang past the edge.
        int j = i;
        while (j < n && (text[j] == ' ' || text[j] == '\t')) {
          width += widths[static_cast<unsigned char>(text[j])];
          ++j;
        }
        lastSpaceEnd = j;
        breakAt = i;
        i = j;
        continue;
      }
      int w = widths[static_cast<unsigned char>(c)];
      if (width + w > maxWidth && i > start) {
        if (lastSpaceEnd > start && lastSpaceEnd <= i) {
          lines.push_back({start, breakAt - start, lastSpaceEnd});
          start = lastSpaceEnd;
        } else {
          lines.push_back({start, i - start, i});
          start = i;
        }
        nextStart = start;
        break;
      }
      width += w;
      ++i;
    }
    if (nextStart < 0) {
      // The rest fits on this line: the last one.
      lines.push_back({start, n - start, n});
      return lines;
    }
  }
}

int lineOfPos(const std::vector<EditLine>& lines, int pos) {
  if (lines.empty()) return 0;
  // The last line that starts at or before pos.
  auto it =
      std::upper_bound(lines.begin(), lines.end(), pos, [](int p, const EditLine& line) { return p < line.start; });
  if (it == lines.begin()) return 0;
  return static_cast<int>(it - lines.begin()) - 1;
}

std::vector<int> prefixWidths(std::string_view text, const CharWidths& widths) {
  std::vector<int> prefix(text.size() + 1, 0);
  long long sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    sum += widths[static_cast<unsigned char>(text[i])];
    prefix[i + 1] = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
  }
  return prefix;
}

int posFromX(std::string_view line, const CharWidths& widths, int x) {
  if (x <= 0) return 0;
  long long left = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    int w = widths[static_cast<unsigned char>(line[i])];
    if (x < left + (w + 1) / 2) return static_cast<int>(i);
    left += w;
  }
  return static_cast<int>(line.size());
}

int scrollToShowCaret(int scrollX, int caretX, int viewWidth, int textWidth) {
  if (viewWidth <= 0) return std::max(0, caretX);
  int jump = std::max(1, viewWidth / 4);
  if (caretX < scrollX) {
    scrollX = std::max(0, caretX - jump);
  } else if (caretX >= scrollX + viewWidth) {
    scrollX = caretX - viewWidth + jump;
  }
  // No more blank room after the text than the caret needs.
  int maxScroll = std::max(0, std::max(textWidth, caretX) + 1 - viewWidth);
  return std::clamp(scrollX, 0, maxScroll);
}

}  // namespace dlr::user

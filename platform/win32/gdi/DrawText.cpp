#include "DrawText.h"

#include <algorithm>
#include <climits>
#include <utility>

#include <win32/user.h>

namespace dlr::gdi {

namespace {

// Flags that share bits 8..15 with the tab size of DT_TABSTOP.
constexpr UINT kTabStopBits = 0xFF00;

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// The text as shown: prefixes resolved, and the positions (ascending) of
// the characters that carry a mnemonic underline (most texts have none).
struct Shown {
  std::string chars;
  std::vector<std::size_t> marks;

  void push(char c, bool mark) {
    if (mark) marks.push_back(chars.size());
    chars += c;
  }

  // Whether each character of [begin, end) is marked; empty when none is.
  std::vector<bool> marked(std::size_t begin, std::size_t end) const {
    std::vector<bool> out;
    for (std::size_t m : marks) {
      if (m < begin || m >= end) continue;
      if (out.empty()) out.assign(end - begin, false);
      out[m - begin] = true;
    }
    return out;
  }
};

Shown resolvePrefixes(std::string_view text, bool prefixes) {
  Shown shown;
  shown.chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!prefixes || c != '&') {
      shown.push(c, false);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '&') {
      shown.push('&', false);
    } else if (i + 1 < text.size() && !isBreak(text[i + 1])) {
      shown.push(text[i + 1], true);
    }
    // A lone '&' at the end or before a line break shows nothing.
    ++i;
  }
  return shown;
}

struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool endsParagraph = false;
};

class Layouter {
 public:
  Layouter(const Shown& shown, const TextMeasure& measure, bool expandTabs, int tabChars)
      : shown_(shown), measure_(measure), expandTabs_(expandTabs) {
    tabWidth_ = static_cast<long long>(tabChars) * std::max(measure.aveCharWidth, 0);
  }

  // Advance width of chars[begin, end), tabs expanded from the line's start.
  long long width(std::string_view chars) const {
    long long x = 0;
    forEachRun(chars, [&](long long offset, std::string_view run) { x = offset + measure(run); });
    return x;
  }

  // Calls f(offset, run) for the pieces between tabs (one piece without
  // tab expansion); a tab moves to the next stop.
  template <class F>
  void forEachRun(std::string_view chars, F&& f) const {
    if (!expandTabs_) {
      f(0, chars);
      return;
    }
    long long x = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= chars.size(); ++i) {
      if (i < chars.size() && chars[i] != '\t') continue;
      std::string_view run = chars.substr(start, i - start);
      f(x, run);
      x += measure(run);
      if (i < chars.size() && tabWidth_ > 0) x = (x / tabWidth_ + 1) * tabWidth_;
      start = i + 1;
    }
  }

  long long measure(std::string_view run) const {
    return run.empty() || !measure_.width ? 0 : std::max(measure_.width(run), 0);
  }

  long long width(std::size_t begin, std::size_t end) const {
    return width(std::string_view(shown_.chars).substr(begin, end - begin));
  }

  // Lines of one paragraph [begin, end) broken at spaces to fit `maxWidth`.
  // A word wider than the line is broken between characters, unless
  // `keepWords` (ellipsis formats), which leaves it whole for truncation.
  void wrap(std::size_t begin, std::size_t end, long long maxWidth, bool keepWords, std::vector<Range>& out) const {
    const std::string& s = shown_.chars;
    std::size_t pos = begin;
    if (pos == end) out.push_back({begin, end, true});
    while (pos < end) {
      std::size_t best = std::string::npos;
      std::size_t i = pos;
      while (true) {
        while (i < end && s[i] == ' ') ++i;
        if (i == end) break;
        while (i < end && s[i] != ' ') ++i;
        if (width(pos, i) > maxWidth) break;
        best = i;
      }
      if (best == std::string::npos) {
        std::size_t word = pos;
        while (word < end && s[word] == ' ') ++word;
        if (word == end) {
          // Only spaces remain (a paragraph of blanks): one empty line.
          out.push_back({pos, pos, true});
          return;
        }
        if (keepWords) {
          best = word;
          while (best < end && s[best] != ' ') ++best;
        } else {
          best = pos + 1;  // at least one character per line
          while (best < end && width(pos, best + 1) <= maxWidth) ++best;
        }
      }
      out.push_back({pos, best, false});
      pos = best;
      while (pos < end && s[pos] == ' ') ++pos;
    }
    out.back().endsParagraph = true;
  }

 private:
  const Shown& shown_;
  const TextMeasure& measure_;
  bool expandTabs_;
  long long tabWidth_ = 0;
};

// The lines before any fitting: paragraphs end at "\r\n", "\n" or "\r"; a
// break at the very end opens no further line. Empty text still makes one
// (empty) line. With `wordBreak` each paragraph wraps at maxWidth.
std::vector<Range> splitLines(const Shown& shown, const Layouter& layouter, bool singleLine, bool wordBreak,
                              long long maxWidth, bool ellipsis) {
  std::vector<Range> ranges;
  const std::string& s = shown.chars;
  std::size_t start = 0;
  auto addParagraph = [&](std::size_t end) {
    if (wordBreak) {
      layouter.wrap(start, end, maxWidth, ellipsis, ranges);
    } else {
      ranges.push_back({start, end, true});
    }
  };
  if (singleLine) {
    addParagraph(s.size());
    return ranges;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    if (!isBreak(s[i])) {
      ++i;
      continue;
    }
    addParagraph(i);
    i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < s.size() || ranges.empty()) addParagraph(s.size());
  return ranges;
}

// Shortens a line wider than maxWidth: the end of a paragraph that does not
// fit gets "..."; a word cut inside a paragraph is only shortened. `marked`
// is empty or follows `chars`.
void fitWithEllipsis(const Layouter& layouter, bool endsParagraph, long long maxWidth, std::string& chars,
                     std::vector<bool>& marked) {
  std::string tail = endsParagraph ? "..." : "";
  while (!chars.empty() && layouter.width(chars + tail) > maxWidth) {
    chars.pop_back();
    if (!marked.empty()) marked.pop_back();
  }
  chars += tail;
  if (!marked.empty()) marked.resize(chars.size(), false);
}

// One laid-out line at (left, top): its runs between tabs and, with
// `underlines`, the spans under the marked characters (`marked` follows
// `chars` then; empty, nothing is marked).
TextLine placeLine(const Layouter& layouter, const std::string& chars, const std::vector<bool>& marked, bool underlines,
                   long long left, long long top, long long lineWidth) {
  TextLine line;
  line.top = clampToInt(top);
  line.left = clampToInt(left);
  line.width = clampToInt(lineWidth);
  std::size_t offset = 0;
  layouter.forEachRun(chars, [&](long long x, std::string_view run) {
    if (!run.empty()) line.runs.push_back({clampToInt(left + x), std::string(run)});
    if (underlines && !marked.empty()) {
      for (std::size_t k = 0; k < run.size(); ++k) {
        if (!marked[offset + k]) continue;
        long long from = left + x + layouter.measure(run.substr(0, k));
        long long to = left + x + layouter.measure(run.substr(0, k + 1));
        line.underlines.push_back({clampToInt(from), clampToInt(to)});
      }
    }
    offset += run.size() + 1;  // the tab that ended the run
  });
  return line;
}

// The top of the first line: a single line may be centred or put at the bottom.
long long firstLineTop(const RECT& rect, UINT format, bool singleLine, int lineHeight) {
  if (singleLine && (format & DT_VCENTER)) return (static_cast<long long>(rect.top) + rect.bottom - lineHeight) / 2;
  if (singleLine && (format & DT_BOTTOM)) return static_cast<long long>(rect.bottom) - lineHeight;
  return rect.top;
}

// The left of a line of lineWidth as DT_CENTER and DT_RIGHT place it.
long long lineLeft(const RECT& rect, UINT format, long long maxWidth, long long lineWidth) {
  if (format & DT_CENTER) return rect.left + (maxWidth - lineWidth) / 2;
  if (format & DT_RIGHT) return static_cast<long long>(rect.right) - lineWidth;
  return rect.left;
}

// DrawTextA's answer for lines `height` pixels high in all from `top`.
int result(const RECT& rect, UINT format, bool singleLine, long long top, long long height) {
  // Aligned text reports the offset from the rectangle's top to its bottom.
  if (!(format & DT_CALCRECT) && singleLine && (format & (DT_VCENTER | DT_BOTTOM))) {
    return clampToInt(top + height - rect.top);
  }
  return clampToInt(height);
}

// The measured rectangle and DrawTextA's answer of `laidOut` lines.
TextLayout finishLayout(TextLayout layout, const RECT& rect, UINT format, bool singleLine, long long top,
                        long long widest, int laidOut) {
  const long long height = static_cast<long long>(laidOut) * layout.lineHeight;
  layout.bounds = RECT{rect.left, rect.top, clampToInt(rect.left + widest), clampToInt(rect.top + height)};
  layout.result = result(rect, format, singleLine, top, height);
  return layout;
}

// The flags that decide the layout: DT_TABSTOP's count taken out of its
// bits into `tabChars`.
UINT layoutFlags(UINT format, int& tabChars) {
  tabChars = 8;
  if (format & DT_TABSTOP) {
    int count = static_cast<int>((format >> 8) & 0xFF);
    if (count > 0) tabChars = count;
    format &= ~kTabStopBits;
  }
  return format;
}

int lineHeightOf(UINT format, const TextMeasure& measure) {
  return std::max(0, measure.height) + ((format & DT_EXTERNALLEADING) ? std::max(0, measure.externalLeading) : 0);
}

}  // namespace

bool isPlainText(std::string_view text, UINT format) {
  int tabChars = 0;
  format = layoutFlags(format, tabChars);
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  return !text.empty() && !(format & DT_END_ELLIPSIS) && std::none_of(text.begin(), text.end(), [prefixes](char c) {
    return isBreak(c) || c == '\t' || c == ' ' || (prefixes && c == '&');
  });
}

PlainLayout layoutPlainText(const RECT& rect, UINT format, int width, const TextMeasure& measure) {
  int tabChars = 0;
  format = layoutFlags(format, tabChars);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const bool wordBreak = (format & DT_WORDBREAK) != 0 && !singleLine;
  const int lineHeight = lineHeightOf(format, measure);
  const long long maxWidth = std::max(0LL, static_cast<long long>(rect.right) - rect.left);
  const long long plainWidth = std::max(width, 0);
  PlainLayout out;
  if (wordBreak && plainWidth > maxWidth) return out;
  out.fits = true;
  const long long top = firstLineTop(rect, format, singleLine, lineHeight);
  const bool dropPartial = (format & DT_EDITCONTROL) && !singleLine && !(format & DT_CALCRECT);
  out.drawn = !(dropPartial && top + lineHeight > rect.bottom);
  out.left = clampToInt(lineLeft(rect, format, maxWidth, plainWidth));
  out.width = clampToInt(plainWidth);
  out.top = clampToInt(top);
  const int laidOut = out.drawn ? 1 : 0;
  const long long height = static_cast<long long>(laidOut) * lineHeight;
  out.bounds =
      RECT{rect.left, rect.top, clampToInt(rect.left + (out.drawn ? plainWidth : 0)), clampToInt(rect.top + height)};
  out.result = result(rect, format, singleLine, top, height);
  return out;
}

TextLayout layoutDrawText(std::string_view text, const RECT& rect, UINT format, const TextMeasure& measure,
                          bool shortcuts) {
  if (shortcuts && isPlainText(text, format)) {
    const PlainLayout plain = layoutPlainText(rect, format, measure.width ? measure.width(text) : 0, measure);
    if (plain.fits) {
      int tabChars = 0;
      TextLayout layout;
      layout.lineHeight = lineHeightOf(layoutFlags(format, tabChars), measure);
      if (plain.drawn) {
        TextLine line;
        line.top = plain.top;
        line.left = plain.left;
        line.width = plain.width;
        line.runs.push_back({plain.left, std::string(text)});
        layout.lines.push_back(std::move(line));
      }
      layout.bounds = plain.bounds;
      layout.result = plain.result;
      return layout;
    }
  }
  int tabChars = 8;
  format = layoutFlags(format, tabChars);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const bool wordBreak = (format & DT_WORDBREAK) != 0 && !singleLine;
  const bool ellipsis = (format & DT_END_ELLIPSIS) != 0;
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  const bool underlines = prefixes && (format & DT_HIDEPREFIX) == 0;

  TextLayout layout;
  layout.lineHeight = lineHeightOf(format, measure);
  const long long maxWidth = std::max(0LL, static_cast<long long>(rect.right) - rect.left);

  long long widest = 0;
  const long long top = firstLineTop(rect, format, singleLine, layout.lineHeight);
  const bool dropPartial = (format & DT_EDITCONTROL) && !singleLine && !(format & DT_CALCRECT);
  int laidOut = 0;

  Shown shown = resolvePrefixes(text, prefixes);
  Layouter layouter(shown, measure, (format & DT_EXPANDTABS) != 0, tabChars);
  const std::vector<Range> ranges = splitLines(shown, layouter, singleLine, wordBreak, maxWidth, ellipsis);

  layout.lines.reserve(ranges.size());
  for (const Range& range : ranges) {
    std::string chars = shown.chars.substr(range.begin, range.end - range.begin);
    std::vector<bool> marked = shown.marked(range.begin, range.end);
    long long lineWidth = layouter.width(chars);
    if (ellipsis && lineWidth > maxWidth) {
      fitWithEllipsis(layouter, range.endsParagraph, maxWidth, chars, marked);
      lineWidth = layouter.width(chars);
    }
    const long long lineTop = top + static_cast<long long>(laidOut) * layout.lineHeight;
    if (dropPartial && lineTop + layout.lineHeight > rect.bottom) break;
    const long long left = lineLeft(rect, format, maxWidth, lineWidth);
    layout.lines.push_back(placeLine(layouter, chars, marked, underlines, left, lineTop, lineWidth));
    widest = std::max(widest, lineWidth);
    ++laidOut;
  }
  return finishLayout(std::move(layout), rect, format, singleLine, top, widest, laidOut);
}

}  // namespace dlr::gdi

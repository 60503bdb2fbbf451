/*
 * Keeps a list of texts with data values and searches it without regard to case. Adding in sorted
 * order and both searches rest on one comparison, which folds each byte to lower case first, so
 * they agree on which texts are equal. Positions are plain indexes, so an insertion or removal
 * shifts those behind it. Failures come back as negative codes and leave the list unchanged.
 */
#include "controls/combobox/ComboBoxItems.h"

#include <algorithm>

#include <win32/user.h>

namespace dlr::user {

char foldCase1252(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would fail the range tests below.
  auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
  // Latin capitals of the upper half, without the multiplication sign.
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
  switch (b) {
    case 0x8A:
      return static_cast<char>(0x9A);  // S caron
    case 0x8C:
      return static_cast<char>(0x9C);  // OE
    case 0x8E:
      return static_cast<char>(0x9E);  // Z caron
    case 0x9F:
      return static_cast<char>(0xFF);  // Y diaeresis
    default:
      return c;
  }
}

int compareFolded(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(foldCase1252(a[i]));
    auto y = static_cast<unsigned char>(foldCase1252(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With a common beginning the shorter text sorts first: "ab" before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int ComboBoxItems::add(std::string_view text, bool sorted) {
  if (count() >= kMaxItems) return CB_ERRSPACE;
  std::size_t at = items_.size();
  if (sorted) {
    // The binary search relies on the items already being in folded order; a new text lands behind
    // its equals.
    auto it = std::upper_bound(items_.begin(), items_.end(), text,
                               [](std::string_view t, const Item& item) { return compareFolded(t, item.text) < 0; });
    at = static_cast<std::size_t>(it - items_.begin());
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{std::string(text), 0});
  return static_cast<int>(at);
}

int ComboBoxItems::insert(int index, std::string_view text) {
  // Resolved before the range check, which would otherwise reject -1.
  if (index == -1) index = count();
  if (index < 0 || index > count()) return CB_ERR;
  if (count() >= kMaxItems) return CB_ERRSPACE;
  items_.insert(items_.begin() + index, Item{std::string(text), 0});
  return index;
}

int ComboBoxItems::remove(int index) {
  if (!valid(index)) return CB_ERR;
  items_.erase(items_.begin() + index);
  return count();
}

template <typename Match>
int ComboBoxItems::find(int after, Match match) const {
  int n = count();
  if (n == 0) return CB_ERR;
  if (after < -1 || after >= n) after = -1;
  for (int k = 1; k <= n; ++k) {
    // With 4 items and `after` 2 this visits 3, 0, 1, 2; with -1 it starts at 0.
    int i = (after + k) % n;
    if (match(items_[static_cast<std::size_t>(i)].text)) return i;
  }
  return CB_ERR;
}

int ComboBoxItems::findPrefix(int after, std::string_view prefix) const {
  return find(after, [prefix](const std::string& t) {
    // An empty prefix matches any item, so the search stops at the first one visited.
    return t.size() >= prefix.size() && compareFolded(std::string_view(t).substr(0, prefix.size()), prefix) == 0;
  });
}

int ComboBoxItems::findExact(int after, std::string_view text) const {
  return find(after, [text](const std::string& t) { return compareFolded(t, text) == 0; });
}

}  // namespace dlr::user

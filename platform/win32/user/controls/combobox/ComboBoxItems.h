// The items of a combo box's list without any window: their texts and data
// values, insertion in order or sorted, and the searches of CB_FINDSTRING and
// CB_FINDSTRINGEXACT. Pure, so the rules are tested alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <win32/types.h>

namespace dlr::user {

// Upper and lower case of code page 1252 compare equal.
char foldCase1252(char c);
// <0, 0, >0 as `a` sorts before, with or after `b`, case folded.
int compareFolded(std::string_view a, std::string_view b);

class ComboBoxItems {
 public:
  struct Item {
    std::string text;
    LPARAM data = 0;
  };

  // The most items a list takes; further additions fail with CB_ERRSPACE.
  static constexpr int kMaxItems = 32767;

  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const Item& at(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void setData(int index, LPARAM data) { items_[static_cast<std::size_t>(index)].data = data; }

  // CB_ADDSTRING: at the end, or with `sorted` before the first item that
  // sorts after it. The new index, or CB_ERRSPACE when full.
  int add(std::string_view text, bool sorted);
  // CB_INSERTSTRING: at `index`, or at the end for -1; CB_ERR for any other
  // index outside 0..count.
  int insert(int index, std::string_view text);
  // CB_DELETESTRING: the count left, or CB_ERR for a bad index.
  int remove(int index);
  void clear() { items_.clear(); }

  // The first item after `after` (-1: from the start) whose text begins with
  // `prefix` (CB_FINDSTRING) or equals `text` (CB_FINDSTRINGEXACT), case
  // folded; the search wraps round to the start and ends at `after`. An
  // `after` outside the list searches all. CB_ERR when none matches.
  int findPrefix(int after, std::string_view prefix) const;
  int findExact(int after, std::string_view text) const;

 private:
  template <typename Match>
  int find(int after, Match match) const;

  std::vector<Item> items_;
};

}  // namespace dlr::user

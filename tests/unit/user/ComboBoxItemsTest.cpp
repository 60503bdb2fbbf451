// The combo box's list without a window: order of insertion, sorted
// insertion, deletion, and the case-folded searches that wrap round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win32/user.h>
#include "controls/combobox/ComboBoxItems.h"

namespace dlr::user {
namespace {

// Calls ComboBoxItems directly and compares the indexes, counts and CB_ERR codes it returns. This
// helper copies the texts out in index order, so that one assertion checks the whole list after a
// run of changes. The searches run from a table over one fixed list, and the last case fills a
// list to its limit.
std::vector<std::string> texts(const ComboBoxItems& items) {
  std::vector<std::string> out;
  for (int i = 0; i < items.count(); ++i) out.push_back(items.at(i).text);
  return out;
}

TEST(ComboBoxItems, AddInsertDeleteKeepOrder) {
  ComboBoxItems items;
  for (const char* s : {"45", "90", "135"}) items.add(s, false);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"45", "90", "135"}));  // unsorted: as added
  EXPECT_EQ(items.insert(1, "60"), 1);
  // Index -1 appends, and the result is the new item's index: four items were there, so 4.
  EXPECT_EQ(items.insert(-1, "end"), 4);
  EXPECT_EQ(items.insert(6, "bad"), CB_ERR);
  EXPECT_EQ(items.insert(-2, "bad"), CB_ERR);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"45", "60", "90", "135", "end"}));
  // The result is the number of items left, not an index, so 4 is already out of range for the
  // next call.
  EXPECT_EQ(items.remove(0), 4);
  EXPECT_EQ(items.remove(4), CB_ERR);
  EXPECT_EQ(items.remove(-1), CB_ERR);
  EXPECT_EQ(texts(items), (std::vector<std::string>{"60", "90", "135", "end"}));

  ComboBoxItems sorted;
  for (const char* s : {"pear", "Apple", "banana", "apple"}) sorted.add(s, true);
  // Case folded; equal texts keep the order they came in.
  EXPECT_EQ(texts(sorted), (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));
}

TEST(ComboBoxItems, SearchesFoldCaseStartAfterAndWrap) {
  ComboBoxItems items;
  // The fourth text holds code page 1252 bytes, so folding only ASCII letters would miss it.
  for (const char* s : {"Alpha", "beta", "ALPHABET", "\xC9t\xE9", "gamma"}) items.add(s, false);
  struct Case {
    const char* name;
    bool exact;
    int after;
    const char* text;
    int want;
  } cases[] = {
      {"prefix from the start", false, -1, "alp", 0},
      {"prefix after the first match", false, 0, "alp", 2},
      {"prefix wraps round", false, 2, "alp", 0},
      {"exact is not a prefix", true, -1, "alp", CB_ERR},
      {"exact, case folded", true, -1, "alphabet", 2},
      {"exact wraps to the start item itself", true, 2, "ALPHABET", 2},
      {"upper half folds: E acute", true, -1, "\xE9T\xC9", 3},
      {"a start outside the list searches all", false, 99, "gam", 4},
      {"none", false, -1, "delta", CB_ERR},
  };
  for (const Case& c : cases) {
    // A search starts at the item after the given index, wraps to 0 and looks at the given index
    // last. From 2 in five items the order is 3, 4, 0, 1, 2, which is why the exact search finds
    // item 2 itself.
    int got = c.exact ? items.findExact(c.after, c.text) : items.findPrefix(c.after, c.text);
    EXPECT_EQ(got, c.want) << c.name;
  }
  ComboBoxItems empty;
  // An empty prefix would match any text, but there is no item to return.
  EXPECT_EQ(empty.findPrefix(-1, ""), CB_ERR);
}

TEST(ComboBoxItems, FullListRefusesMore) {
  ComboBoxItems items;
  // A successful add returns an index of 0 or more and the errors are negative, so the loop stops
  // at the first refusal.
  for (int i = 0; i < ComboBoxItems::kMaxItems; ++i) ASSERT_GE(items.add("x", false), 0);
  EXPECT_EQ(items.add("one more", false), CB_ERRSPACE);
  EXPECT_EQ(items.insert(0, "one more"), CB_ERRSPACE);
  // The refused insert at the front must not have added an item or pushed one out.
  EXPECT_EQ(items.count(), ComboBoxItems::kMaxItems);
}

}  // namespace
}  // namespace dlr::user

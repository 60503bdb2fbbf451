/*
 * Checks that a table gives back an object only for the handle value it issued, and only while
 * that object is in the table. Zero, a value from a table of another kind, an unknown index and a
 * removed entry all give null, even after a later add has followed the removal.
 */
#include "dlr/common/HandleTable.h"

#include <gtest/gtest.h>

namespace dlr {
namespace {

TEST(HandleTable, StaleAndForeignHandlesAreRefused) {
  HandleTable<int> windows(HandleKind::Window);
  HandleTable<int> pens(HandleKind::GdiObject);
  std::uintptr_t a = windows.add(std::make_unique<int>(1));
  std::uintptr_t p = pens.add(std::make_unique<int>(2));
  ASSERT_NE(windows.get(a), nullptr);
  EXPECT_EQ(*windows.get(a), 1);
  EXPECT_EQ(windows.get(p), nullptr) << "a handle of another kind";
  EXPECT_EQ(windows.get(std::uintptr_t{0}), nullptr);
  EXPECT_EQ(windows.get(a + 1), nullptr) << "an index never handed out";

  EXPECT_NE(windows.remove(a), nullptr);
  EXPECT_EQ(windows.get(a), nullptr);
  EXPECT_EQ(windows.remove(a), nullptr) << "removed twice";

  // The slot is reused with a new generation: the old value stays dead.
  std::uintptr_t b = windows.add(std::make_unique<int>(3));
  EXPECT_NE(a, b);
  EXPECT_EQ(windows.get(a), nullptr);
  EXPECT_EQ(*windows.get(b), 3);
  // Two adds and one remove leave one: the count follows live objects, not adds.
  EXPECT_EQ(windows.size(), 1u);
}

TEST(HandleTable, ForEachVisitsLiveObjectsOnly) {
  HandleTable<int> table(HandleKind::Menu);
  std::uintptr_t a = table.add(std::make_unique<int>(10));
  table.add(std::make_unique<int>(20));
  table.remove(a);
  int sum = 0;
  table.forEach([&](std::uintptr_t, const int& v) { sum += v; });
  EXPECT_EQ(sum, 20);
}

}  // namespace
}  // namespace dlr

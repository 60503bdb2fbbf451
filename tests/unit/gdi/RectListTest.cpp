// Clip lists: disjoint rectangles made from any, and cut to a rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "dlr/gdi/RectList.h"

namespace dlr::gdi::rects {
namespace {

bool same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom) {
      return false;
    }
  }
  return true;
}

// Each point of the grid lies in the list's rectangles as often as `inside` says.
void expectCovers(const std::vector<RECT>& list, const std::vector<RECT>& from) {
  for (int y = -2; y < 22; ++y) {
    for (int x = -2; x < 22; ++x) {
      int hits = 0;
      for (const RECT& r : list) hits += contains(r, x, y);
      bool wanted = false;
      for (const RECT& r : from) wanted = wanted || contains(r, x, y);
      EXPECT_EQ(hits, wanted ? 1 : 0) << x << "," << y;
    }
  }
}

TEST(RectList, DisjointKeepsEachPointOnceAndTheOrderOfWhatDoesNotOverlap) {
  const std::vector<std::vector<RECT>> cases = {
      {},
      {{3, 3, 3, 9}},                                  // empty only
      {{1, 2, 10, 12}},                                // one
      {{0, 0, 5, 5}, {5, 0, 9, 5}, {0, 5, 9, 9}},      // touching, none overlaps
      {{2, 2, 8, 6}, {5, 4, 30, 20}},                  // overlapping
      {{0, 0, 10, 10}, {2, 2, 4, 4}, {8, 8, 12, 12}},  // one inside, one across
      {{4, 4, 6, 6}, {0, 0, 10, 10}, {4, 4, 6, 6}},    // a repeat around a bigger one
  };
  for (const auto& list : cases) {
    std::vector<RECT> out = disjoint(list);
    expectCovers(out, list);
  }
  // Rectangles that overlap nothing come out as they went in.
  std::vector<RECT> apart = {{0, 0, 5, 5}, {7, 7, 0, 9}, {5, 0, 9, 5}, {0, 5, 9, 9}};
  EXPECT_TRUE(same(disjoint(apart), {{0, 0, 5, 5}, {5, 0, 9, 5}, {0, 5, 9, 9}}));
  // What overlaps what came first is cut, the first kept whole.
  std::vector<RECT> over = {{0, 0, 10, 10}, {5, 5, 15, 8}};
  EXPECT_TRUE(same(disjoint(over), {{0, 0, 10, 10}, {10, 5, 15, 8}}));
}

TEST(RectList, CuttingToARectangleKeepsTheOrderAndDropsWhatFallsOutside) {
  const RECT to{2, 3, 12, 9};
  struct Case {
    std::vector<RECT> list, cut;
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 0, 20, 20}}, {{2, 3, 12, 9}}},
      {{{0, 0, 2, 20}, {2, 0, 5, 20}, {13, 0, 20, 4}, {5, 8, 20, 20}}, {{2, 3, 5, 9}, {5, 8, 12, 9}}},
      {{{4, 4, 6, 6}}, {{4, 4, 6, 6}}},
  };
  for (const Case& c : cases) {
    std::vector<RECT> inPlace = c.list;
    clipTo(inPlace, to);
    EXPECT_TRUE(same(inPlace, c.cut));
    EXPECT_TRUE(same(intersect(c.list, to), c.cut));
  }
}

}  // namespace
}  // namespace dlr::gdi::rects

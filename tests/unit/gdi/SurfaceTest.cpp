// A surface resized keeps the top-left pixels that still fit and fills the
// rest; the whole surface is then dirty. Pixels in memory a host lends live
// there, move to new memory on a resize and give the old back; the dirty
// rectangles cover every marked pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "dlr/gdi/Surface.h"

namespace dlr::gdi {
namespace {

// Every pixel tells where it was: row in the high half, column in the low.
std::uint32_t marked(int x, int y) { return static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x); }

Surface markedSurface(int width, int height) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) s.row(y)[x] = marked(x, y);
  }
  return s;
}

TEST(SurfaceTest, ResizeKeepsWhatFitsAndFillsTheRest) {
  constexpr std::uint32_t kFill = 0xc0c0c0;
  struct Case {
    int width, height;
  };
  // Wider and taller, narrower and shorter, one of each, the same, nothing.
  for (const Case c : {Case{9, 7}, Case{3, 2}, Case{8, 3}, Case{2, 6}, Case{5, 4}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Surface s = markedSurface(5, 4);
    s.clearDirty();
    s.resize(c.width, c.height, kFill);
    ASSERT_EQ(s.width(), c.width);
    ASSERT_EQ(s.height(), c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t want = x < 5 && y < 4 ? marked(x, y) : kFill;
        ASSERT_EQ(s.at(x, y), want) << "at " << x << "," << y;
      }
    }
    if (c.width == 5 && c.height == 4) {
      EXPECT_TRUE(s.dirty().empty());  // the same size changes nothing
    } else if (c.width > 0 && c.height > 0) {
      ASSERT_EQ(s.dirty().size(), 1u);
      EXPECT_EQ(s.dirty()[0].right, c.width);
      EXPECT_EQ(s.dirty()[0].bottom, c.height);
    }
  }
  Surface grown(0, 0);
  grown.resize(3, 2, kFill);
  EXPECT_EQ(grown.at(2, 1), kFill);
}

// Memory as a host lends it, which says when it is given back.
class TestPixels final : public host::SurfacePixels {
 public:
  TestPixels(std::vector<std::uint32_t>& store, int& givenBack)
      : SurfacePixels(store.data(), store.size()), givenBack_(givenBack) {}
  ~TestPixels() override { ++givenBack_; }

 private:
  int& givenBack_;
};

struct Lender {
  std::vector<std::vector<std::uint32_t>> stores;
  int givenBack = 0;
  // Memory of `count` pixels, marked so that a fill is seen.
  std::unique_ptr<host::SurfacePixels> lend(std::size_t count) {
    stores.reserve(8);
    stores.emplace_back(count, 0xdeadbeef);
    return std::make_unique<TestPixels>(stores.back(), givenBack);
  }
};

TEST(SurfaceTest, LentMemoryHoldsThePixelsAndTooLittleIsGivenBack) {
  Lender lender;
  Surface lent(4, 3, 0x123456, lender.lend(12));
  EXPECT_TRUE(lent.lent());
  EXPECT_EQ(lent.data(), lender.stores[0].data());
  for (std::uint32_t p : lender.stores[0]) EXPECT_EQ(p, 0x123456u);
  lent.row(2)[3] = 7;
  EXPECT_EQ(lender.stores[0][11], 7u);

  Surface small(4, 3, 0x123456, lender.lend(11));
  EXPECT_FALSE(small.lent());
  EXPECT_EQ(lender.givenBack, 1);
  EXPECT_EQ(small.at(3, 2), 0x123456u);
  EXPECT_EQ(lender.stores[1][0], 0xdeadbeefu);  // never written
}

TEST(SurfaceTest, AdoptedMemoryTakesThePixelsAndTheDirtyRectanglesStay) {
  Lender lender;
  Surface s = markedSurface(3, 2);
  s.clearDirty();
  s.markDirty(RECT{1, 1, 2, 2});
  s.adopt(lender.lend(5));  // too little: the pixels stay
  EXPECT_FALSE(s.lent());
  EXPECT_EQ(lender.givenBack, 1);
  s.adopt(lender.lend(6));
  ASSERT_TRUE(s.lent());
  EXPECT_EQ(s.data(), lender.stores[1].data());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(s.at(x, y), marked(x, y));
  }
  ASSERT_EQ(s.dirty().size(), 1u);
  EXPECT_EQ(s.dirty()[0].left, 1);
}

TEST(SurfaceTest, ResizeMovesThePixelsIntoNewMemoryAndGivesTheOldBack) {
  constexpr std::uint32_t kFill = 0xc0c0c0;
  Lender lender;
  Surface s(5, 4, 0, lender.lend(20));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) s.row(y)[x] = marked(x, y);
  }
  s.resize(7, 6, kFill, lender.lend(42));
  EXPECT_EQ(lender.givenBack, 1);
  ASSERT_TRUE(s.lent());
  EXPECT_EQ(s.data(), lender.stores[1].data());
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 7; ++x) ASSERT_EQ(s.at(x, y), x < 5 && y < 4 ? marked(x, y) : kFill) << x << "," << y;
  }
  // Without new memory (the host has none now): a vector of its own.
  s.resize(3, 2, kFill);
  EXPECT_EQ(lender.givenBack, 2);
  EXPECT_FALSE(s.lent());
  EXPECT_EQ(s.at(2, 1), marked(2, 1));
  // The same size keeps the memory it has.
  s.resize(3, 2, kFill, lender.lend(6));
  EXPECT_EQ(lender.givenBack, 3);
  EXPECT_FALSE(s.lent());
}

TEST(SurfaceTest, ACopyOwnsItsPixelsAndAMoveTakesTheMemoryAlong) {
  Lender lender;
  Surface s(2, 2, 5, lender.lend(4));
  s.markDirty(RECT{0, 0, 1, 1});
  const Surface copy = s;
  EXPECT_FALSE(copy.lent());
  EXPECT_EQ(copy.at(1, 1), 5u);
  ASSERT_EQ(copy.dirty().size(), 1u);
  Surface moved = std::move(s);
  EXPECT_TRUE(moved.lent());
  EXPECT_EQ(moved.data(), lender.stores[0].data());
  EXPECT_EQ(lender.givenBack, 0);
  moved = Surface(1, 1);
  EXPECT_EQ(lender.givenBack, 1);
}

// However marks come, the dirty rectangles lie inside the surface, cover
// every marked pixel, and marks inside what is dirty already add nothing.
TEST(SurfaceTest, DirtyRectanglesCoverEveryMarkedPixel) {
  struct Case {
    const char* name;
    std::vector<RECT> marks;
    std::size_t rectangles;  // how many it takes
  };
  const Case cases[] = {
      {"apart", {{0, 0, 4, 4}, {10, 10, 12, 12}}, 2},
      {"touching merge", {{0, 0, 4, 4}, {4, 0, 8, 4}}, 1},
      {"inside the last", {{2, 2, 12, 12}, {3, 3, 5, 5}, {2, 2, 12, 12}}, 1},
      {"inside a later one, touching an earlier one",
       {{0, 0, 4, 4}, {10, 0, 20, 10}, {10, 4, 12, 6}, {4, 0, 5, 1}, {11, 5, 12, 6}},
       2},
      {"clipped", {{-5, -5, 2, 2}, {18, 18, 40, 40}, {30, 30, 35, 35}}, 2},
      {"empty", {{3, 3, 3, 8}, {5, 9, 2, 12}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(20, 20);
    s.clearDirty();
    for (const RECT& m : c.marks) s.markDirty(m);
    EXPECT_EQ(s.dirty().size(), c.rectangles);
    for (const RECT& d : s.dirty()) {
      EXPECT_TRUE(d.left >= 0 && d.top >= 0 && d.right <= 20 && d.bottom <= 20 && d.left < d.right && d.top < d.bottom);
    }
    for (const RECT& m : c.marks) {
      for (int y = std::max<int>(m.top, 0); y < std::min<int>(m.bottom, 20); ++y) {
        for (int x = std::max<int>(m.left, 0); x < std::min<int>(m.right, 20); ++x) {
          const bool covered = std::any_of(s.dirty().begin(), s.dirty().end(), [&](const RECT& d) {
            return x >= d.left && x < d.right && y >= d.top && y < d.bottom;
          });
          ASSERT_TRUE(covered) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace dlr::gdi

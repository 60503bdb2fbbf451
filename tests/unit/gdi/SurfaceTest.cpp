// A surface resized keeps the top-left pixels that still fit and fills the
// rest; the whole surface is then dirty.
#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace dlr::gdi

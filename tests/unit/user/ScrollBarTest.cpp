// A control's own vertical scroll bar: thumb size and place, hits, the
// position a dragged thumb gives, and scroll requests at the ends.
#include <gtest/gtest.h>

#include "controls/scrollbar/ScrollBar.h"

namespace dlr::user {
namespace {

TEST(ScrollBar, GeometryFollowsPageAndPosition) {
  RECT bar{0, 0, 16, 116};  // arrows of 16, a track of 84
  struct Case {
    const char* name;
    ScrollRange range;
    bool thumb;
    int top, bottom;
  } cases[] = {
      {"nothing to scroll: no thumb", {0, 9, 10, 0}, false, 0, 0},
      {"half the range in view, at the top", {0, 19, 10, 0}, true, 16, 58},
      {"at the last position", {0, 19, 10, 10}, true, 58, 100},
      {"a position past the end is clamped", {0, 19, 10, 50}, true, 58, 100},
      {"a huge range keeps the least thumb", {0, 100000, 1, 0}, true, 16, 24},
  };
  for (const Case& c : cases) {
    ScrollBarGeometry g = scrollBarGeometry(bar, c.range, 8);
    EXPECT_EQ(g.up.bottom, 16) << c.name;
    EXPECT_EQ(g.down.top, 100) << c.name;
    EXPECT_EQ(g.hasThumb, c.thumb) << c.name;
    if (c.thumb) {
      EXPECT_EQ(g.thumb.top, c.top) << c.name;
      EXPECT_EQ(g.thumb.bottom, c.bottom) << c.name;
    }
  }
  // Too short for two square arrows: they share the height, no thumb.
  ScrollBarGeometry small = scrollBarGeometry(RECT{0, 0, 16, 20}, {0, 19, 10, 0}, 8);
  EXPECT_EQ(small.up.bottom, 10);
  EXPECT_EQ(small.down.top, 10);
  EXPECT_FALSE(small.hasThumb);
}

TEST(ScrollBar, HitsAndThumbDrag) {
  RECT bar{0, 0, 16, 116};
  ScrollRange range{0, 19, 10, 5};
  ScrollBarGeometry g = scrollBarGeometry(bar, range, 8);
  EXPECT_EQ(scrollBarHit(g, POINT{8, 3}), ScrollPart::LineUp);
  EXPECT_EQ(scrollBarHit(g, POINT{8, 110}), ScrollPart::LineDown);
  EXPECT_EQ(scrollBarHit(g, POINT{8, g.thumb.top - 1}), ScrollPart::PageUp);
  EXPECT_EQ(scrollBarHit(g, POINT{8, g.thumb.bottom}), ScrollPart::PageDown);
  EXPECT_EQ(scrollBarHit(g, POINT{8, g.thumb.top}), ScrollPart::Thumb);
  EXPECT_EQ(scrollBarHit(g, POINT{20, 50}), ScrollPart::None);
  // Dragging the thumb to either end of the track reaches either end.
  EXPECT_EQ(scrollPosFromThumb(g, range, -500), 0);
  EXPECT_EQ(scrollPosFromThumb(g, range, 16), 0);
  EXPECT_EQ(scrollPosFromThumb(g, range, 58), 10);
  EXPECT_EQ(scrollPosFromThumb(g, range, 900), 10);
  EXPECT_EQ(scrollPosFromThumb(g, range, g.thumb.top), 5);  // where it is
}

TEST(ScrollBar, RequestsStopAtTheEnds) {
  ScrollRange range{0, 19, 10, 8};
  struct Case {
    int request, track, want;
  } cases[] = {
      {SB_LINEUP, 0, 7},  {SB_LINEDOWN, 0, 9},   {SB_PAGEUP, 0, 0},          {SB_PAGEDOWN, 0, 10}, {SB_TOP, 0, 0},
      {SB_BOTTOM, 0, 10}, {SB_THUMBTRACK, 4, 4}, {SB_THUMBPOSITION, 40, 10}, {SB_ENDSCROLL, 0, 8}, {99, 0, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(scrollPosAfter(range, c.request, c.track), c.want) << c.request;
  ScrollRange none{0, 3, 10, 0};
  EXPECT_EQ(scrollPosAfter(none, SB_LINEDOWN, 0), 0);
}

}  // namespace
}  // namespace dlr::user

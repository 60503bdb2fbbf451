// The queue's ring of messages against a plain double-ended queue: the same
// order after every push and every removal, wherever the ring has wrapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "core/MessageRing.h"

using dlr::user::MessageRing;

namespace {

MSG numbered(UINT n) { return MSG{nullptr, n, n, static_cast<LPARAM>(n) * 3, n, POINT{static_cast<LONG>(n), 0}}; }

void expectSame(const MessageRing& ring, const std::deque<MSG>& model) {
  ASSERT_EQ(ring.size(), model.size());
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(ring[i].message, model[i].message) << "at " << i;
    EXPECT_EQ(ring[i].wParam, model[i].wParam) << "at " << i;
    EXPECT_EQ(ring[i].lParam, model[i].lParam) << "at " << i;
    EXPECT_EQ(ring[i].pt.x, model[i].pt.x) << "at " << i;
  }
}

// Where each removal takes its message: the oldest, the newest, the middle,
// and just either side of the middle (which side of the ring moves).
struct EraseCase {
  const char* name;
  std::size_t (*where)(std::size_t size);
};

const EraseCase kEraseCases[] = {
    {"oldest", [](std::size_t) -> std::size_t { return 0; }},
    {"newest", [](std::size_t n) { return n - 1; }},
    {"middle", [](std::size_t n) { return n / 2; }},
    {"before the middle", [](std::size_t n) { return n / 2 > 0 ? n / 2 - 1 : 0; }},
    {"after the middle", [](std::size_t n) { return n / 2 + 1 < n ? n / 2 + 1 : n - 1; }},
};

TEST(MessageRing, KeepsTheOrderThroughWrapsGrowthAndRemovals) {
  for (const EraseCase& c : kEraseCases) {
    SCOPED_TRACE(c.name);
    MessageRing ring;
    std::deque<MSG> model;
    UINT next = 1;
    // Rounds of a few pushes and fewer removals: the head walks round the
    // ring many times, and the ring grows past its first size on the way.
    for (int round = 0; round < 200; ++round) {
      const int pushes = 1 + round % 5;
      for (int k = 0; k < pushes; ++k) {
        ring.push_back(numbered(next));
        model.push_back(numbered(next));
        ++next;
      }
      const int removals = round % 40 < 30 ? pushes - 1 : pushes + 2;
      for (int k = 0; k < removals && !model.empty(); ++k) {
        const std::size_t at = c.where(model.size());
        ring.erase(at);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        expectSame(ring, model);
        if (::testing::Test::HasFailure()) return;
      }
    }
    EXPECT_GT(next, 300u);
  }
}

TEST(MessageRing, EmptiedRingStartsOverAndClears) {
  MessageRing ring;
  for (UINT n = 1; n <= 40; ++n) ring.push_back(numbered(n));
  for (int k = 0; k < 40; ++k) ring.erase(0);
  EXPECT_TRUE(ring.empty());
  ring.push_back(numbered(7));
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].message, 7u);
  ring.push_back(numbered(8));
  ring.clear();
  EXPECT_TRUE(ring.empty());
  ring.push_back(numbered(9));
  EXPECT_EQ(ring[0].message, 9u);
}

}  // namespace

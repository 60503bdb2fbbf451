// The framework's map from handles to objects: what it remembers of recent
// lookups never outlives a change of the map, and the entries it keeps for
// later temporaries never carry an object over.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "HandleMap.h"

namespace {

struct Thing {
  void* handle = nullptr;
  int id = 0;
};

using Map = dlr::afx::HandleMap<void*, Thing>;

void forgetThing(Thing& t) { t.handle = nullptr; }

void* handle(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

TEST(HandleMap, LookupsFollowEveryChangeOfThePermanentObjects) {
  Map map(forgetThing);
  Thing a{handle(0x101), 1};
  Thing b{handle(0x109), 2};  // shares its low bits with a's handle
  Thing c{handle(0x111), 3};
  // Asked before it is known: none, and still none for the other handles.
  EXPECT_EQ(map.permanent(a.handle), nullptr);
  ASSERT_TRUE(map.setPermanent(a.handle, &a));
  EXPECT_EQ(map.permanent(a.handle), &a);
  EXPECT_EQ(map.permanent(b.handle), nullptr);
  ASSERT_TRUE(map.setPermanent(b.handle, &b));
  ASSERT_TRUE(map.setPermanent(c.handle, &c));
  // Lookups that take turns on the same low bits each find their own.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(map.permanent(a.handle), &a);
    EXPECT_EQ(map.permanent(b.handle), &b);
    EXPECT_EQ(map.permanent(c.handle), &c);
  }
  // Another object cannot take a handle that has one; the first stays.
  Thing other{handle(0x101), 9};
  EXPECT_FALSE(map.setPermanent(a.handle, &other));
  EXPECT_EQ(map.permanent(a.handle), &a);
  // Removed by another object: nothing changes. By its own: gone, at once.
  map.removePermanent(a.handle, &other);
  EXPECT_EQ(map.permanent(a.handle), &a);
  map.removePermanent(a.handle, &a);
  EXPECT_EQ(map.permanent(a.handle), nullptr);
  EXPECT_EQ(map.permanent(b.handle), &b);
  // The handle given to a new object: the new one is found.
  ASSERT_TRUE(map.setPermanent(a.handle, &other));
  EXPECT_EQ(map.permanent(a.handle), &other);
  // Every object let go: none found, and each forgot its handle.
  map.forgetAll();
  EXPECT_EQ(map.permanent(a.handle), nullptr);
  EXPECT_EQ(map.permanent(b.handle), nullptr);
  EXPECT_EQ(map.permanentCount(), 0u);
  EXPECT_EQ(b.handle, nullptr);
  EXPECT_EQ(other.handle, nullptr);
}

TEST(HandleMap, TemporariesAreMadeAgainAfterEachDeletion) {
  Map map(forgetThing);
  int made = 0;
  auto makeFor = [&](void* h) { return [&made, h] { return std::make_unique<Thing>(Thing{h, ++made}); }; };
  Thing permanent{handle(0x201), 100};
  ASSERT_TRUE(map.setPermanent(permanent.handle, &permanent));
  for (int round = 1; round <= 20; ++round) {
    // A permanent object is never shadowed by a temporary one.
    EXPECT_EQ(map.fromHandle(permanent.handle, 0, makeFor(permanent.handle)), &permanent);
    Thing* t1 = map.fromHandle(handle(0x301), 1, makeFor(handle(0x301)));
    Thing* t2 = map.fromHandle(handle(0x309), 1, makeFor(handle(0x309)));
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t1->handle, handle(0x301));
    EXPECT_EQ(t2->handle, handle(0x309));
    // The same handle again within the round: the same object.
    EXPECT_EQ(map.fromHandle(handle(0x301), 1, makeFor(handle(0x301))), t1);
    EXPECT_EQ(map.temporaryCount(), 2u);
    EXPECT_EQ(map.permanent(handle(0x301)), nullptr);
    // A temporary made at the outer loop's depth outlives the inner idle.
    Thing* outer = map.fromHandle(handle(0x401), 0, makeFor(handle(0x401)));
    map.deleteTemporaries(0);
    EXPECT_EQ(map.temporaryCount(), 1u);
    EXPECT_EQ(map.fromHandle(handle(0x401), 0, makeFor(handle(0x401))), outer);
    map.deleteTemporaries(-1);
    EXPECT_EQ(map.temporaryCount(), 0u);
    EXPECT_EQ(made, round * 3);
  }
  EXPECT_EQ(map.permanent(permanent.handle), &permanent);
}

TEST(HandleMap, LastingObjectsOutliveEveryIdleUntilTheyAreRetired) {
  Map map(forgetThing);
  Thing* kept = map.addLasting(handle(0x501), std::make_unique<Thing>(Thing{handle(0x501), 1}));
  Thing permanent{handle(0x501), 2};
  EXPECT_EQ(map.lasting(handle(0x501)), kept);
  EXPECT_EQ(map.lasting(handle(0x509)), nullptr);
  for (int depth : {2, 0, -1}) map.deleteTemporaries(depth);
  EXPECT_EQ(map.lasting(handle(0x501)), kept);
  EXPECT_EQ(kept->handle, handle(0x501));
  EXPECT_EQ(map.temporaryCount(), 0u);
  // The program's own object is looked up apart from it.
  ASSERT_TRUE(map.setPermanent(permanent.handle, &permanent));
  EXPECT_EQ(map.permanent(handle(0x501)), &permanent);
  EXPECT_EQ(map.lasting(handle(0x501)), kept);
  map.removePermanent(permanent.handle, &permanent);

  // Every object let go: the lasting one forgets its handle too.
  map.forgetAll();
  EXPECT_EQ(map.lasting(handle(0x501)), nullptr);
  EXPECT_EQ(map.lastingCount(), 0u);
}

// Counts the objects alive, to see when a map deletes one.
struct Counted {
  explicit Counted(void* h) : handle(h) { ++alive; }
  ~Counted() { --alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  void* handle;
  static inline int alive = 0;
};

TEST(HandleMap, ARetiredLastingObjectLivesAsATemporaryMadeAtItsDepth) {
  dlr::afx::HandleMap<void*, Counted> map([](Counted& c) { c.handle = nullptr; });
  Counted* kept = map.addLasting(handle(0x501), std::make_unique<Counted>(handle(0x501)));
  map.addLasting(handle(0x601), std::make_unique<Counted>(handle(0x601)));
  ASSERT_EQ(Counted::alive, 2);
  map.retireLasting(handle(0x501), 1);
  EXPECT_EQ(map.lasting(handle(0x501)), nullptr);
  EXPECT_NE(map.lasting(handle(0x601)), nullptr);
  EXPECT_EQ(map.lastingCount(), 1u);
  map.deleteTemporaries(1);
  EXPECT_EQ(Counted::alive, 2) << "alive while its own loop runs";
  EXPECT_EQ(kept->handle, handle(0x501));
  map.deleteTemporaries(0);
  EXPECT_EQ(Counted::alive, 1);
  map.forgetAll();
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace

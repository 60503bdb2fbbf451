// DLR_ASSERT stops a checked build (debug, sanitizers) at a broken
// invariant, and costs nothing in a release build: the condition is not
// evaluated there.
#include <gtest/gtest.h>

#include "dlr/common/Assert.h"

namespace {

#if !defined(NDEBUG) || defined(DLR_CHECKED)

TEST(AssertDeathTest, ABrokenInvariantStopsTheProgramNamingTheCondition) {
  const int slots = 2;
  EXPECT_DEATH(DLR_ASSERT(slots == 3), "internal invariant broken: slots == 3");
}

TEST(Assert, AnInvariantThatHoldsGoesOn) {
  int evaluated = 0;
  DLR_ASSERT(++evaluated == 1);
  EXPECT_EQ(evaluated, 1);
}

#else

TEST(Assert, AReleaseBuildDoesNotEvaluateTheCondition) {
  int evaluated = 0;
  DLR_ASSERT(++evaluated == 1);
  DLR_ASSERT(++evaluated == 0);
  EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace

// Coverage blending: every channel value, colour and level against the
// plain rounded formula, each channel apart from the others.
#include <gtest/gtest.h>

#include <cstdint>

#include "Coverage.h"

namespace dlr::gdi {
namespace {

unsigned reference(unsigned d, unsigned s, unsigned a) { return (s * a + d * (255 - a) + 127) / 255; }

TEST(CoverageBlend, MatchesTheRoundedFormulaForEveryValueAndLevel) {
  int wrong = 0;
  for (unsigned a = 0; a < 255; ++a) {
    for (unsigned d = 0; d < 256; ++d) {
      for (unsigned s = 0; s < 256; ++s) {
        // Different values in each channel, so a carry between them shows.
        const unsigned dr = d, dg = 255 - d, db = d ^ 0x5a;
        const unsigned sr = s, sg = s ^ 0xa5, sb = 255 - s;
        const std::uint32_t got = blendCoverage((dr << 16) | (dg << 8) | db, (sr << 16) | (sg << 8) | sb, a);
        const std::uint32_t want = (reference(dr, sr, a) << 16) | (reference(dg, sg, a) << 8) | reference(db, sb, a);
        if (got != want && ++wrong <= 5) {
          ADD_FAILURE() << std::hex << "a " << a << " dst " << ((dr << 16) | (dg << 8) | db) << " src "
                        << ((sr << 16) | (sg << 8) | sb) << ": got " << got << ", want " << want;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(CoverageBlend, FullCoverageIsTheColourAndTheTopByteOfADestinationIsDropped) {
  EXPECT_EQ(blendCoverage(0x123456u, 0xabcdefu, 255), 0xabcdefu);
  EXPECT_EQ(blendCoverage(0xff123456u, 0xabcdefu, 0), 0x123456u);
  EXPECT_EQ(blendCoverage(0xff000000u, 0x00ffffffu, 128), 0x808080u);
}

}  // namespace
}  // namespace dlr::gdi

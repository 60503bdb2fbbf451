// Our pixels in the layouts of 16- and 15-bit true-colour visuals, in both
// of the server's byte orders.
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <array>

namespace dlr::host::x11 {
namespace {

// Checks how a 0xRRGGBB colour is packed into a 16-bit pixel described by three channel masks.
// Each row goes through pixel(), which gives the value as a number, and through convert(), which
// writes a row of pixels as bytes in the chosen order. A separate test covers the length of a row
// in bytes.
struct FormatCase {
  const char* name;
  std::uint32_t red, green, blue;
  std::uint32_t rgb;
  std::uint16_t pixel;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class PixelFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormatTable, KeepsTheTopBitsOfEachChannel) {
  const FormatCase& c = GetParam();
  const std::array<std::uint32_t, 2> from{c.rgb, 0};
  // The byte order must change what convert() stores but not the number pixel() returns, so both
  // orders are held against the same expected value.
  for (bool msb : {false, true}) {
    const PixelFormat format(c.red, c.green, c.blue, msb);
    EXPECT_EQ(format.pixel(c.rgb), c.pixel);
    // Filled with a non-zero pattern, so the zeros expected for the second, black pixel prove that
    // it was written.
    std::array<std::uint8_t, 4> to{0xAA, 0xAA, 0xAA, 0xAA};
    format.convert(from.data(), to.data(), 2);
    const std::uint8_t high = static_cast<std::uint8_t>(c.pixel >> 8);
    const std::uint8_t low = static_cast<std::uint8_t>(c.pixel & 0xff);
    EXPECT_EQ(to[0], msb ? high : low) << "msb " << msb;
    EXPECT_EQ(to[1], msb ? low : high) << "msb " << msb;
    EXPECT_EQ(to[2], 0);
    EXPECT_EQ(to[3], 0);
  }
}

// Channels are cut, not rounded. Mixed565 takes 0x20 >> 3 = 4, 0x80 >> 2 = 32 and 0x40 >> 3 = 8,
// and 4 << 11 | 32 << 5 | 8 is 0x2408. With five bits of green the same colour gives 4 << 10 | 16
// << 5 | 8 = 0x1208. A channel of 0x07 is lost whole, as 7 >> 3 is 0.
INSTANTIATE_TEST_SUITE_P(Visuals, PixelFormatTable,
                         ::testing::Values(FormatCase{"White565", 0xF800, 0x07E0, 0x001F, 0xFFFFFF, 0xFFFF},
                                           FormatCase{"Red565", 0xF800, 0x07E0, 0x001F, 0xFF0000, 0xF800},
                                           FormatCase{"Green565", 0xF800, 0x07E0, 0x001F, 0x00FF00, 0x07E0},
                                           FormatCase{"Mixed565", 0xF800, 0x07E0, 0x001F, 0x208040, 0x2408},
                                           FormatCase{"Mixed555", 0x7C00, 0x03E0, 0x001F, 0x208040, 0x1208},
                                           FormatCase{"JustBelowAStep555", 0x7C00, 0x03E0, 0x001F, 0x070707, 0x0000},
                                           FormatCase{"Bgr565", 0x001F, 0x07E0, 0xF800, 0xFF0000, 0x001F}));

// Two bytes a pixel, rounded up to a multiple of four: 3 pixels need 6 bytes and take 8, while 300
// need 600 and get no padding.
TEST(PixelFormat, RowsArePaddedToThirtyTwoBits) {
  EXPECT_EQ(PixelFormat::rowBytes(1), 4u);
  EXPECT_EQ(PixelFormat::rowBytes(2), 4u);
  EXPECT_EQ(PixelFormat::rowBytes(3), 8u);
  EXPECT_EQ(PixelFormat::rowBytes(300), 600u);
}

}  // namespace
}  // namespace dlr::host::x11

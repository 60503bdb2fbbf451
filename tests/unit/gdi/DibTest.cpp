// Reading packed DIBs: formats, orientation, and refusing broken ones.
#include <gtest/gtest.h>

#include <cstring>

#include "dlr/gdi/Dib.h"

namespace dlr::gdi::dib {
namespace {

// Writes the lowest byte first, as DIB headers store numbers: 0x00ff0000 becomes 00 00 ff 00. The
// four bytes must already exist in `b`.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A packed DIB with a 40-byte header, `entries` palette entries and `bits`.
std::vector<std::uint8_t> packed(int width, int height, int bitCount, std::vector<std::uint32_t> palette,
                                 std::vector<std::uint8_t> bits, std::uint32_t compression = BI_RGB) {
  std::vector<std::uint8_t> b(40 + palette.size() * 4);
  put32(b, 0, 40);
  put32(b, 4, static_cast<std::uint32_t>(width));
  // A negative height wraps to its two's complement, so -2 is stored as 0xfffffffe, which marks
  // rows stored top down.
  put32(b, 8, static_cast<std::uint32_t>(height));
  b[12] = 1;
  b[14] = static_cast<std::uint8_t>(bitCount);
  put32(b, 16, compression);
  // An empty palette stores 0, which at 8 bits or fewer means the full table, not none.
  put32(b, 32, static_cast<std::uint32_t>(palette.size()));
  for (std::size_t i = 0; i < palette.size(); ++i) put32(b, 40 + 4 * i, palette[i]);  // 0x00RRGGBB = B G R x
  b.insert(b.end(), bits.begin(), bits.end());
  return b;
}

TEST(Dib, TopDownAndBottomUpRows) {
  // Each row is one palette index padded to four bytes: index 1 first, then index 2.
  const std::vector<std::uint8_t> rows = {1, 0, 0, 0, 2, 0, 0, 0};  // 8 bits, 1 x 2
  auto up = decodePacked(packed(1, 2, 8, {0x000000, 0x0000ff, 0xff0000}, rows));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->pixels, (std::vector<std::uint32_t>{0xff0000, 0x0000ff})) << "first row in memory is the bottom";
  auto down = decodePacked(packed(1, -2, 8, {0x000000, 0x0000ff, 0xff0000}, rows));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->pixels, (std::vector<std::uint32_t>{0x0000ff, 0xff0000}));
}

TEST(Dib, SixteenBitAndBitFields) {
  // 5-5-5: pure red is 0x7c00.
  auto rgb555 = decodePacked(packed(1, 1, 16, {}, {0x00, 0x7c, 0, 0}));
  ASSERT_TRUE(rgb555);
  EXPECT_EQ(rgb555->pixels[0], 0xff0000u);
  // 5-6-5 through bit fields: the masks follow the header.
  std::vector<std::uint8_t> b = packed(1, 1, 16, {}, {}, BI_BITFIELDS);
  // Makes room for three 4-byte masks (40 + 12) before put32 writes into it; the pixel must come
  // after them.
  b.resize(52);
  put32(b, 40, 0xf800);
  put32(b, 44, 0x07e0);
  put32(b, 48, 0x001f);
  b.insert(b.end(), {0xe0, 0x07, 0, 0});  // all green
  auto rgb565 = decodePacked(b);
  ASSERT_TRUE(rgb565);
  EXPECT_EQ(rgb565->pixels[0], 0x00ff00u);
}

TEST(Dib, BrokenInputIsRefused) {
  // A row is 2 * 3 = 6 bytes, padded to 8, so two rows take 16 and the whole DIB 56.
  const std::vector<std::uint8_t> good = packed(2, 2, 24, {}, std::vector<std::uint8_t>(16, 0));
  ASSERT_TRUE(decodePacked(good));
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"header size", 0, 39}, {"zero width", 4, 0},       {"negative width", 4, 0xffffffff},
      {"zero height", 8, 0},  {"huge", 4, 1u << 20},      {"bit count", 14, 7},
      {"compression", 16, 1}, {"colours used", 32, 1000},
  };
  // Each case spoils one field of a fresh copy of the accepted image, so a refusal comes from that
  // field alone.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = good;
    // The bit count is only 16 bits wide; put32 here would run on into the compression field at
    // 16.
    if (c.offset == 14) {
      b[14] = static_cast<std::uint8_t>(c.value);
    } else {
      put32(b, c.offset, c.value);
    }
    EXPECT_FALSE(decodePacked(b)) << c.what;
  }
  // Tries lengths 0 to 55. Even the last, which lacks just one padding byte of the final row, must
  // be refused.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(decodePacked(std::span<const std::uint8_t>(good.data(), n))) << "cut at " << n;
  }
  // A palette that the header promises but the data lacks.
  EXPECT_FALSE(decodePacked(packed(1, 1, 8, {}, {0, 0, 0, 0})));
}

TEST(Dib, InfoBytesMeasuresHeaderAndTable) {
  std::vector<std::uint8_t> b = packed(4, 4, 4, {1, 2, 3}, {});
  EXPECT_EQ(infoBytes(b.data()), 40u + 12u);
  std::vector<std::uint8_t> full = packed(4, 4, 1, {}, {});
  // At 1 bit the full table is two entries of four bytes, hence the 8.
  full.resize(40 + 8);
  EXPECT_EQ(infoBytes(full.data()), 48u) << "no count: the whole table of two";
  // Only four bytes exist, so the header size of 1 must be rejected before any later field is
  // read.
  std::uint8_t junk[4] = {1, 0, 0, 0};
  EXPECT_EQ(infoBytes(junk), 0u);
  EXPECT_EQ(infoBytes(nullptr), 0u);
}

}  // namespace
}  // namespace dlr::gdi::dib

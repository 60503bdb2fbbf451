#include "dlr/kernel/VersionRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A version resource's root block: its key, then a fixed part with these
// file version halves and signature, its length field as given (0: the
// real length).
Bytes versionBlock(std::uint32_t ms, std::uint32_t ls, std::uint32_t signature = 0xFEEF04BD,
                   const std::u16string& key = u"VS_VERSION_INFO", unsigned valueLength = 52) {
  Bytes b;
  put16(b, 0);
  put16(b, valueLength);
  put16(b, 0);
  for (char16_t c : key) put16(b, c);
  put16(b, 0);
  while (b.size() % 4) b.push_back(0);
  put32(b, signature);
  put32(b, 0x00010000);
  put32(b, ms);
  put32(b, ls);
  for (int i = 0; i < 9; ++i) put32(b, 0);  // product version, flags, OS, type, date
  b[0] = static_cast<std::uint8_t>(b.size() & 0xFF);
  b[1] = static_cast<std::uint8_t>(b.size() >> 8);
  return b;
}

// The same bytes with another length field, and cut to n bytes (the length
// then says n).
Bytes withLength(Bytes b, std::size_t length) {
  b[0] = static_cast<std::uint8_t>(length & 0xFF);
  b[1] = static_cast<std::uint8_t>(length >> 8);
  return b;
}
Bytes cut(Bytes b, std::size_t n) {
  b.resize(n);
  return withLength(std::move(b), n);
}

TEST(FileVersionOf, ReadsTheFixedPartsFileVersion) {
  EXPECT_EQ(dlr::kernel::fileVersionOf(versionBlock(0x00010000, 0x00000001)), "1.0.0.1");
  EXPECT_EQ(dlr::kernel::fileVersionOf(versionBlock(0x0002000A, 0xFFFF0003)), "2.10.65535.3");

  const Bytes good = versionBlock(1, 1);
  struct Case {
    const char* what;
    Bytes bytes;
  } broken[] = {
      {"nothing", {}},
      {"header only", cut(good, 6)},
      {"cut in the fixed part", cut(good, good.size() - 4)},
      {"a length past the bytes", withLength(good, good.size() + 4)},
      {"a length below the header", withLength(good, 4)},
      {"wrong signature", versionBlock(1, 1, 0xFEEF04BC)},
      {"no fixed part", versionBlock(1, 1, 0xFEEF04BD, u"VS_VERSION_INFO", 0)},
      {"key without its end", cut(versionBlock(1, 1, 0xFEEF04BD, std::u16string(40, u'K')), 6 + 2 * 40)},
  };
  for (const Case& c : broken) EXPECT_EQ(dlr::kernel::fileVersionOf(c.bytes), std::nullopt) << c.what;
}

}  // namespace

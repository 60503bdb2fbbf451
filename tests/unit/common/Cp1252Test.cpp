#include "dlr/common/Cp1252.h"

#include <gtest/gtest.h>

namespace dlr::common {
namespace {

// The whole 0x80..0x9F block, the part where 1252 differs from Latin-1.
TEST(Cp1252Test, HighControlBlockMapsAsTheCodePageDefines) {
  const char32_t expected[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  // 0x88
      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,  // 0x98
  };
  for (int b = 0x80; b <= 0x9F; ++b) {
    SCOPED_TRACE(b);
    char32_t cp = dlr::common::cp1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(cp, expected[b - 0x80]);
    // Defined bytes come back; undefined ones have no byte to come back to.
    if (cp == 0xFFFD) {
      EXPECT_FALSE(dlr::common::unicodeToCp1252(cp).has_value());
    } else {
      EXPECT_EQ(dlr::common::unicodeToCp1252(cp), static_cast<unsigned char>(b));
    }
  }
}

TEST(Cp1252Test, AsciiAndLatin1AreTheirOwnCodePoints) {
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x80 && b <= 0x9F) continue;
    EXPECT_EQ(dlr::common::cp1252ToUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(dlr::common::unicodeToCp1252(static_cast<char32_t>(b)), static_cast<unsigned char>(b));
  }
  // The C1 controls themselves are not in the code page.
  for (char32_t c : {U'\u0080', U'\u0081', U'\u009F'}) EXPECT_FALSE(dlr::common::unicodeToCp1252(c).has_value());
}

TEST(Cp1252Test, ToUtf8) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"Dialora 45", "Dialora 45"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80", "\xE2\x82\xAC"},
      {"\x93hi\x94", "\xE2\x80\x9Chi\xE2\x80\x9D"},
      {"\x81", "\xEF\xBF\xBD"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xFF", "\xC3\xBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(dlr::common::cp1252ToUtf8(c.in), c.out) << c.in;
}

TEST(Cp1252Test, FromUtf8ReplacesOrDropsWhatDoesNotMap) {
  struct Case {
    std::string in;
    std::string replaced;  // with the default '?'
    std::string dropped;   // with no replacement
  } cases[] = {
      {"Dialora", "Dialora", "Dialora"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", "caf\xE9 \x80"},
      {"\xE2\x80\xA6", "\x85", "\x85"},
      {"\xE6\x97\xA5x", "?x", "x"},      // U+65E5 is not in the code page
      {"\xF0\x9F\x98\x80", "?", ""},     // nor is anything beyond the BMP
      {"\xEF\xBF\xBD", "?", ""},         // U+FFFD has no byte either
      {"a\xC3", "a?", "a"},              // cut short at the end
      {"\xC3(", "?(", "("},              // a lead byte without continuation
      {"\x80x", "?x", "x"},              // a stray continuation byte
      {"\xC0\xAF", "??", ""},            // overlong '/': each byte rejected
      {"\xED\xA0\x80", "???", ""},       // an encoded surrogate
      {"\xF4\x90\x80\x80", "????", ""},  // beyond U+10FFFF
      {"\xFF\xFE", "??", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dlr::common::utf8ToCp1252(c.in), c.replaced) << c.in;
    EXPECT_EQ(dlr::common::utf8ToCp1252(c.in, std::nullopt), c.dropped) << c.in;
  }
}

TEST(Cp1252Test, EveryDefinedByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (dlr::common::cp1252ToUnicode(static_cast<unsigned char>(b)) != 0xFFFD) all += static_cast<char>(b);
  }
  EXPECT_EQ(all.size(), 250u);
  EXPECT_EQ(dlr::common::utf8ToCp1252(dlr::common::cp1252ToUtf8(all)), all);
}

}  // namespace
}  // namespace dlr::common

/*
 * Converts text between code page 1252 and UTF-8, with a Unicode code point as the step between
 * them. A byte is widened through one small table or taken as it stands, then encoded; in the
 * other direction each UTF-8 sequence is decoded and the same table is searched backwards. Nothing
 * is kept between calls, so they can come in any order.
 */
#include "dlr/common/Cp1252.h"

#include <array>
#include <cstdint>

namespace dlr::common {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80..0x9F; every other byte is its own code point (Latin-1).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC,       kReplacement, 0x201A, 0x0192, 0x201E, 0x2026,       0x2020, 0x2021,  //
    0x02C6,       0x2030,       0x0160, 0x2039, 0x0152, kReplacement, 0x017D, kReplacement,
    kReplacement, 0x2018,       0x2019, 0x201C, 0x201D, 0x2022,       0x2013, 0x2014,  //
    0x02DC,       0x2122,       0x0161, 0x203A, 0x0153, kReplacement, 0x017E, 0x0178,
};

// Does not check for surrogates or range. Its one caller passes only what cp1252ToUnicode gives,
// which needs at most three bytes: 0x20AC goes out as E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one well-formed sequence at the start of `s` (no overlong forms,
// no surrogates, nothing above U+10FFFF); its length, or 0 when malformed.
std::size_t decodeUtf8(std::string_view s, char32_t& out) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  // Read before any length check, so `s` must not be empty; the loop in utf8ToCp1252 ensures that.
  std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    out = lead;
    return 1;
  }
  std::size_t length;
  char32_t c;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  // C1 81 carries the bits of 0x41, below the two-byte minimum of 0x80, so it is refused instead
  // of passing as "A".
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return length;
}

}  // namespace

char32_t cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

std::optional<unsigned char> unicodeToCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
  // The table holds U+FFFD in its undefined slots, so without this test the search would stop at
  // index 1 and give 0x81.
  if (codePoint == kReplacement) return std::nullopt;
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

std::string cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

std::string utf8ToCp1252(std::string_view utf8, std::optional<char> replacement) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(utf8, c);
    std::optional<unsigned char> mapped;
    if (length == 0) {
      // Skipping one byte keeps a good character that follows a broken sequence: E2 41 gives the
      // replacement, then "A".
      length = 1;  // resynchronise on the next byte
    } else {
      mapped = unicodeToCp1252(c);
    }
    if (mapped) {
      out += static_cast<char>(*mapped);
    } else if (replacement) {
      out += *replacement;
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace dlr::common

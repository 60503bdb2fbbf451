#include "dlr/common/CodePage.h"

#include "dlr/common/Cp1252.h"

namespace dlr::common {

namespace {
// The five bytes the code page leaves undefined; the conversion calls of the
// interface pass them through as the C1 controls of the same value.
bool undefinedByte(unsigned v) { return v == 0x81 || v == 0x8D || v == 0x8F || v == 0x90 || v == 0x9D; }
}  // namespace

char16_t unicodeFromCp1252(std::uint8_t byte) {
  if (undefinedByte(byte)) return char16_t(byte);
  return static_cast<char16_t>(cp1252ToUnicode(byte));
}

std::optional<std::uint8_t> cp1252FromUnicode(char16_t unit) {
  if (undefinedByte(unit)) return static_cast<std::uint8_t>(unit);
  auto b = unicodeToCp1252(unit);
  if (!b) return std::nullopt;
  return static_cast<std::uint8_t>(*b);
}

std::string cp1252FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) out.push_back(static_cast<char>(cp1252FromUnicode(u).value_or('?')));
  return out;
}

std::u16string utf16FromCp1252(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(unicodeFromCp1252(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace dlr::common

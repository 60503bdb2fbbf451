// Code page 1252, the ANSI code page of this layer, to and from UTF-16 for
// the conversion calls and resource strings. The table is the one of
// gdi/Cp1252.h; only its five undefined bytes differ: here they pass through
// as the C1 controls of the same value, as the conversion calls do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dlr::common {

// The UTF-16 unit of a code page 1252 byte.
char16_t unicodeFromCp1252(std::uint8_t byte);
// The byte for a UTF-16 unit, or nothing when the code page lacks it.
std::optional<std::uint8_t> cp1252FromUnicode(char16_t unit);

// Whole strings; characters the code page lacks become '?'.
std::string cp1252FromUtf16(std::u16string_view text);
std::u16string utf16FromCp1252(std::string_view text);

}  // namespace dlr::common

// Code page 1252, the character set of every narrow string of the system
// interface, and its conversion to and from Unicode. Text from the desktop
// (typed text, clipboard, window titles) arrives and leaves as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dlr::common {

// The code point a 1252 byte stands for. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give U+FFFD, so they show as the
// replacement glyph and never as an invisible control character.
char32_t cp1252ToUnicode(unsigned char byte);

// The 1252 byte of a code point, or nothing when the code page lacks it.
std::optional<unsigned char> unicodeToCp1252(char32_t codePoint);

// Each byte as UTF-8; undefined bytes become U+FFFD.
std::string cp1252ToUtf8(std::string_view text);

// Each character of `utf8` as its 1252 byte. A character the code page lacks,
// and each byte of a malformed sequence, becomes `replacement`; with no
// replacement it is dropped. The default '?' is what the system itself puts
// for an unmappable character.
std::string utf8ToCp1252(std::string_view utf8, std::optional<char> replacement = '?');

}  // namespace dlr::common

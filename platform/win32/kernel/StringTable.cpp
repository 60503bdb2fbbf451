/*
 * Finds one string in a block by stepping over the length-prefixed strings before it.
 */
#include "StringTable.h"

#include "ByteReader.h"

namespace dlr::kernel {

std::optional<std::u16string> stringFromBlock(std::span<const std::uint8_t> block, unsigned id) {
  ByteReader r(block);
  const unsigned index = id & 15;
  for (unsigned i = 0;; ++i) {
    auto length = r.u16();
    if (!length) return std::nullopt;
    // Proves the whole string is present, which the unchecked reads below rely on.
    if (!r.has(std::size_t{*length} * 2)) return std::nullopt;
    if (i == index) {
      std::u16string s;
      s.reserve(*length);
      for (unsigned k = 0; k < *length; ++k) s.push_back(static_cast<char16_t>(*r.u16()));
      return s;
    }
    r.skip(std::size_t{*length} * 2);
  }
}

}  // namespace dlr::kernel

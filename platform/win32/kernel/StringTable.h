// String table resources: block n (RT_STRING, ordinal n) holds strings
// 16 * (n - 1) to 16 * n - 1, each a 16-bit length and that many UTF-16
// units, with no terminator.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dlr::kernel {

constexpr std::uint16_t stringBlockOf(unsigned id) { return static_cast<std::uint16_t>((id >> 4) + 1); }

// String `id & 15` of a block; empty when the slot is empty, nothing when
// the block ends before it.
std::optional<std::u16string> stringFromBlock(std::span<const std::uint8_t> block, unsigned id);

}  // namespace dlr::kernel

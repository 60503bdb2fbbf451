#include "dlr/kernel/VersionRecord.h"

#include <cstdio>

#include "EmbeddedResources.h"
#include "ResFile.h"

namespace dlr::kernel {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::size_t kFixedSize = 52;
constexpr std::uint16_t kVersionType = 16;

}  // namespace

std::optional<std::string> fileVersionOf(std::span<const std::uint8_t> bytes) {
  // The root block: length, value length, type, the UTF-16 key with its
  // NUL, padding to 32 bits, then the value (the fixed part).
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | std::uint32_t{u16(at + 2)} << 16); };
  if (bytes.size() < 6) return std::nullopt;
  const std::size_t length = u16(0);
  if (length < 6 || length > bytes.size() || u16(2) < kFixedSize) return std::nullopt;
  std::size_t at = 6;
  while (at + 2 <= length && u16(at) != 0) at += 2;
  if (at + 2 > length) return std::nullopt;
  at = (at + 2 + 3) & ~std::size_t{3};
  if (at + kFixedSize > length || u32(at) != kFixedSignature) return std::nullopt;
  const std::uint32_t ms = u32(at + 8);
  const std::uint32_t ls = u32(at + 12);
  char text[48];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
  return std::string(text);
}

std::optional<std::string> embeddedFileVersion() {
  if (&dlr_embedded_resources == nullptr) return std::nullopt;
  const std::span<const std::uint8_t> bytes = dlr_embedded_resources();
  const ResFile file = parseResFile(bytes);
  if (!file.ok()) return std::nullopt;
  const int found = findResource(file.entries, ResId::fromOrdinal(kVersionType), ResId::fromOrdinal(1), 0);
  if (found < 0) return std::nullopt;
  const ResEntry& e = file.entries[static_cast<std::size_t>(found)];
  return fileVersionOf(bytes.subspan(e.dataOffset, e.dataSize));
}

}  // namespace dlr::kernel

// Reader of the 32-bit resource file format that the resource compiler
// writes (.res): a sequence of entries, each a header naming its type, name
// and language, followed by the data. A module of this layer is such a file,
// so everything read here comes from outside and is checked byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dlr::kernel {

// A resource type or name: a 16-bit ordinal or a UTF-16 string.
struct ResId {
  bool isOrdinal = true;
  std::uint16_t ordinal = 0;
  std::u16string name;

  static ResId fromOrdinal(std::uint16_t id) { return ResId{true, id, {}}; }
  static ResId fromName(std::u16string s) { return ResId{false, 0, std::move(s)}; }
  bool operator==(const ResId&) const = default;
};

// The id the interface passes as a string pointer: an integer resource (the
// pointer's value below 0x10000), "#123" for ordinal 123, or a name. Names
// are compared without regard to case, as the resource compiler uppercases
// them; bytes are read as code page 1252.
ResId resIdFromArgument(const char* arg);
// True when `id` (from a file) names the same thing as `wanted`.
bool resIdMatches(const ResId& id, const ResId& wanted);

struct ResEntry {
  ResId type;
  ResId name;
  std::uint16_t language = 0;
  std::uint16_t memoryFlags = 0;
  std::uint32_t dataVersion = 0;
  std::uint32_t version = 0;
  std::uint32_t characteristics = 0;
  std::size_t dataOffset = 0;  // from the start of the file
  std::size_t dataSize = 0;
};

enum class ResError {
  None,
  Empty,             // no bytes at all
  NotResFile,        // the first entry is not the empty 32-bit marker entry
  TruncatedHeader,   // an entry header runs past the end of the file
  BadHeaderSize,     // header size too small for its fields, or not a multiple of 4
  UnterminatedName,  // a type or name string without its NUL inside the header
  DataBeyondEnd,     // the data size runs past the end of the file
};

struct ResFile {
  ResError error = ResError::None;
  std::vector<ResEntry> entries;  // the marker entry is not listed

  bool ok() const { return error == ResError::None; }
};

// Parses a whole .res image. Never reads outside `bytes`; any malformed
// input gives a result with an error and no entries.
ResFile parseResFile(std::span<const std::uint8_t> bytes);

// Index into `entries` of the resource of that type and name in the best
// language: the one asked for, then neutral, then English (US), then the
// first in file order. -1 when nothing matches; `typeFound` tells whether
// any entry had the type (for the error code).
int findResource(const std::vector<ResEntry>& entries, const ResId& type, const ResId& name, std::uint16_t language,
                 bool* typeFound = nullptr);

}  // namespace dlr::kernel

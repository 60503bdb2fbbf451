/*
 * Turns a .res image into a list of entries and finds resources in it. parseResFile walks the
 * image header by header, with readId decoding each type and name, and records where the data lies
 * instead of copying it. findResource then searches that list with resIdMatches, for ids that a
 * caller may have made with resIdFromArgument.
 */
#include "ResFile.h"

#include "ByteReader.h"
#include "dlr/common/CodePage.h"

namespace dlr::kernel {

namespace {

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
constexpr std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Reads a type or name field that must end before `limit`.
bool readId(ByteReader& r, std::size_t limit, ResId& out, ResError& error) {
  // The reader's own bound is the end of the image, so each read is also held against `limit`, the
  // end of this header.
  auto first = r.u16();
  if (!first || r.pos() > limit) {
    error = ResError::TruncatedHeader;
    return false;
  }
  // 0xFFFF announces an ordinal in the next unit. Any other value is already the first unit of a
  // name, and 0 gives an empty name.
  if (*first == 0xFFFF) {
    auto id = r.u16();
    if (!id || r.pos() > limit) {
      error = ResError::TruncatedHeader;
      return false;
    }
    out = ResId::fromOrdinal(*id);
    return true;
  }
  std::u16string name;
  std::optional<std::uint16_t> unit = first;
  while (*unit != 0) {
    name.push_back(static_cast<char16_t>(*unit));
    unit = r.u16();
    if (!unit || r.pos() > limit) {
      error = ResError::UnterminatedName;
      return false;
    }
  }
  out = ResId::fromName(std::move(name));
  return true;
}

// Upper-cases ASCII and Latin-1 letters. 0xF7 is the division sign, and the capital of 0xFF lies
// outside Latin-1, so both stay as they are.
char16_t foldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

}  // namespace

ResId resIdFromArgument(const char* arg) {
  auto value = reinterpret_cast<std::uintptr_t>(arg);
  // This has to come before the value is read as text, since a small integer is no address. Null
  // becomes ordinal 0.
  if ((value >> 16) == 0) return ResId::fromOrdinal(static_cast<std::uint16_t>(value));
  std::string_view text(arg);
  if (text.size() > 1 && text[0] == '#') {
    std::uint32_t n = 0;
    bool digits = true;
    for (char c : text.substr(1)) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      n = n * 10 + static_cast<std::uint32_t>(c - '0');
      // Stopping here keeps `n` from overflowing. "#70000" is then taken as a name, as is "#12a".
      if (n > 0xFFFF) {
        digits = false;
        break;
      }
    }
    if (digits) return ResId::fromOrdinal(static_cast<std::uint16_t>(n));
  }
  return ResId::fromName(dlr::common::utf16FromCp1252(text));
}

bool resIdMatches(const ResId& id, const ResId& wanted) {
  if (id.isOrdinal != wanted.isOrdinal) return false;
  if (id.isOrdinal) return id.ordinal == wanted.ordinal;
  if (id.name.size() != wanted.name.size()) return false;
  for (std::size_t i = 0; i < id.name.size(); ++i) {
    if (foldCase(id.name[i]) != foldCase(wanted.name[i])) return false;
  }
  return true;
}

ResFile parseResFile(std::span<const std::uint8_t> bytes) {
  ResFile file;
  auto fail = [&](ResError e) {
    file.entries.clear();
    file.error = e;
    return file;
  };
  if (bytes.empty()) return fail(ResError::Empty);

  ByteReader r(bytes);
  bool first = true;
  // A header has at least 32 bytes, so every pass moves forward and the loop ends.
  while (r.remaining() > 0) {
    const std::size_t start = r.pos();
    auto dataSize = r.u32();
    auto headerSize = r.u32();
    if (!dataSize || !headerSize) return fail(first ? ResError::NotResFile : ResError::TruncatedHeader);
    // Type, name and the 16 bytes of fixed fields at least.
    if (*headerSize < 8 + 4 + 4 + 16 || *headerSize % 4 != 0) return fail(ResError::BadHeaderSize);
    // Subtracting from the size, not adding to `start`, keeps a huge header size from wrapping
    // around.
    if (*headerSize > r.size() - start) return fail(ResError::TruncatedHeader);
    const std::size_t headerEnd = start + *headerSize;

    ResEntry entry;
    ResError error = ResError::None;
    if (!readId(r, headerEnd, entry.type, error)) return fail(error);
    if (!readId(r, headerEnd, entry.name, error)) return fail(error);
    r.seek(align4(r.pos()));
    // Alignment may carry the position past the header's end; the min then makes the difference 0
    // instead of a huge unsigned number. The 16 bytes proved here (4 + 2 + 2 + 4 + 4) are what
    // allow the unchecked reads below.
    if (headerEnd - std::min(r.pos(), headerEnd) < 16) return fail(ResError::BadHeaderSize);
    entry.dataVersion = *r.u32();
    entry.memoryFlags = *r.u16();
    entry.language = *r.u16();
    entry.version = *r.u32();
    entry.characteristics = *r.u32();

    if (*dataSize > r.size() - headerEnd) return fail(ResError::DataBeyondEnd);
    entry.dataOffset = headerEnd;
    entry.dataSize = *dataSize;

    if (first) {
      // A 32-bit resource file opens with an empty entry of type and name 0.
      if (entry.dataSize != 0 || !entry.type.isOrdinal || entry.type.ordinal != 0 || !entry.name.isOrdinal ||
          entry.name.ordinal != 0) {
        return fail(ResError::NotResFile);
      }
      first = false;
    } else {
      file.entries.push_back(std::move(entry));
    }
    // The last entry may stop without its padding.
    r.seek(std::min(align4(headerEnd + *dataSize), r.size()));
  }
  return file;
}

int findResource(const std::vector<ResEntry>& entries, const ResId& type, const ResId& name, std::uint16_t language,
                 bool* typeFound) {
  constexpr std::uint16_t kNeutral = 0;
  constexpr std::uint16_t kEnglishUs = 0x0409;
  int best = -1;
  // One worse than the worst rank, so the first match is taken whatever its language. Later
  // entries must be strictly better, which keeps file order among equals.
  int bestRank = 4;
  bool anyType = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ResEntry& e = entries[i];
    if (!resIdMatches(e.type, type)) continue;
    // Set before the name is compared, so a missing name can be told from a missing type.
    anyType = true;
    if (!resIdMatches(e.name, name)) continue;
    int rank = e.language == language ? 0 : e.language == kNeutral ? 1 : e.language == kEnglishUs ? 2 : 3;
    if (rank < bestRank) {
      bestRank = rank;
      best = static_cast<int>(i);
      if (rank == 0) break;
    }
  }
  if (typeFound) *typeFound = anyType;
  return best;
}

}  // namespace dlr::kernel

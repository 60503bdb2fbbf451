// The .res parser on arbitrary bytes: it must fail cleanly or give entries
// that lie inside the input, and lookups over them must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ResFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr::kernel;
  ResFile file = parseResFile(std::span<const std::uint8_t>(data, size));
  if (!file.ok()) {
    if (!file.entries.empty()) std::abort();
    return 0;
  }
  volatile unsigned sink = 0;
  for (const ResEntry& e : file.entries) {
    if (e.dataOffset > size || e.dataSize > size - e.dataOffset) std::abort();
    if (e.dataSize) sink = sink + data[e.dataOffset] + data[e.dataOffset + e.dataSize - 1];
    findResource(file.entries, e.type, e.name, e.language);
  }
  findResource(file.entries, ResId::fromOrdinal(14), ResId::fromName(u"MAIN"), 0x0409);
  return 0;
}

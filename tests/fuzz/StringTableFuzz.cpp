// String table blocks: 16 length-prefixed UTF-16 strings, then code page
// 1252 as LoadString gives them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "StringTable.h"
#include "dlr/common/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr::kernel;
  std::span<const std::uint8_t> block(data, size);
  std::size_t units = 0;
  for (unsigned id = 0; id < 16; ++id) {
    auto s = stringFromBlock(block, id);
    if (!s) continue;
    units += s->size();
    if (dlr::common::cp1252FromUtf16(*s).size() != s->size()) std::abort();
  }
  if (units * 2 > size) std::abort();
  return 0;
}

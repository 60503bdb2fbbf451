// The cache of font answers read back from the user's cache folder. The
// input is taken as it is and, so that the fuzzer gets past the checksum,
// once more sealed with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FontMatchCache.h"

namespace {

std::string sealed(std::string_view body) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : body) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  std::string out(body);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(h >> (8 * i)));
  return out;
}

void check(std::string_view bytes) {
  const auto contents = dlr::gdi::decodeFontCache(bytes);
  if (!contents) return;
  // Whatever reads back writes back to the same contents.
  const auto again = dlr::gdi::decodeFontCache(dlr::gdi::encodeFontCache(*contents));
  if (!again || *again != *contents) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(sealed(bytes));
  return 0;
}

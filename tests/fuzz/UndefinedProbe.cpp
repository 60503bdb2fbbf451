// Not a parser: a target whose input "overflow" overflows a signed integer,
// so that a test can see the fuzz build stop at undefined behaviour.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  volatile int value = INT_MAX - 1;
  if (size == 8 && std::memcmp(data, "overflow", 8) == 0) value = value + static_cast<int>(size);
  (void)value;
  return 0;
}

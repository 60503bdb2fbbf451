// Icon and cursor group directories, and the choice of an image from them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "IconResource.h"

// Feeds the same bytes to the group parser as an icon and as a cursor directory, then asks for an
// image at three square sizes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr::kernel;
  std::span<const std::uint8_t> bytes(data, size);
  for (bool cursor : {false, true}) {
    auto entries = parseIconGroup(bytes, cursor);
    if (!entries) continue;
    // Six header bytes and 14 per entry: three entries need at least 48 bytes of input.
    if (6 + entries->size() * 14 > size) std::abort();
    std::vector<ImageShape> shapes;
    for (const IconGroupEntry& e : *entries) shapes.push_back({e.width, e.height, e.bitCount});
    for (int s : {16, 32, 48}) {
      int i = chooseIconImage(shapes, s, s);
      if (shapes.empty() ? i != -1 : (i < 0 || static_cast<std::size_t>(i) >= shapes.size())) std::abort();
    }
  }
  return 0;
}

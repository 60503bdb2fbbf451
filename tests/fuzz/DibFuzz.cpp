// Device-independent bitmaps as resources hold them: RT_BITMAP (no file
// header) and the icon and cursor images with their AND masks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "IconResource.h"
#include "dlr/gdi/Dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr::kernel;
  std::span<const std::uint8_t> bytes(data, size);
  if (auto bitmap = dlr::gdi::dib::decodePacked(bytes)) {
    if (bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * bitmap->height) std::abort();
  }
  for (bool cursor : {false, true}) {
    auto img = decodeIconImage(bytes, cursor);
    if (!img) continue;
    const std::size_t n = static_cast<std::size_t>(img->width) * img->height;
    if (img->color.size() != n || img->mask.size() != n) std::abort();
    if (img->hotX < 0 || img->hotX >= img->width || img->hotY < 0 || img->hotY >= img->height) std::abort();
    // The small-icon path: scaled down and up.
    IconImage small = scaleIconImage(*img, 16, 16);
    IconImage big = scaleIconImage(*img, 48, 40);
    if (small.color.size() != 256 || big.mask.size() != 48 * 40) std::abort();
  }
  return 0;
}

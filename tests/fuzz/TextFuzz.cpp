// Typed and pasted text: UTF-8 from the desktop to code page 1252 and back,
// and the layout of any 1252 text by any DrawText format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "DrawText.h"
#include "dlr/common/Cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr::gdi;
  if (size < 8) return 0;
  UINT format = 0;
  std::memcpy(&format, data, sizeof format);
  int width = static_cast<int>(data[4]) * 4;
  int height = static_cast<int>(data[5]) * 2;
  std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

  // Every byte of the conversion's result is a 1252 byte that maps back.
  std::string bytes = dlr::common::utf8ToCp1252(text, std::nullopt);
  std::string utf8 = dlr::common::cp1252ToUtf8(bytes);
  if (dlr::common::utf8ToCp1252(utf8, std::nullopt) != bytes) std::abort();

  TextMeasure measure;
  measure.width = [](std::string_view run) { return static_cast<int>(run.size()) * 7; };
  measure.height = 15;
  measure.aveCharWidth = 7;
  RECT rect{3, 5, 3 + width, 5 + height};
  TextLayout layout = layoutDrawText(bytes, rect, format, measure);
  for (const TextLine& line : layout.lines) {
    for (const UnderlineSpan& span : line.underlines) {
      if (span.right < span.left) std::abort();
    }
  }
  return 0;
}

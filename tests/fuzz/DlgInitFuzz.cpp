// A dialog's initial control data (RT_DLGINIT): records of control ID,
// message, length and data, ended by a zero ID.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "DlgInit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto records = dlr::afx::parseDlgInit(std::span<const std::uint8_t>(data, size));
  if (!records) return 0;
  // Every record took its header and at least its text from the data.
  std::size_t used = 0;
  for (const dlr::afx::DlgInitRecord& record : *records) {
    if (record.controlId == 0) std::abort();
    used += 8 + record.text.size();
    dlr::afx::dlgInitMessage(record.message);
  }
  if (used > size) std::abort();
  return 0;
}

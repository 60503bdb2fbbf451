// A dialog's initial control data (the RT_DLGINIT resource): records of a
// 16-bit control ID, a 16-bit message, a 32-bit length and that many bytes
// of data, ended by a 16-bit zero control ID.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <windows.h>

namespace dlr::afx {

struct DlgInitRecord {
  WORD controlId = 0;
  UINT message = 0;  // as stored: 0x0403 and 0x0401 stand for CB_ and LB_ADDSTRING
  std::string text;  // the data up to its first NUL
  bool operator==(const DlgInitRecord&) const = default;
};

// The records in order. The data may end after a whole record instead of
// the zero ID. A record that runs past the end: nullopt.
std::optional<std::vector<DlgInitRecord>> parseDlgInit(std::span<const std::uint8_t> data);

// The size of data known to hold a terminated record list (the program's
// own initial data, which has no size of its own).
std::size_t dlgInitSize(const void* data);

// The list message a record stands for: CB_ADDSTRING or LB_ADDSTRING, or 0
// for any other code, which is skipped.
UINT dlgInitMessage(UINT stored);

}  // namespace dlr::afx

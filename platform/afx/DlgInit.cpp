/*
 * Decodes a dialog's initial data for CDialog, which parses the bytes into records and then maps
 * their stored codes to list messages. Data without a known size is measured first.
 */
#include "DlgInit.h"

#include <cstring>

namespace dlr::afx {

namespace {

// The codes of the resource format, from the 16-bit system.
constexpr UINT kStoredListAddString = 0x0401;
constexpr UINT kStoredComboAddString = 0x0403;

constexpr std::size_t kHeaderSize = 2 + 2 + 4;

// Copied bytewise because a text of odd length leaves the next record unaligned.
WORD readWord(const std::uint8_t* p) {
  WORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

DWORD readDword(const std::uint8_t* p) {
  DWORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

std::optional<std::vector<DlgInitRecord>> parseDlgInit(std::span<const std::uint8_t> data) {
  std::vector<DlgInitRecord> records;
  std::size_t pos = 0;
  while (pos < data.size()) {
    if (data.size() - pos < 2) return std::nullopt;
    WORD controlId = readWord(data.data() + pos);
    if (controlId == 0) break;
    if (data.size() - pos < kHeaderSize) return std::nullopt;
    WORD message = readWord(data.data() + pos + 2);
    DWORD length = readDword(data.data() + pos + 4);
    pos += kHeaderSize;
    // Comparing with the bytes left, rather than adding to pos, keeps a huge length from
    // overflowing.
    if (length > data.size() - pos) return std::nullopt;
    DlgInitRecord record;
    record.controlId = controlId;
    record.message = message;
    const char* text = reinterpret_cast<const char*>(data.data() + pos);
    // A text without a NUL takes the whole length and no more.
    record.text.assign(text, strnlen(text, length));
    records.push_back(std::move(record));
    pos += length;
  }
  return records;
}

// Nothing bounds this walk except the zero ID. One record with 5 bytes of data gives 8 + 5, plus 2
// for the final ID: 15.
std::size_t dlgInitSize(const void* data) {
  if (data == nullptr) return 0;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  std::size_t pos = 0;
  while (readWord(p + pos) != 0) pos += kHeaderSize + readDword(p + pos + 4);
  return pos + 2;
}

UINT dlgInitMessage(UINT stored) {
  switch (stored) {
    case kStoredComboAddString:
    case CB_ADDSTRING:
      return CB_ADDSTRING;
    case kStoredListAddString:
    case LB_ADDSTRING:
      return LB_ADDSTRING;
    default:
      return 0;
  }
}

}  // namespace dlr::afx

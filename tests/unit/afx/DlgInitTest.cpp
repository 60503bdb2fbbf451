/*
 * Checks the parser of dialog init data against byte lists built by hand. The helpers nest:
 * withNul makes a text, record puts an 8-byte header before it, and list joins records and adds
 * the zero ID. Good input gives an optional holding records, possibly none, while broken input
 * gives an empty optional, so the tests keep these two outcomes apart.
 */
#include "DlgInit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dlr::afx::DlgInitRecord;
using dlr::afx::parseDlgInit;

// The ID lies at offset 0, the message at 2, the data length at 4 and the data from 8 on. The
// copies use the host's byte order, so the bytes fit the format on a little-endian machine only.
std::vector<std::uint8_t> record(WORD id, WORD message, const std::string& data) {
  std::vector<std::uint8_t> bytes(8 + data.size());
  DWORD length = static_cast<DWORD>(data.size());
  std::memcpy(bytes.data(), &id, 2);
  std::memcpy(bytes.data() + 2, &message, 2);
  std::memcpy(bytes.data() + 4, &length, 4);
  std::copy(data.begin(), data.end(), bytes.begin() + 8);
  return bytes;
}

std::vector<std::uint8_t> list(std::initializer_list<std::vector<std::uint8_t>> records, bool terminated = true) {
  std::vector<std::uint8_t> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

std::string withNul(const char* text) { return std::string(text, std::strlen(text) + 1); }

TEST(DlgInit, ReadsTheComboListOfTheMainDialog) {
  std::vector<std::uint8_t> bytes;
  const char* items[] = {"45", "90", "135", "180", "225", "270", "315", "360"};
  for (const char* item : items) {
    auto r = record(1005, 0x0403, withNul(item));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  bytes.insert(bytes.end(), {0, 0});
  // With their NULs two texts take 3 bytes and six take 4: 2 * 11 + 6 * 12 = 94, plus 2 for the
  // zero ID.
  ASSERT_EQ(bytes.size(), 96u);

  auto records = parseDlgInit(bytes);
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ((*records)[i], (DlgInitRecord{1005, 0x0403, items[i]}));
  }
  // dlgInitSize is given no length, so it has to find the end by the zero ID, whose two bytes
  // count too.
  EXPECT_EQ(dlr::afx::dlgInitSize(bytes.data()), bytes.size());
}

TEST(DlgInit, EndsAtTheZeroIdOrAtTheEndOfData) {
  EXPECT_EQ(parseDlgInit({})->size(), 0u);
  EXPECT_EQ(parseDlgInit(list({}))->size(), 0u);
  // Nothing after the zero ID is read.
  auto bytes = list({record(1, 0x0401, withNul("a"))});
  auto after = record(2, 0x0401, withNul("b"));
  bytes.insert(bytes.end(), after.begin(), after.end());
  EXPECT_EQ(parseDlgInit(bytes)->size(), 1u);
  // Whole records without the zero ID.
  EXPECT_EQ(parseDlgInit(list({record(1, 0x0401, withNul("a")), record(2, 0x0403, "")}, false))->size(), 2u);
}

TEST(DlgInit, TextEndsAtItsNulOrItsLength) {
  auto records = parseDlgInit(list({record(7, 0x0403, "abc"), record(8, 0x0403, std::string("ab\0cd", 5))}));
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ((*records)[0].text, "abc");
  EXPECT_EQ((*records)[1].text, "ab");
}

// The cuts fall inside different parts: 5 bytes end within the length field, 10 bytes end one
// short of the 3 data bytes. With the length 0xFFFFFFFF, a 32-bit sum with the 8-byte header would
// wrap to 7 and seem to fit.
TEST(DlgInit, BrokenDataIsRefused) {
  auto good = list({record(1005, 0x0403, withNul("45"))});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"one byte", {0x01}},
      {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 5)},
      {"data cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
      {"length past the end", list({record(1, 0x0403, "x")}, false)},
      {"huge length", {0x01, 0x00, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}},
  };
  // Stretch the stored length of one case past its data.
  cases[3].bytes[4] = 50;
  for (const Case& c : cases) EXPECT_FALSE(parseDlgInit(c.bytes).has_value()) << c.name;
}

// The Win32 constants are accepted as they are beside the stored codes; 0 is the answer for a code
// that is neither.
TEST(DlgInit, StoredCodesStandForListMessages) {
  struct Case {
    UINT stored;
    UINT message;
  } cases[] = {
      {0x0403, CB_ADDSTRING},
      {0x0401, LB_ADDSTRING},
      {CB_ADDSTRING, CB_ADDSTRING},
      {LB_ADDSTRING, LB_ADDSTRING},
      {0x1234, 0},
      {0, 0},
      {WM_SETTEXT, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dlr::afx::dlgInitMessage(c.stored), c.message) << c.stored;
}

}  // namespace

/*
 * Checks the reader of compiled resource files and the rules that pick one resource out of its
 * entries. Small helpers build files byte by byte: entry lays out one header with its data, marker
 * makes the empty entry a file must begin with, and join strings them together. The tests damage
 * known bytes of a good entry, or cut a real file at every length, and expect either entries or an
 * error with none. The last two tests parse no file: they turn name arguments into ids and choose
 * among languages.
 */
#include "ResFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "KernelFixture.h"

namespace dlr::kernel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as the file format stores its numbers: 0x0409 becomes 09 04. Bits above the
// sixteenth are dropped.
void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void pad4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

// A type or name field: an ordinal, or a string with its NUL.
Bytes ordinal(unsigned id) {
  Bytes b;
  // A first word of 0xFFFF marks an ordinal; otherwise the field is read as a string.
  put16(b, 0xFFFF);
  put16(b, id);
  return b;
}
Bytes text(std::u16string s) {
  Bytes b;
  for (char16_t c : s) put16(b, c);
  put16(b, 0);
  return b;
}

// One well-formed entry.
Bytes entry(const Bytes& type, const Bytes& name, const Bytes& data, std::uint16_t language = 0) {
  Bytes ids = type;
  ids.insert(ids.end(), name.begin(), name.end());
  // Type and name are packed without a gap and padded together. The two size fields before them
  // take 8 bytes, so aligning ids alone also aligns it within the entry.
  pad4(ids);
  Bytes b;
  // Sizes come first: the data without its padding, then the whole header. With two ordinals that
  // is 8 + 8 + 16 = 32 bytes, the two size fields themselves included.
  put32(b, static_cast<std::uint32_t>(data.size()));
  put32(b, static_cast<std::uint32_t>(8 + ids.size() + 16));
  b.insert(b.end(), ids.begin(), ids.end());
  put32(b, 0);       // data version
  put16(b, 0x1030);  // memory flags
  put16(b, language);
  put32(b, 0);  // version
  put32(b, 0);  // characteristics
  b.insert(b.end(), data.begin(), data.end());
  // Keeps the next entry on a multiple of 4 when entries are joined.
  pad4(b);
  return b;
}

Bytes marker() { return entry(ordinal(0), ordinal(0), {}); }

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

TEST(ResFile, ReadsWhatTheResourceCompilerWrites) {
  // Copied into a buffer of its exact size, so that a read past the end is
  // seen by the address sanitizer.
  const Bytes bytes = test::readFileBytes(DLR_TEST_RES_FILE);
  ASSERT_FALSE(bytes.empty());
  ResFile file = parseResFile(bytes);
  ASSERT_TRUE(file.ok()) << static_cast<int>(file.error);

  struct Expected {
    ResId type;
    ResId name;
    std::uint16_t language;
    std::string data;  // empty: not checked
  };
  const Expected expected[] = {
      {ResId::fromOrdinal(10), ResId::fromOrdinal(200), 0x0804, "zh-CN"},
      {ResId::fromOrdinal(10), ResId::fromOrdinal(201), 0x0409, "en-US"},
      {ResId::fromOrdinal(10), ResId::fromOrdinal(201), 0x0000, "neutral"},
      {ResId::fromOrdinal(10), ResId::fromName(u"MYDATA"), 0x0000, "named"},
      {ResId::fromName(u"CUSTOM"), ResId::fromOrdinal(300), 0x0000, "custom"},
      {ResId::fromOrdinal(14), ResId::fromOrdinal(10), 0x0000, ""},
      {ResId::fromOrdinal(12), ResId::fromOrdinal(20), 0x0000, ""},
      {ResId::fromOrdinal(2), ResId::fromOrdinal(31), 0x0000, ""},
      {ResId::fromOrdinal(6), ResId::fromOrdinal(1), 0x0409, ""},
      {ResId::fromOrdinal(6), ResId::fromOrdinal(7), 0x0804, ""},
  };
  for (const Expected& e : expected) {
    auto it = std::find_if(file.entries.begin(), file.entries.end(), [&](const ResEntry& r) {
      return r.type == e.type && r.name == e.name && r.language == e.language;
    });
    ASSERT_NE(it, file.entries.end()) << "name " << e.name.ordinal << " language " << e.language;
    if (!e.data.empty()) {
      // dataOffset counts from the start of the file, not of the entry.
      EXPECT_EQ(std::string(bytes.begin() + it->dataOffset, bytes.begin() + it->dataOffset + it->dataSize), e.data);
    }
  }
  for (const ResEntry& r : file.entries) {
    EXPECT_EQ(r.dataOffset % 4, 0u) << "data is aligned for the structures read from it";
    EXPECT_LE(r.dataOffset + r.dataSize, bytes.size());
  }
}

TEST(ResFile, EveryCutOfAValidFileFailsOrEndsOnAnEntry) {
  const Bytes bytes = test::readFileBytes(DLR_TEST_RES_FILE);
  ResFile whole = parseResFile(bytes);
  ASSERT_TRUE(whole.ok());
  // Where each entry ends, with all, some or none of its padding.
  std::set<std::size_t> ends;
  for (const ResEntry& e : whole.entries) {
    // For data that ends at 101 this adds 101 to 104, since padding missing after the last entry
    // is tolerated. For data that ends at 104 it adds only 104.
    for (std::size_t n = e.dataOffset + e.dataSize; n <= ((e.dataOffset + e.dataSize + 3) & ~std::size_t{3}); ++n) {
      ends.insert(n);
    }
  }
  ends.insert(32);  // just the marker
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Bytes cut(bytes.begin(), bytes.begin() + n);
    ResFile file = parseResFile(cut);
    EXPECT_EQ(file.ok(), ends.count(n) == 1) << "cut at " << n;
    if (!file.ok()) {
      EXPECT_TRUE(file.entries.empty());
    }
  }
}

TEST(ResFile, MalformedInputGivesItsError) {
  const Bytes good = entry(ordinal(10), ordinal(5), {'a', 'b', 'c'});

  Bytes oddHeader = good;
  // Byte 4 is the low byte of the header size, which is 32 in good.
  oddHeader[4] = 30;  // header size not a multiple of 4
  Bytes tinyHeader = good;
  // A multiple of 4, but less than the 8 + 16 bytes that the size fields and fixed fields take
  // without any names.
  tinyHeader[4] = 16;
  Bytes hugeHeader = good;
  hugeHeader[4] = 0xF0;
  Bytes hugeData = good;
  // With 0xFFFFFFFF, adding the offset or rounding up to 4 would wrap in 32 bits and make the size
  // look small.
  hugeData[0] = 0xFF, hugeData[1] = 0xFF, hugeData[2] = 0xFF, hugeData[3] = 0xFF;
  Bytes dataPastEnd = good;
  dataPastEnd[0] = 5;  // 3 bytes of data and 1 of padding follow
  // A type string whose NUL would lie past the header.
  Bytes unterminated = entry(text(u"ABCDEFGHIJKLMNOPQRST"), ordinal(5), {});
  // The header now ends 24 bytes into the type, after 12 of its 20 letters, so the NUL may be
  // looked for only up to there.
  unterminated[4] = 32;
  // Names that end where the header ends, leaving no room for the fixed
  // fields.
  Bytes crowded = entry(text(u"AB"), text(u"CDEFGHIJKL"), {});
  // 8 bytes of sizes, 6 for the first name and 22 for the second, each with its NUL. The sum, 36,
  // is a multiple of 4 and both names end properly, but the 16 fixed bytes no longer fit.
  crowded[4] = 8 + 6 + 22;
  Bytes notMarker = entry(ordinal(0), ordinal(0), {'x'});
  Bytes markerWithType = entry(ordinal(2), ordinal(0), {});

  struct Case {
    const char* what;
    Bytes bytes;
    ResError error;
  };
  const Case cases[] = {
      {"nothing", {}, ResError::Empty},
      {"four bytes", {0, 0, 0, 0}, ResError::NotResFile},
      {"16-bit resource file", {0xFF, 0x0A, 0x00, 0xFF, 0x05, 0x00, 0x30, 0x10, 0, 0, 0, 0}, ResError::BadHeaderSize},
      {"marker with data", notMarker, ResError::NotResFile},
      {"marker with a type", markerWithType, ResError::NotResFile},
      {"entry header cut", join({marker(), Bytes{3, 0, 0, 0, 0x20, 0}}), ResError::TruncatedHeader},
      {"three stray bytes", join({marker(), good, Bytes{0, 0, 0}}), ResError::TruncatedHeader},
      {"odd header size", join({marker(), oddHeader}), ResError::BadHeaderSize},
      {"header too small", join({marker(), tinyHeader}), ResError::BadHeaderSize},
      {"header past the end", join({marker(), hugeHeader}), ResError::TruncatedHeader},
      {"unterminated type name", join({marker(), unterminated}), ResError::UnterminatedName},
      {"names fill the header", join({marker(), crowded}), ResError::BadHeaderSize},
      {"data size 4 GiB", join({marker(), hugeData}), ResError::DataBeyondEnd},
      {"data past the end", join({marker(), dataPastEnd}), ResError::DataBeyondEnd},
  };
  for (const Case& c : cases) {
    ResFile file = parseResFile(c.bytes);
    EXPECT_EQ(file.error, c.error) << c.what;
    // An error gives back no entries at all, even in "three stray bytes", where a good entry comes
    // before the damage.
    EXPECT_TRUE(file.entries.empty()) << c.what;
  }

  // The same helpers without damage give a file that parses, so the errors above come from the
  // changed bytes.
  ResFile ok = parseResFile(join({marker(), good, entry(text(u"T"), text(u"NAME"), {1, 2, 3, 4, 5})}));
  ASSERT_TRUE(ok.ok());
  ASSERT_EQ(ok.entries.size(), 2u);
  EXPECT_EQ(ok.entries[1].type, ResId::fromName(u"T"));
  EXPECT_EQ(ok.entries[1].name, ResId::fromName(u"NAME"));
  // The size as written, not rounded up to the padded 8.
  EXPECT_EQ(ok.entries[1].dataSize, 5u);
}

TEST(ResFile, ArgumentsNameOrdinalsAndStrings) {
  struct Case {
    const char* arg;
    ResId id;
  };
  const Case cases[] = {
      {MAKEINTRESOURCEA(5), ResId::fromOrdinal(5)},
      {MAKEINTRESOURCEA(65535), ResId::fromOrdinal(65535)},
      {"#123", ResId::fromOrdinal(123)},
      {"#0", ResId::fromOrdinal(0)},
      {"#65536", ResId::fromName(u"#65536")},  // past 16 bits: a name
      {"#12a", ResId::fromName(u"#12a")},
      {"#", ResId::fromName(u"#")},
      {"MyData", ResId::fromName(u"MyData")},
      {"caf\xe9", ResId::fromName(u"caf\u00e9")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resIdFromArgument(c.arg), c.id) << (IS_INTRESOURCE(c.arg) ? "(ordinal)" : c.arg);
  }
  EXPECT_TRUE(resIdMatches(ResId::fromName(u"MYDATA"), ResId::fromName(u"myData")));
  // Case is ignored beyond ASCII too: U+00C9 matches U+00E9.
  EXPECT_TRUE(resIdMatches(ResId::fromName(u"CAF\u00c9"), ResId::fromName(u"caf\u00e9")));
  EXPECT_FALSE(resIdMatches(ResId::fromName(u"MYDATA"), ResId::fromName(u"MYDAT")));
  EXPECT_FALSE(resIdMatches(ResId::fromName(u"5"), ResId::fromOrdinal(5)));
}

TEST(ResFile, LanguageChoice) {
  // Builds entries alike in type and name, so that language alone decides the result.
  auto withLanguages = [](std::initializer_list<std::uint16_t> languages) {
    std::vector<ResEntry> entries;
    for (std::uint16_t l : languages) {
      ResEntry e;
      e.type = ResId::fromOrdinal(10);
      e.name = ResId::fromOrdinal(1);
      e.language = l;
      entries.push_back(e);
    }
    return entries;
  };
  struct Case {
    std::vector<ResEntry> entries;
    std::uint16_t asked;
    // Index into entries. With {0x0804, 0x0409} and 0 asked there is no neutral entry, so English
    // (US) at index 1 wins over the first.
    int expected;
  };
  const Case cases[] = {
      {withLanguages({0x0804}), 0, 0},  // the only one, whatever its language
      {withLanguages({0x0804}), 0x0409, 0},
      {withLanguages({0x0409, 0x0000}), 0, 1},       // neutral asked and present
      {withLanguages({0x0409, 0x0000}), 0x0407, 1},  // then neutral
      {withLanguages({0x0409, 0x0000}), 0x0409, 0},  // the one asked
      {withLanguages({0x0804, 0x0409}), 0, 1},       // English (US) before any other
      {withLanguages({0x0804, 0x0409}), 0x0804, 0},
      {withLanguages({0x0407, 0x0804}), 0x0409, 0},  // any: the first in the file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findResource(c.entries, ResId::fromOrdinal(10), ResId::fromOrdinal(1), c.asked), c.expected)
        << "asked " << c.asked;
  }
  // Starts true so that the call must clear it; the second lookup then starts from false and must
  // set it again.
  bool typeFound = true;
  EXPECT_EQ(findResource(withLanguages({0}), ResId::fromOrdinal(11), ResId::fromOrdinal(1), 0, &typeFound), -1);
  EXPECT_FALSE(typeFound);
  EXPECT_EQ(findResource(withLanguages({0}), ResId::fromOrdinal(10), ResId::fromOrdinal(2), 0, &typeFound), -1);
  EXPECT_TRUE(typeFound);
}

}  // namespace
}  // namespace dlr::kernel

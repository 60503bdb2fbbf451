// The program's resources as they are linked into it: the inventory with its
// languages, the icon directory, the About picture's header, the string
// table, the combo box's initial list and the version record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win32/kernel.h>
#include <win32/user.h>
#include "EmbeddedResources.h"
#include "ResFile.h"
#include "resource.h"
#include "support/HeadlessTest.h"

namespace {

using dlr::kernel::ResEntry;

// Reads two bytes, low byte first: 34 12 gives 0x1234. There is no bounds check, so the caller
// must know that at + 1 still lies in the span.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Joins two words, the low one first. The high word is widened before the shift because a 16-bit
// value would be promoted to a signed int, and shifting that by 16 could reach the sign bit.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries hold offsets, not data, so they mean something only together with the very bytes
    // they were parsed from.
    bytes_ = dlr_embedded_resources();
    const auto file = dlr::kernel::parseResFile(bytes_);
    ASSERT_TRUE(file.ok());
    entries_ = file.entries;
  }
  // Entries with ordinal type and name, keyed (type, name).
  std::map<std::pair<int, int>, ResEntry> byId() const {
    std::map<std::pair<int, int>, ResEntry> out;
    // Language is not part of the key: of two entries that differ only in language, the later one
    // stays.
    for (const ResEntry& e : entries_) {
      // EXPECT, not ASSERT, since a fatal assertion cannot be used in a function that returns a
      // value.
      EXPECT_TRUE(e.type.isOrdinal && e.name.isOrdinal) << "every resource is named by number";
      out[{e.type.ordinal, e.name.ordinal}] = e;
    }
    return out;
  }
  std::span<const std::uint8_t> data(const ResEntry& e) const { return bytes_.subspan(e.dataOffset, e.dataSize); }
  // Builds the map anew on each call. The result still outlives that map, because the span points
  // into bytes_ and only the offset and size come from the entry.
  std::optional<std::span<const std::uint8_t>> find(int type, int id) const {
    const auto all = byId();
    const auto it = all.find({type, id});
    if (it == all.end()) return std::nullopt;
    return data(it->second);
  }

  std::span<const std::uint8_t> bytes_;
  std::vector<ResEntry> entries_;
};

TEST_F(ProgramResources, HoldExactlyTheInventoryInItsLanguages) {
  constexpr std::uint16_t kChinese = 2052;
  constexpr std::uint16_t kEnglishUs = 1033;
  struct Item {
    int type;
    int id;
    std::uint16_t language;
  };
  // The types are the Win32 resource type numbers: 14 icon group, 3 icon, 2 bitmap, 6 string
  // block, 5 dialog, 16 version. Type 240 carries a dialog's initial control data and shares the
  // number of its dialog.
  const Item inventory[] = {
      {14, IDR_MAINICON, kChinese},
      {3, 1, kChinese},
      {3, 2, kChinese},
      {2, IDB_ABOUT_PICTURE, kEnglishUs},
      {6, 7, kEnglishUs},
      {5, IDD_ABOUT, kEnglishUs},
      {5, IDD_MAIN, kEnglishUs},
      {240, IDD_MAIN, kEnglishUs},
      {16, 1, kEnglishUs},
  };
  const auto all = byId();
  // The count and the lookups below work together: the lookups show that nothing is absent, the
  // count that nothing is there besides.
  EXPECT_EQ(all.size(), std::size(inventory)) << "no menu, accelerator, cursor or manifest either";
  for (const Item& item : inventory) {
    const auto it = all.find({item.type, item.id});
    ASSERT_NE(it, all.end()) << "type " << item.type << " id " << item.id;
    EXPECT_EQ(it->second.language, item.language) << "type " << item.type << " id " << item.id;
  }
}

TEST_F(ProgramResources, IconDirectoryNamesTwoSixteenColourImages) {
  const auto group = find(14, IDR_MAINICON);
  ASSERT_TRUE(group);
  // A header of three words, then 14 bytes for each image: 34 bytes in all.
  ASSERT_EQ(group->size(), 6u + 2 * 14);
  EXPECT_EQ(u16(*group, 0), 0);
  EXPECT_EQ(u16(*group, 2), 1);
  EXPECT_EQ(u16(*group, 4), 2);
  struct Image {
    int size;
    std::uint32_t bytes;
    int id;
  };
  // The sizes add up as header, palette, colour rows and mask rows: 40 + 64 + 512 + 128 = 744 for
  // 32 pixels, and 40 + 64 + 128 + 64 = 296 for 16. Mask rows are padded to four bytes, so the
  // small mask takes 64 bytes rather than 32.
  const Image images[] = {{32, 744, 1}, {16, 296, 2}};
  for (int i = 0; i < 2; ++i) {
    const std::size_t at = 6 + 14 * i;
    const Image& want = images[i];
    EXPECT_EQ((*group)[at], want.size);
    EXPECT_EQ((*group)[at + 1], want.size);
    EXPECT_EQ((*group)[at + 2], 16) << "colour count";
    EXPECT_EQ((*group)[at + 3], 0);
    EXPECT_EQ(u16(*group, at + 4), 1) << "planes";
    EXPECT_EQ(u16(*group, at + 6), 4) << "bits per pixel";
    EXPECT_EQ(u32(*group, at + 8), want.bytes);
    // In a resource the entry ends with the number of a type 3 resource, which is how the group
    // leads to its images.
    EXPECT_EQ(u16(*group, at + 12), want.id);
    const auto image = find(3, want.id);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), want.bytes);
    EXPECT_EQ(u32(*image, 0), 40u);
    EXPECT_EQ(static_cast<int>(u32(*image, 8)), 2 * want.size) << "height doubled for the mask";
    EXPECT_EQ(u16(*image, 14), 4);
    // The standard palette: light grey at 7, dark grey at 8, white at 15.
    EXPECT_EQ(u32(*image, 40 + 7 * 4), 0x00C0C0C0u);
    EXPECT_EQ(u32(*image, 40 + 8 * 4), 0x00808080u);
    EXPECT_EQ(u32(*image, 40 + 15 * 4), 0x00FFFFFFu);
  }
}

TEST_F(ProgramResources, AboutPictureIsAn8BitBitmapWith255Colours) {
  const auto bmp = find(2, IDB_ABOUT_PICTURE);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->size(), 12484u);
  struct Field {
    std::size_t at;
    int width;
    std::uint32_t value;
    const char* name;
  };
  const Field fields[] = {
      {0, 4, 40, "header size"},
      {4, 4, 166, "width"},
      {8, 4, 68, "height"},
      {12, 2, 1, "planes"},
      {14, 2, 8, "bits per pixel"},
      {16, 4, 0, "compression"},
      {20, 4, 0, "image size"},
      {24, 4, 2834, "x pixels/metre"},
      {28, 4, 2834, "y pixels/metre"},
      {32, 4, 255, "colours used"},
      {36, 4, 255, "colours important"},
  };
  for (const Field& f : fields) {
    // The width matters for neighbouring words: four bytes read at 12 would give planes and bits
    // per pixel together, 0x00080001.
    EXPECT_EQ(f.width == 2 ? u16(*bmp, f.at) : u32(*bmp, f.at), f.value) << f.name;
  }
  // Header, 255 palette entries of four bytes, and 68 rows of 166 pixels padded to 168: 40 + 1020
  // + 11424 = 12484. A bitmap resource has no file header in front.
  EXPECT_EQ(40u + 255 * 4 + 68 * 168, bmp->size());
}

TEST_F(ProgramResources, StringBlockSevenHoldsOnlyTheAboutItem) {
  const auto block = find(6, 7);
  ASSERT_TRUE(block);
  std::size_t at = 0;
  // A block holds sixteen strings, and block n starts at (n - 1) * 16, so block 7 covers 96 to
  // 111. An unused number still takes a zero length word, which is why the walk visits all
  // sixteen.
  for (int id = 96; id < 112; ++id) {
    ASSERT_LE(at + 2, block->size());
    const std::uint16_t length = u16(*block, at);
    at += 2;
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(u16(*block, at + 2 * i));
    at += 2u * length;
    EXPECT_EQ(text, id == IDS_ABOUT_ITEM ? "&About Dialora..." : "") << "string " << id;
  }
}

TEST_F(ProgramResources, InitialComboListIsEightAddStringRecords) {
  const auto list = find(240, IDD_MAIN);
  ASSERT_TRUE(list);
  // Eight records of 8 bytes plus text with NUL (two of 3 bytes, six of 4) and the closing zero
  // word: 64 + 30 + 2 = 96.
  EXPECT_EQ(list->size(), 96u);
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at + 2 <= list->size() && u16(*list, at) != 0) {
    EXPECT_EQ(u16(*list, at), IDC_COMBO_VALUE);
    // WM_USER + 3, the 16-bit number of CB_ADDSTRING, which dialog data of this type keeps using.
    EXPECT_EQ(u16(*list, at + 2), 0x0403);
    const std::uint32_t length = u32(*list, at + 4);
    const auto text = list->subspan(at + 8, length);
    EXPECT_EQ(text.back(), 0) << "text with its NUL";
    items.emplace_back(reinterpret_cast<const char*>(text.data()));
    // Records follow each other without padding: "45" takes 8 + 3 = 11 bytes, so the next one
    // starts at an odd offset.
    at += 8 + length;
  }
  EXPECT_EQ(at + 2, list->size()) << "ends with a zero control ID";
  EXPECT_EQ(items, (std::vector<std::string>{"45", "90", "135", "180", "225", "270", "315", "360"}));
}

// One node of a version record: key, value bytes and children.
struct VersionNode {
  std::u16string key;
  // A view into the resource bytes, not a copy.
  std::span<const std::uint8_t> value;
  std::uint16_t type = 0;
  std::vector<VersionNode> children;
};

// Reads a node and, by recursion, all below it; a malformed node at any depth makes the whole
// result empty. Padding is counted from the start of b, which holds for children too because each
// starts at a multiple of four within its parent.
std::optional<VersionNode> parseVersionNode(std::span<const std::uint8_t> b) {
  if (b.size() < 6) return std::nullopt;
  const std::uint16_t length = u16(b, 0);
  // The lower limit also keeps the child loop moving, since every accepted child is at least six
  // bytes long.
  if (length < 6 || length > b.size()) return std::nullopt;
  // Cut to the node's own length, or its following siblings would be read as its children.
  b = b.first(length);
  VersionNode node;
  const std::uint16_t valueLength = u16(b, 2);
  node.type = u16(b, 4);
  std::size_t at = 6;
  while (at + 2 <= b.size() && u16(b, at) != 0) {
    node.key += static_cast<char16_t>(u16(b, at));
    at += 2;
  }
  // Steps over the key's NUL and rounds up to four. For the 15 letters of VS_VERSION_INFO, at is
  // 36 here and becomes 40.
  at = (at + 2 + 3) & ~std::size_t{3};
  // Text values count characters, binary ones bytes.
  const std::size_t valueBytes = node.type == 1 ? 2u * valueLength : valueLength;
  if (at + valueBytes > b.size()) return std::nullopt;
  node.value = b.subspan(at, valueBytes);
  at = (at + valueBytes + 3) & ~std::size_t{3};
  while (at < b.size()) {
    auto child = parseVersionNode(b.subspan(at));
    if (!child) return std::nullopt;
    // The node does not keep its length, so it is read again from the child's first word. Rounding
    // after the last child may carry at past the end, which just ends the loop.
    const std::size_t childLength = u16(b, at);
    node.children.push_back(std::move(*child));
    at = (at + childLength + 3) & ~std::size_t{3};
  }
  return node;
}

// Stops at the first NUL or at the end of the bytes, so a value with or without a terminator reads
// alike. Only the low byte of each character is kept, which is enough for ASCII.
std::string narrow(std::span<const std::uint8_t> utf16) {
  std::string out;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const std::uint16_t c = u16(utf16, i);
    if (c == 0) break;
    out += static_cast<char>(c);
  }
  return out;
}

TEST_F(ProgramResources, VersionRecordIsVersion1001InEnglish) {
  const auto raw = find(16, 1);
  ASSERT_TRUE(raw);
  const auto root = parseVersionNode(*raw);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->key, u"VS_VERSION_INFO");
  ASSERT_EQ(root->value.size(), 52u);
  // The fixed file info as 13 double words. Each version is a pair, high half first: 0x00010000
  // and 0x00000001 make 1.0.0.1.
  const std::uint32_t fixed[] = {0xFEEF04BD, 0x00010000, 0x00010000, 0x00000001, 0x00010000, 0x00000001, 0x3F,
                                 0,          0x4,        0x1,        0,          0,          0};
  for (std::size_t i = 0; i < std::size(fixed); ++i) EXPECT_EQ(u32(root->value, 4 * i), fixed[i]) << "field " << i;

  std::map<std::string, std::string> strings;
  std::vector<std::uint32_t> translation;
  for (const VersionNode& block : root->children) {
    if (block.key == u"StringFileInfo") {
      ASSERT_EQ(block.children.size(), 1u);
      // Language 0409, US English, and code page 04B0, which is 1200, Unicode.
      EXPECT_EQ(block.children[0].key, u"040904B0");
      // Kept beside the map because the map sorts its keys and folds duplicates; the vector shows
      // the stored order and any repeat.
      std::vector<std::string> order;
      for (const VersionNode& v : block.children[0].children) {
        std::string key;
        for (char16_t c : v.key) key += static_cast<char>(c);
        order.push_back(key);
        strings[key] = narrow(v.value);
      }
      EXPECT_EQ(order,
                (std::vector<std::string>{"CompanyName", "FileDescription", "FileVersion", "InternalName",
                                          "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion"}));
    } else if (block.key == u"VarFileInfo") {
      ASSERT_EQ(block.children.size(), 1u);
      EXPECT_EQ(block.children[0].key, u"Translation");
      // Each pair is language word, then code page word, so 0x0409 and 0x04B0 read as one value
      // give 0x04B00409.
      for (std::size_t i = 0; i + 4 <= block.children[0].value.size(); i += 4) {
        translation.push_back(u32(block.children[0].value, i));
      }
    }
  }
  const std::map<std::string, std::string> expected = {
      {"CompanyName", ""},
      {"FileDescription", "Dialora MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Dialora"},
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Dialora.EXE"},
      {"ProductName", "Dialora Application"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  // Compared after the loop, so a record without one of the two blocks fails here with an empty
  // result.
  EXPECT_EQ(strings, expected);
  EXPECT_EQ(translation, (std::vector<std::uint32_t>{0x04B00409}));
}

// Lookups by number find every resource whatever language is asked for.
class ResourceLookup : public dlr::test::HeadlessTest {};

TEST_F(ResourceLookup, FindsEveryResourceInAnyLanguage) {
  HMODULE module = ::GetModuleHandleA(nullptr);
  struct Item {
    LPCSTR type;
    int id;
  };
  const Item items[] = {{RT_GROUP_ICON, IDR_MAINICON}, {RT_BITMAP, IDB_ABOUT_PICTURE}, {RT_STRING, 7},
                        {RT_DIALOG, IDD_ABOUT},        {RT_DIALOG, IDD_MAIN},          {RT_VERSION, 1}};
  // None of these is a language the resources are stored in (2052 and 1033), so each lookup has to
  // fall back to what is there.
  const WORD languages[] = {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), 0x0407 /* German */, 0x040C /* French */,
                            0x0411 /* Japanese */};
  for (const Item& item : items) {
    for (WORD language : languages) {
      EXPECT_NE(::FindResourceExA(module, item.type, MAKEINTRESOURCEA(item.id), language), nullptr)
          << item.id << " in language " << language;
    }
  }
  EXPECT_NE(::LoadIconA(module, MAKEINTRESOURCEA(IDR_MAINICON)), nullptr);
  char text[64] = "";
  // The returned length leaves out the NUL.
  EXPECT_EQ(::LoadStringA(module, IDS_ABOUT_ITEM, text, sizeof text), 17);
  EXPECT_STREQ(text, "&About Dialora...");
}

}  // namespace

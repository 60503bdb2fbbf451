/*
 * Writes dialog templates byte by byte and checks what parseDialogTemplate makes of them, in the
 * extended form and the older one. Bytes appends fields in the order they are written, and
 * extendedSample uses it to build the template that the extended field, truncation and round-trip
 * tests share, so a change there reaches all three. Broken templates have to give no value at all
 * rather than a partly filled one. The round trip sends a parsed template through
 * buildDialogTemplate and parses the result again, so it relies on the parser that the earlier
 * tests check.
 */
#include <gtest/gtest.h>

#include <win32/user.h>
#include "dialogs/DialogTemplate.h"

namespace dlr::user {
namespace {

// Lays out template bytes by hand, field by field, as a resource compiler does.
struct Bytes {
  // pad4 aligns by this vector's size, so a template has to start at index 0.
  std::vector<std::uint8_t> v;
  // Low byte first: w(0x1234) appends 34 12. Each helper returns the object itself, so a chain of
  // calls reads as the field order.
  Bytes& w(WORD x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    return *this;
  }
  Bytes& d(DWORD x) { return w(static_cast<WORD>(x & 0xFFFF)).w(static_cast<WORD>(x >> 16)); }
  Bytes& b(BYTE x) {
    v.push_back(x);
    return *this;
  }
  // The cast to BYTE stops a char above 0x7F from being sign-extended: 0xE9 becomes 0x00E9, not
  // 0xFFE9.
  Bytes& s(const char* text) {
    for (const char* p = text; *p; ++p) w(static_cast<BYTE>(*p));
    return w(0);
  }
  // 0xFFFF in place of the first character says that a number follows; a single 0 word there means
  // no entry.
  Bytes& ord(WORD o) { return w(0xFFFF).w(o); }
  // Items start on a multiple of 4 bytes. The filler is not zero, so a parser that forgets the
  // alignment reads junk instead of plausible zeros.
  Bytes& pad4() {
    while (v.size() % 4) v.push_back(0xCD);  // padding content is never read
    return *this;
  }
};

NameOrOrdinal ordinal(WORD o) { return {NameOrOrdinal::Kind::Ordinal, o, {}}; }
NameOrOrdinal name(const char16_t* s) { return {NameOrOrdinal::Kind::String, 0, s}; }

// An extended template with one item of each field shape: ordinal class and
// string title, string class and ordinal title (a picture static), creation data.
Bytes extendedSample() {
  Bytes t;
  // The word 0xFFFF after the version marks the extended form. Extended style comes before style
  // here, the other way round in the older form, and DS_SETFONT is what makes the font fields
  // follow the title.
  t.w(1).w(0xFFFF).d(0x11223344).d(0x00040400).d(0x90C800C0 | DS_SETFONT).w(3);
  t.w(0).w(0).w(271).w(306);
  t.ord(7);        // menu by ordinal
  t.s("MyClass");  // window class by name
  t.s("Dialora");  // title
  t.w(10).w(700).b(1).b(1).s("MS Sans Serif");
  // Item 1: default push button, class ordinal 0x80.
  t.pad4().d(0xAABBCCDD).d(WS_EX_STATICEDGE).d(0x50010001).w(159).w(285).w(50).w(14).d(1);
  t.ord(0x80).s("OK").w(0);
  // Item 2: class by name, title by ordinal (bitmap 134), negative position.
  t.pad4().d(0).d(0).d(0x5000000E).w(static_cast<WORD>(-3)).w(7).w(95).w(178).d(0xFFFFFFFF);
  t.s("Static").ord(134).w(0);
  // Item 3: a 32-bit id and three bytes of creation data.
  t.pad4().d(5).d(0).d(0x50000000).w(1).w(2).w(3).w(4).d(0x00012345);
  // The data size does not count its own word in this form. The last byte of data is also the last
  // of the template, so each shorter prefix lacks something.
  t.ord(0x82).w(0).w(3).b(9).b(8).b(7);
  return t;
}

TEST(DialogTemplate, ExtendedFormReadsEveryField) {
  Bytes bytes = extendedSample();
  auto t = parseDialogTemplate(bytes.v);
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->extended);
  EXPECT_EQ(t->dlgVer, 1);
  EXPECT_EQ(t->signature, 0xFFFF);
  EXPECT_EQ(t->helpId, 0x11223344u);
  EXPECT_EQ(t->exStyle, 0x00040400u);
  EXPECT_EQ(t->style, 0x90C800C0u | DS_SETFONT);
  EXPECT_EQ(t->x, 0);
  EXPECT_EQ(t->y, 0);
  EXPECT_EQ(t->cx, 271);
  EXPECT_EQ(t->cy, 306);
  EXPECT_EQ(t->menu, ordinal(7));
  EXPECT_EQ(t->windowClass, name(u"MyClass"));
  EXPECT_EQ(t->title, u"Dialora");
  EXPECT_TRUE(t->hasFont);
  EXPECT_EQ(t->pointSize, 10);
  EXPECT_EQ(t->weight, 700);
  EXPECT_EQ(t->italic, 1);
  EXPECT_EQ(t->charset, 1);
  EXPECT_EQ(t->typeface, u"MS Sans Serif");
  ASSERT_EQ(t->items.size(), 3u);

  const DialogItemTemplate& ok = t->items[0];
  EXPECT_EQ(ok.helpId, 0xAABBCCDDu);
  EXPECT_EQ(ok.exStyle, static_cast<DWORD>(WS_EX_STATICEDGE));
  EXPECT_EQ(ok.style, 0x50010001u);
  EXPECT_EQ(ok.x, 159);
  EXPECT_EQ(ok.y, 285);
  EXPECT_EQ(ok.cx, 50);
  EXPECT_EQ(ok.cy, 14);
  EXPECT_EQ(ok.id, 1u);
  EXPECT_EQ(ok.windowClass, ordinal(0x80));
  EXPECT_EQ(itemClassName(ok), "Button");
  EXPECT_EQ(ok.title, name(u"OK"));
  EXPECT_TRUE(ok.creationData.empty());

  const DialogItemTemplate& picture = t->items[1];
  // Stored as 0xFFFD, so the position has to be read as signed.
  EXPECT_EQ(picture.x, -3);
  EXPECT_EQ(picture.id, 0xFFFFFFFFu);
  EXPECT_EQ(picture.windowClass, name(u"Static"));
  EXPECT_EQ(itemClassName(picture), "Static");
  EXPECT_EQ(picture.title, ordinal(134));

  const DialogItemTemplate& data = t->items[2];
  EXPECT_EQ(data.helpId, 5u);
  EXPECT_EQ(data.id, 0x00012345u);
  EXPECT_EQ(data.cx, 3);
  EXPECT_EQ(data.cy, 4);
  EXPECT_TRUE(data.title.isNone());
  EXPECT_EQ(data.creationData, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(DialogTemplate, OlderFormReadsEveryField) {
  Bytes t;
  // Style comes first, so the second word is its upper half and not 0xFFFF. This form has no help
  // ids, its font is just size and typeface, and item ids are one word.
  t.d(WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME).d(WS_EX_CONTEXTHELP).w(2);
  t.w(10).w(20).w(200).w(100);
  t.s("MENU").w(0).s("Error");
  t.w(8).s("MS Sans Serif");
  t.pad4().d(0x50010001).d(0).w(1).w(2).w(50).w(14).w(IDOK).ord(0x80).s("&Yes").w(0);
  // A nonzero size word counts itself: 4 means two bytes of data.
  t.pad4().d(0x50000000).d(WS_EX_CLIENTEDGE).w(5).w(6).w(7).w(8).w(0xFFFF).ord(0x81).w(0).w(4).b(0x42).b(0x43);
  auto p = parseDialogTemplate(t.v);
  ASSERT_TRUE(p.has_value());
  EXPECT_FALSE(p->extended);
  EXPECT_EQ(p->dlgVer, 0);
  EXPECT_EQ(p->style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME));
  EXPECT_EQ(p->exStyle, static_cast<DWORD>(WS_EX_CONTEXTHELP));
  EXPECT_EQ(p->x, 10);
  EXPECT_EQ(p->y, 20);
  EXPECT_EQ(p->cx, 200);
  EXPECT_EQ(p->cy, 100);
  EXPECT_EQ(p->menu, name(u"MENU"));
  EXPECT_TRUE(p->windowClass.isNone());
  EXPECT_EQ(p->title, u"Error");
  EXPECT_TRUE(p->hasFont);
  EXPECT_EQ(p->pointSize, 8);
  EXPECT_EQ(p->weight, 0);
  EXPECT_EQ(p->typeface, u"MS Sans Serif");
  ASSERT_EQ(p->items.size(), 2u);
  EXPECT_EQ(p->items[0].style, 0x50010001u);
  EXPECT_EQ(p->items[0].id, static_cast<DWORD>(IDOK));
  EXPECT_EQ(p->items[0].title, name(u"&Yes"));
  EXPECT_EQ(p->items[1].exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
  EXPECT_EQ(p->items[1].id, 0xFFFFu);  // 16 bits in this form
  EXPECT_EQ(itemClassName(p->items[1]), "Edit");
  EXPECT_EQ(p->items[1].creationData, (std::vector<std::uint8_t>{0x42, 0x43}));
}

TEST(DialogTemplate, NoFontFieldsWithoutSetFont) {
  // Without DS_SETFONT the title is the last header field: the item follows it.
  Bytes t;
  // The title ends at byte 34 and the item starts at 36. A parser that looked for a font here
  // would eat into the item and lose its id.
  t.w(1).w(0xFFFF).d(0).d(0).d(WS_POPUP).w(1).w(0).w(0).w(10).w(10).w(0).w(0).s("T");
  t.pad4().d(0).d(0).d(0).w(0).w(0).w(1).w(1).d(3).ord(0x82).w(0).w(0);
  auto p = parseDialogTemplate(t.v);
  ASSERT_TRUE(p.has_value());
  EXPECT_FALSE(p->hasFont);
  EXPECT_TRUE(p->typeface.empty());
  ASSERT_EQ(p->items.size(), 1u);
  EXPECT_EQ(p->items[0].id, 3u);
}

TEST(DialogTemplate, EveryTruncationFails) {
  Bytes full = extendedSample();
  ASSERT_TRUE(parseDialogTemplate(full.v).has_value());
  for (std::size_t n = 0; n < full.v.size(); ++n) {
    // The bytes after the cut are still in memory, so a parser that read past the span would find
    // good data and succeed; no crash would give it away.
    std::span<const std::uint8_t> prefix(full.v.data(), n);
    EXPECT_FALSE(parseDialogTemplate(prefix).has_value()) << "prefix of " << n << " bytes";
  }
}

TEST(DialogTemplate, MalformedDataFails) {
  auto header = [](WORD ver, WORD sig) {
    Bytes t;
    t.w(ver).w(sig).d(0).d(0).d(WS_POPUP).w(0).w(0).w(0).w(1).w(1).w(0).w(0).w(0);
    return t;
  };
  auto oneItem = [](Bytes t, void (*body)(Bytes&)) {
    // The count is at byte 16, after version, signature, help id and two styles: 2 + 2 + 4 + 4 +
    // 4. This holds for the extended form only. The low byte is enough because header leaves the
    // count at 0.
    t.v[16] = 1;  // item count
    t.pad4().d(0).d(0).d(0).w(0).w(0).w(1).w(1).d(1);
    body(t);
    return t;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"extended version 2", header(2, 0xFFFF)},
      {"extended version 0", header(0, 0xFFFF)},
      {"unknown class ordinal", oneItem(header(1, 0xFFFF), [](Bytes& t) { t.ord(0x86).w(0).w(0); })},
      {"no class at all", oneItem(header(1, 0xFFFF), [](Bytes& t) { t.w(0).w(0).w(0); })},
      {"creation data longer than the rest",
       oneItem(header(1, 0xFFFF), [](Bytes& t) { t.ord(0x80).w(0).w(100).b(1).b(2); })},
      {"unterminated title", oneItem(header(1, 0xFFFF), [](Bytes& t) { t.ord(0x80).w('A').w('B'); })},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parseDialogTemplate(c.bytes.v).has_value()) << c.what;
  }
  // The same header is fine with a valid item: the failures above are the item's.
  EXPECT_TRUE(parseDialogTemplate(oneItem(header(1, 0xFFFF), [](Bytes& t) { t.ord(0x80).w(0).w(0); }).v));

  // Older form: a size word of 1 cannot count itself.
  Bytes old;
  old.d(WS_POPUP).d(0).w(1).w(0).w(0).w(1).w(1).w(0).w(0).w(0);
  old.pad4().d(0).d(0).w(0).w(0).w(1).w(1).w(1).ord(0x80).w(0).w(1);
  EXPECT_FALSE(parseDialogTemplate(old.v).has_value());
}

TEST(DialogTemplate, WriterRoundTripsBothForms) {
  auto sample = parseDialogTemplate(extendedSample().v);
  ASSERT_TRUE(sample.has_value());
  for (bool extended : {true, false}) {
    // A fresh copy for each pass, so that fields cleared for one form do not carry over into the
    // other.
    DialogTemplate t = *sample;
    t.extended = extended;
    if (!extended) {
      // Fields the older form does not carry.
      t.dlgVer = 0;
      t.signature = 0;
      t.helpId = 0;
      t.weight = 0;
      t.italic = 0;
      t.charset = 0;
      for (auto& item : t.items) {
        item.helpId = 0;
        // Ids are 16 bits in the older form: 0x12345 comes back as 0x2345, so the expected value
        // is cut the same way.
        item.id &= 0xFFFF;
      }
    }
    std::vector<std::uint8_t> bytes = buildDialogTemplate(t);
    auto back = parseDialogTemplate(bytes);
    ASSERT_TRUE(back.has_value()) << "extended " << extended;
    EXPECT_EQ(back->extended, extended);
    EXPECT_EQ(back->style, t.style);
    EXPECT_EQ(back->helpId, t.helpId);
    EXPECT_EQ(back->menu, t.menu);
    EXPECT_EQ(back->windowClass, t.windowClass);
    EXPECT_EQ(back->title, t.title);
    EXPECT_EQ(back->weight, t.weight);
    EXPECT_EQ(back->typeface, t.typeface);
    ASSERT_EQ(back->items.size(), t.items.size());
    for (std::size_t i = 0; i < t.items.size(); ++i) {
      const auto& a = back->items[i];
      const auto& b = t.items[i];
      EXPECT_EQ(a.helpId, b.helpId);
      EXPECT_EQ(a.style, b.style);
      EXPECT_EQ(a.exStyle, b.exStyle);
      EXPECT_EQ(a.x, b.x);
      EXPECT_EQ(a.cy, b.cy);
      EXPECT_EQ(a.id, b.id);
      EXPECT_EQ(a.windowClass, b.windowClass);
      EXPECT_EQ(a.title, b.title);
      EXPECT_EQ(a.creationData, b.creationData);
    }
  }
}

TEST(DialogTemplate, NarrowTextUsesTheAnsiCodePage) {
  EXPECT_EQ(narrowText(u"OK"), "OK");
  EXPECT_EQ(narrowText(u"caf\u00e9"), "caf\xe9");
  // The literal is in two parts because a hex escape takes as many digits as follow: "\x805" would
  // be read as one character.
  EXPECT_EQ(narrowText(u"\u20ac5"),
            "\x80"
            "5");
  EXPECT_EQ(narrowText(u"\u4e2d!"), "?!");
}

}  // namespace
}  // namespace dlr::user

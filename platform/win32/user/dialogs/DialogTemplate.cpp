/*
 * Turns the bytes of a dialog template into a DialogTemplate value and back. Parsing runs a Reader
 * over the caller's bytes, header first, because the header yields the form flag and the item
 * count that the items depend on. Building sends the same fields through a Writer in the same
 * order. The two sides mirror each other, so a change to a field's order, width or alignment in
 * one must be made in the other. The helpers at the end map item classes and template text to
 * narrow strings.
 */
#include "dialogs/DialogTemplate.h"

#include <algorithm>
#include <cstring>

#include <win32/user.h>
#include "dlr/common/CodePage.h"

namespace dlr::user {

namespace {

// A bounds-checked little-endian reader; any read past the end sets the
// failure flag and yields zeros, so the parser checks once per field group.
class Reader {
 public:
  // Keeps a view, not a copy, so the bytes must outlive the reader.
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  bool failed() const { return failed_; }
  std::size_t offset() const { return pos_; }

  WORD word() {
    if (!need(2)) return 0;
    WORD v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  // The two reads are separate statements because the low word comes first in the data, and the
  // operands of one expression could be evaluated in either order.
  DWORD dword() {
    WORD lo = word();
    WORD hi = word();
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
  }
  short shortValue() { return static_cast<short>(word()); }
  BYTE byte() {
    if (!need(1)) return 0;
    return data_[pos_++];
  }

  // A zero-terminated UTF-16 string; the terminator is consumed.
  std::u16string string() {
    // Ends at the terminator or at the end of the data. The second case returns the partial text,
    // and failed() alone tells the two apart.
    std::u16string out;
    for (;;) {
      WORD c = word();
      if (failed_ || c == 0) break;
      out.push_back(static_cast<char16_t>(c));
    }
    return out;
  }

  // Peeks at the first word without consuming it: in the string case it is already the first
  // character, and string() has to read it again. The bytes FF FF 80 00 give ordinal 0x80, while
  // 00 00 gives None and moves on by two bytes.
  NameOrOrdinal nameOrOrdinal() {
    NameOrOrdinal n;
    if (!need(2)) return n;
    WORD first = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    if (first == 0x0000) {
      pos_ += 2;
    } else if (first == 0xFFFF) {
      pos_ += 2;
      n.kind = NameOrOrdinal::Kind::Ordinal;
      n.ordinal = word();
    } else {
      n.kind = NameOrOrdinal::Kind::String;
      n.text = string();
    }
    return n;
  }

  std::vector<std::uint8_t> bytes(std::size_t count) {
    if (!need(count)) return {};
    std::vector<std::uint8_t> out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                  data_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
    pos_ += count;
    return out;
  }

  // Rounds up from the start of the template, not from a memory address: with n = 4, offset 30
  // becomes 32 and 32 stays.
  void alignTo(std::size_t n) {
    std::size_t aligned = (pos_ + n - 1) / n * n;
    // Padding at the very end may be missing; the next read then fails.
    pos_ = aligned <= data_.size() ? aligned : data_.size() + 1;
    if (pos_ > data_.size()) failed_ = true;
  }

 private:
  // The size test comes first so that the subtraction cannot wrap, and pos_ + n is not formed
  // because it could. Failure is sticky: after one short read even a read that would fit is
  // refused.
  bool need(std::size_t n) {
    if (failed_ || n > data_.size() || pos_ > data_.size() - n) {
      failed_ = true;
      return false;
    }
    return true;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

bool validItemClass(const NameOrOrdinal& cls) {
  if (cls.isNone()) return false;
  if (cls.isOrdinal()) return predefinedClassName(cls.ordinal) != nullptr;
  return !cls.text.empty();
}

// The dialog's own part up to its first item; false when it is cut short or
// of a version there is not.
bool readHeader(Reader& r, DialogTemplate& t, WORD& itemCount) {
  WORD first = r.word();
  WORD second = r.word();
  if (r.failed()) return false;
  // In the older form this word is the high half of the style, so the form must be known before
  // any other field is read.
  if (second == 0xFFFF) {
    if (first != 1) return false;  // the only extended version there is
    t.extended = true;
    t.dlgVer = first;
    t.signature = second;
    t.helpId = r.dword();
    t.exStyle = r.dword();
    t.style = r.dword();
  } else {
    // The older form starts with the style; first/second are its halves.
    t.style = static_cast<DWORD>(first) | (static_cast<DWORD>(second) << 16);
    t.exStyle = r.dword();
  }
  itemCount = r.word();
  t.x = r.shortValue();
  t.y = r.shortValue();
  t.cx = r.shortValue();
  t.cy = r.shortValue();
  t.menu = r.nameOrOrdinal();
  t.windowClass = r.nameOrOrdinal();
  t.title = r.string();
  // The font fields are in the data only when this bit is set. Reading them without it would eat
  // into the first item.
  if (t.style & DS_SETFONT) {
    t.hasFont = true;
    t.pointSize = r.word();
    if (t.extended) {
      t.weight = r.word();
      t.italic = r.byte();
      t.charset = r.byte();
    }
    t.typeface = r.string();
  }
  return !r.failed();
}

// One item; false when it is cut short or names no usable class.
bool readItem(Reader& r, bool extended, DialogItemTemplate& item) {
  r.alignTo(4);
  if (extended) {
    item.helpId = r.dword();
    item.exStyle = r.dword();
    item.style = r.dword();
  } else {
    // The older form has the style before the extended style, the reverse of the extended form.
    item.style = r.dword();
    item.exStyle = r.dword();
  }
  item.x = r.shortValue();
  item.y = r.shortValue();
  item.cx = r.shortValue();
  item.cy = r.shortValue();
  item.id = extended ? r.dword() : r.word();
  item.windowClass = r.nameOrOrdinal();
  item.title = r.nameOrOrdinal();
  WORD extra = r.word();
  // Tested before the size word is used, since after a failed read it is merely a zero.
  if (r.failed() || !validItemClass(item.windowClass)) return false;
  if (extended) {
    item.creationData = r.bytes(extra);
  } else if (extra != 0) {
    // In the older form a nonzero size word counts itself.
    if (extra < 2) return false;
    // A size word of 6 leaves four data bytes; the test above keeps the subtraction from going
    // below zero.
    item.creationData = r.bytes(extra - 2u);
  }
  return !r.failed();
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> data) {
  Reader r(data);
  DialogTemplate t;
  WORD itemCount = 0;
  if (!readHeader(r, t, itemCount)) return std::nullopt;
  // The count comes from the data, so the reservation is capped by what could fit, each item
  // taking more than 18 bytes. A count of 65535 in 100 bytes reserves 6 places.
  t.items.reserve(std::min<std::size_t>(itemCount, data.size() / 18 + 1));
  for (WORD i = 0; i < itemCount; ++i) {
    DialogItemTemplate item;
    if (!readItem(r, t.extended, item)) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

namespace {

class Writer {
 public:
  void word(WORD v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void dword(DWORD v) {
    word(static_cast<WORD>(v & 0xFFFF));
    word(static_cast<WORD>(v >> 16));
  }
  void byte(BYTE v) { out_.push_back(v); }
  void string(const std::u16string& s) {
    for (char16_t c : s) word(static_cast<WORD>(c));
    word(0);
  }
  // A string with empty text is written as a single zero word, so it parses back as None.
  void nameOrOrdinal(const NameOrOrdinal& n) {
    if (n.isOrdinal()) {
      word(0xFFFF);
      word(n.ordinal);
    } else if (n.isString() && !n.text.empty()) {
      string(n.text);
    } else {
      word(0);
    }
  }
  // Pads relative to the start of the output, which matches the reader's alignTo(4).
  void align4() {
    while (out_.size() % 4) out_.push_back(0);
  }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

void writeHeader(Writer& w, const DialogTemplate& t) {
  // hasFont decides, whatever the style says. The reader looks for font fields by this bit, so the
  // bit and the fields must agree.
  DWORD style = t.hasFont ? (t.style | DS_SETFONT) : (t.style & ~static_cast<DWORD>(DS_SETFONT));
  if (t.extended) {
    w.word(1);
    w.word(0xFFFF);
    w.dword(t.helpId);
    w.dword(t.exStyle);
    w.dword(style);
  } else {
    w.dword(style);
    w.dword(t.exStyle);
  }
  w.word(static_cast<WORD>(t.items.size()));
  w.word(static_cast<WORD>(t.x));
  w.word(static_cast<WORD>(t.y));
  w.word(static_cast<WORD>(t.cx));
  w.word(static_cast<WORD>(t.cy));
  w.nameOrOrdinal(t.menu);
  w.nameOrOrdinal(t.windowClass);
  w.string(t.title);
  if (t.hasFont) {
    w.word(t.pointSize);
    if (t.extended) {
      w.word(t.weight);
      w.byte(t.italic);
      w.byte(t.charset);
    }
    w.string(t.typeface);
  }
}

void writeItem(Writer& w, bool extended, const DialogItemTemplate& item) {
  w.align4();
  if (extended) {
    w.dword(item.helpId);
    w.dword(item.exStyle);
    w.dword(item.style);
  } else {
    w.dword(item.style);
    w.dword(item.exStyle);
  }
  w.word(static_cast<WORD>(item.x));
  w.word(static_cast<WORD>(item.y));
  w.word(static_cast<WORD>(item.cx));
  w.word(static_cast<WORD>(item.cy));
  if (extended) {
    w.dword(item.id);
  } else {
    w.word(static_cast<WORD>(item.id));
  }
  w.nameOrOrdinal(item.windowClass);
  w.nameOrOrdinal(item.title);
  std::size_t n = item.creationData.size();
  if (extended) {
    w.word(static_cast<WORD>(n));
  } else {
    // The older size word counts itself: four data bytes are written as 6, no data as 0.
    w.word(static_cast<WORD>(n ? n + 2 : 0));
  }
  for (std::uint8_t b : item.creationData) w.byte(b);
}

}  // namespace

std::vector<std::uint8_t> buildDialogTemplate(const DialogTemplate& t) {
  Writer w;
  writeHeader(w, t);
  for (const DialogItemTemplate& item : t.items) writeItem(w, t.extended, item);
  return w.take();
}

// validItemClass relies on the null result, so an ordinal added here is also accepted by the
// parser.
const char* predefinedClassName(WORD ordinal) {
  switch (ordinal) {
    case kClassButton:
      return "Button";
    case kClassEdit:
      return "Edit";
    case kClassStatic:
      return "Static";
    case kClassListBox:
      return "ListBox";
    case kClassScrollBar:
      return "ScrollBar";
    case kClassComboBox:
      return "ComboBox";
    default:
      return nullptr;
  }
}

std::string narrowText(const std::u16string& text) { return dlr::common::cp1252FromUtf16(text); }

std::string itemClassName(const DialogItemTemplate& item) {
  if (item.windowClass.isOrdinal()) {
    const char* name = predefinedClassName(item.windowClass.ordinal);
    // A std::string must not be built from a null pointer, so an unknown ordinal gives an empty
    // name.
    return name ? name : std::string();
  }
  return narrowText(item.windowClass.text);
}

}  // namespace dlr::user

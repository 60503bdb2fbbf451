// Reading dialog templates (the extended form and the older one) into plain
// values. Pure: no window is touched, so every field can be tested alone and
// broken data fails cleanly.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <win32/types.h>

namespace dlr::user {

// A field that holds either nothing, a 16-bit ordinal or a string
// (the template's "string or ordinal" fields).
struct NameOrOrdinal {
  enum class Kind { None, Ordinal, String };
  Kind kind = Kind::None;
  WORD ordinal = 0;
  std::u16string text;

  bool isNone() const { return kind == Kind::None; }
  bool isOrdinal() const { return kind == Kind::Ordinal; }
  bool isString() const { return kind == Kind::String; }
  bool operator==(const NameOrOrdinal&) const = default;
};

struct DialogItemTemplate {
  DWORD helpId = 0;  // 0 in the older form
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  DWORD id = 0;                            // 16 bits in the older form, 32 in the extended one
  NameOrOrdinal windowClass;               // ordinal 0x80..0x85 or a class name
  NameOrOrdinal title;                     // text, or an ordinal (an SS_BITMAP's bitmap)
  std::vector<std::uint8_t> creationData;  // without its size word
  bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
  bool extended = false;
  WORD dlgVer = 0;     // 1 for the extended form, 0 for the older one
  WORD signature = 0;  // 0xFFFF for the extended form
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::u16string title;
  // Present with DS_SETFONT; weight, italic and charset only in the extended form.
  bool hasFont = false;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string typeface;
  std::vector<DialogItemTemplate> items;  // template order: z and tab order
  bool operator==(const DialogTemplate&) const = default;
};

// Ordinals of the predefined control classes in a template.
constexpr WORD kClassButton = 0x80;
constexpr WORD kClassEdit = 0x81;
constexpr WORD kClassStatic = 0x82;
constexpr WORD kClassListBox = 0x83;
constexpr WORD kClassScrollBar = 0x84;
constexpr WORD kClassComboBox = 0x85;

// Parses a template. Truncated data, an unterminated string, a bad
// signature or version, or an unknown predefined class ordinal: nullopt.
std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> data);

// Writes a template in the form its `extended` flag names (the message box
// builds its dialog this way). Items are DWORD-aligned; parse gives it back.
std::vector<std::uint8_t> buildDialogTemplate(const DialogTemplate& t);

// The class name of a predefined ordinal ("Button", ...), or null.
const char* predefinedClassName(WORD ordinal);

// Template text as the narrow strings of the "A" interface: the ANSI code
// page, '?' for what it lacks.
std::string narrowText(const std::u16string& text);

// The ANSI class name of an item: the predefined name for an ordinal.
std::string itemClassName(const DialogItemTemplate& item);

}  // namespace dlr::user

// String calls of the interface: the lstr family (which accept null
// pointers), code page conversion and string table resources.
#include <algorithm>
#include <cstring>

#include <win32/kernel.h>
#include <win32/user.h>
#include "KernelState.h"
#include "StringTable.h"
#include "dlr/common/CodePage.h"
#include "dlr/kernel/Kernel.h"

using dlr::kernel::currentKernel;

namespace {

constexpr UINT kCp1252 = 1252;

bool ansiCodePage(UINT cp) { return cp == CP_ACP || cp == kCp1252; }

// Without a current kernel there is nowhere to keep the code, and it is dropped.
void setError(DWORD e) {
  if (auto* k = currentKernel()) k->setLastError(e);
}

// Ordering of the lstrcmp calls: a word sort, where punctuation comes before
// digits and digits before letters, letters compare alphabetically first and
// only then by case, lower case first.
struct SortKey {
  // 0 for punctuation and the rest, 1 for digits, 2 for letters; compared before `value`.
  int group;
  // The byte itself, or its upper case for a letter, so that both cases of a letter are equal
  // here.
  int value;
};

// Beyond ASCII these are the letters of code page 1252; 0xD7 and 0xF7 are the multiplication and
// division signs.
bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
         c == 0x9C || c == 0x9E || c == 0x9F || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// Most pairs lie 32 apart, but 0x9A, 0x9C and 0x9E have their capitals 16 below, and 0xFF has its
// capital at 0x9F.
unsigned char upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);
  if (c == 0xFF) return 0x9F;
  return c;
}

SortKey primaryKey(unsigned char c) {
  if (c >= '0' && c <= '9') return {1, c};
  if (isLetter(c)) return {2, upper(c)};
  return {0, c};
}

// The first difference in group or value decides at once, while a difference in case is only
// remembered for strings that are otherwise equal. "abc" sorts before "ABD" because of c and D;
// "Ab" against "aB" gives 1, as the first case difference counts and lower case goes first.
int compareStrings(LPCSTR a, LPCSTR b, bool ignoreCase) {
  // Two nulls are equal, and a null sorts before any string, even an empty one.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  int caseOrder = 0;
  for (;; ++p, ++q) {
    // A prefix sorts before the longer string whatever the case: "A" against "ab" gives -1.
    if (!*p || !*q) {
      if (*p) return 1;
      if (*q) return -1;
      return ignoreCase ? 0 : caseOrder;
    }
    SortKey x = primaryKey(*p);
    SortKey y = primaryKey(*q);
    if (x.group != y.group) return x.group < y.group ? -1 : 1;
    if (x.value != y.value) return x.value < y.value ? -1 : 1;
    if (caseOrder == 0 && *p != *q) {
      // Same letter in another case: the lower case one sorts first.
      caseOrder = upper(*p) == *p ? 1 : -1;
    }
  }
}

}  // namespace

int WINAPI lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

LPSTR WINAPI lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  // memmove allows the two areas to overlap. No size is passed, so the caller must provide room
  // for the string and its NUL.
  std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

// The limit includes the NUL: "hello" with a limit of 4 gives "hel". A limit of 0 writes nothing,
// not even the NUL, and still returns the destination.
LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2 || iMaxLength < 0) return nullptr;
  if (iMaxLength == 0) return lpString1;
  std::size_t n = 0;
  while (n + 1 < static_cast<std::size_t>(iMaxLength) && lpString2[n]) ++n;
  std::memmove(lpString1, lpString2, n);
  lpString1[n] = '\0';
  return lpString1;
}

LPSTR WINAPI lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  // Both lengths are measured before a byte is written, so a string can be appended to itself:
  // "ab" becomes "abab" if the buffer has room.
  std::memmove(lpString1 + std::strlen(lpString1), lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return compareStrings(lpString1, lpString2, false); }

int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) { return compareStrings(lpString1, lpString2, true); }

// Each byte of code page 1252 becomes one UTF-16 unit, so the input length is also the output
// length.
int WINAPI MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte, WCHAR* lpWideCharStr,
                               int cchWideChar) {
  if (!ansiCodePage(CodePage) || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    setError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // -1: the string and its NUL.
  std::size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
  // A size of 0 asks for the length needed: "abc" passed with -1 gives 4.
  if (cchWideChar == 0) return static_cast<int>(length);
  std::size_t n = std::min(length, static_cast<std::size_t>(cchWideChar));
  for (std::size_t i = 0; i < n; ++i) {
    lpWideCharStr[i] = dlr::common::unicodeFromCp1252(static_cast<std::uint8_t>(lpMultiByteStr[i]));
  }
  // The part that fits has been written by now, without an added NUL, though the call reports
  // failure.
  if (n < length) {
    setError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(length);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD, const WCHAR* lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                               int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar) {
  if (!ansiCodePage(CodePage) || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr)) {
    setError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = 0;
  if (cchWideChar == -1) {
    while (lpWideCharStr[length]) ++length;
    ++length;
  } else {
    length = static_cast<std::size_t>(cchWideChar);
  }
  const char replacement = lpDefaultChar ? *lpDefaultChar : '?';
  bool usedDefault = false;
  // When only the length is asked for, the whole input is still converted, so that
  // lpUsedDefaultChar gets a true answer. With a short buffer it covers just the units that fit.
  std::size_t n = cbMultiByte == 0 ? length : std::min(length, static_cast<std::size_t>(cbMultiByte));
  for (std::size_t i = 0; i < n; ++i) {
    auto b = dlr::common::cp1252FromUnicode(static_cast<char16_t>(lpWideCharStr[i]));
    if (!b) usedDefault = true;
    if (cbMultiByte > 0) lpMultiByteStr[i] = b ? static_cast<char>(*b) : replacement;
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  if (n < length) {
    setError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(length);
}

int dlr::kernel::loadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  auto* k = currentKernel();
  if (!k) return 0;
  if (!lpBuffer || cchBufferMax <= 0) {
    k->setLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Done before the lookups, so that the failures below leave an empty string in the buffer.
  lpBuffer[0] = '\0';
  dlr::kernel::Module* m = k->module(hInstance);
  if (!m) {
    k->setLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Strings are stored sixteen to a block, so the block is looked up and not the string: id 35 is
  // in block 3, slot 3. Language 0 prefers the neutral entry.
  int index = dlr::kernel::findResource(m->entries, dlr::kernel::ResId::fromOrdinal(6),
                                        dlr::kernel::ResId::fromOrdinal(dlr::kernel::stringBlockOf(uID)), 0);
  std::optional<std::u16string> text;
  // stringBlockOf keeps 16 bits only, so a larger id could wrap onto a real block: 0x100001 would
  // land in block 1.
  if (index >= 0 && uID <= 0xFFFF) {
    text = dlr::kernel::stringFromBlock(k->entryBytes(*m, static_cast<std::size_t>(index)), uID);
  }
  // An empty slot in a block is reported like a string that is not there.
  if (!text || text->empty()) {
    k->setLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::string narrow = dlr::common::cp1252FromUtf16(*text);
  // One byte is kept for the NUL. Text that is cut to fit still counts as success, and the return
  // value is the length copied.
  std::size_t n = std::min(narrow.size(), static_cast<std::size_t>(cchBufferMax - 1));
  std::memcpy(lpBuffer, narrow.data(), n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}

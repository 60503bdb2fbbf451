/*
 * Keeps text in a std::string behind an interface of C pointers and int positions. Counts and
 * positions out of range are clamped or refused instead of trusted, and a null pointer counts as
 * empty text. The operators build on a few members: concatenation on +=, the comparisons on
 * Compare. Code that needs a raw buffer calls GetBuffer, writes into it, then calls ReleaseBuffer,
 * which brings the stored length back in line with the text.
 */
#include <afx/Str.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include <afx/Afx.h>

namespace {

// strcmp stops at the first NUL, so text after an embedded NUL takes no part in a comparison.
int compareText(const std::string& a, LPCSTR b) { return std::strcmp(a.c_str(), b != nullptr ? b : ""); }

// The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when its
// bounds cross. With 5 available, -2 gives 0 and 9 gives 5.
int clampCount(int nCount, int nAvailable) { return std::clamp(nCount, 0, std::max(nAvailable, 0)); }

}  // namespace

CString::CString(LPCSTR lpsz) {
  if (lpsz == nullptr) return;
  // A resource number packed into a pointer has no text behind it, so this test has to come before
  // the pointer is read. If the load fails, the string stays empty.
  if (IS_INTRESOURCE(lpsz)) {
    LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(lpsz)));
    return;
  }
  m_str = lpsz;
}

// The count decides, not a NUL: the source needs no terminator, and NULs within nLength are copied
// too.
CString::CString(LPCSTR lpch, int nLength) {
  if (lpch != nullptr && nLength > 0) m_str.assign(lpch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR lpsz) {
  // The source may point into this text.
  std::string value = lpsz != nullptr ? std::string(lpsz) : std::string();
  m_str.swap(value);
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

// Out of range gives NUL, so a caller can't tell a bad index from a NUL stored in the text.
char CString::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex < 0 || nIndex >= GetLength()) return;
  m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& string) {
  m_str += string.m_str;
  return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
  // The temporary copy keeps the source intact when lpsz points into this same text.
  if (lpsz != nullptr) m_str += std::string(lpsz);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}

CString operator+(const CString& string1, const CString& string2) {
  CString result(string1);
  result += string2;
  return result;
}

CString operator+(const CString& string, LPCSTR lpsz) {
  CString result(string);
  result += lpsz;
  return result;
}

// Starts from an empty string, so a null lpsz adds nothing and the result is a copy of the other
// operand.
CString operator+(LPCSTR lpsz, const CString& string) {
  CString result;
  result += lpsz;
  result += string;
  return result;
}

CString operator+(const CString& string, char ch) {
  CString result(string);
  result += ch;
  return result;
}

CString operator+(char ch, const CString& string) {
  CString result(ch);
  result += string;
  return result;
}

int CString::Compare(LPCSTR lpsz) const { return compareText(m_str, lpsz); }

// Gives the difference of the first unequal pair in lower case: "Ab" against "aC" gives 'b' - 'c',
// which is -1. The bytes are read as unsigned because tolower is undefined for negative values
// other than EOF. Equal texts end at their common NUL with 0.
int CString::CompareNoCase(LPCSTR lpsz) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(lpsz != nullptr ? lpsz : "");
  for (;; ++a, ++b) {
    int ca = std::tolower(*a);
    int cb = std::tolower(*b);
    if (ca != cb || ca == 0) return ca - cb;
  }
}

CString CString::Left(int nCount) const {
  int n = clampCount(nCount, GetLength());
  return CString(m_str.c_str(), n);
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

// The start is clamped first, so what is left for the count can't be negative. With "hello",
// Mid(3, 10) starts at 3 and takes 2 characters, "lo"; Mid(9, 1) starts at 5 and is empty.
CString CString::Mid(int nFirst, int nCount) const {
  int first = clampCount(nFirst, GetLength());
  int n = clampCount(nCount, GetLength() - first);
  return CString(m_str.c_str() + first, n);
}

CString CString::Right(int nCount) const {
  int n = clampCount(nCount, GetLength());
  return CString(m_str.c_str() + (GetLength() - n), n);
}

int CString::Find(char ch, int nStart) const {
  // A start at the very end is refused here, as no character is left to match.
  if (nStart < 0 || nStart >= GetLength()) return -1;
  size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCSTR lpszSub, int nStart) const {
  // A start equal to the length is allowed, unlike in the search for one character: an empty
  // substring is found there.
  if (lpszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
  size_t pos = m_str.find(lpszSub, static_cast<size_t>(nStart));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  size_t pos = m_str.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void CString::MakeUpper() {
  for (char& c : m_str) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
  for (char& c : m_str) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft() {
  size_t n = 0;
  while (n < m_str.size() && std::isspace(static_cast<unsigned char>(m_str[n]))) ++n;
  m_str.erase(0, n);
}

void CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && std::isspace(static_cast<unsigned char>(m_str[n - 1]))) --n;
  m_str.erase(n);
}

void CString::Format(LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  FormatV(lpszFormat, args);
  va_end(args);
}

// Formats twice: once without a buffer to learn the length, then into a string of that size. A
// null format or a formatting error leaves the text empty.
void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
  if (lpszFormat == nullptr) {
    m_str.clear();
    return;
  }
  va_list measure;
  // The measuring pass uses up its argument list, so it gets a copy and argList stays fresh for
  // the second pass.
  va_copy(measure, argList);
  int length = std::vsnprintf(nullptr, 0, lpszFormat, measure);
  va_end(measure);
  if (length < 0) {
    m_str.clear();
    return;
  }
  // Built apart from m_str, because an argument may point to this string's own text. The extra
  // byte is for the NUL that vsnprintf writes, and is cut off again afterwards.
  std::string result(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), lpszFormat, argList);
  result.resize(static_cast<size_t>(length));
  m_str.swap(result);
}

BOOL CString::LoadString(UINT nID) {
  // Longer strings than the buffer come back cut to its size: grow and ask
  // again until the whole string fits.
  std::vector<char> buffer(256);
  for (;;) {
    int length = ::LoadStringA(AfxGetResourceHandle(), nID, buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 0) {
      m_str.clear();
      return FALSE;
    }
    // A length of 255 in a 256-byte buffer may be a whole string or a cut one, so it asks again
    // with 512. At 65536 bytes it takes what came.
    if (length < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536) {
      m_str.assign(buffer.data(), static_cast<size_t>(std::min<int>(length, static_cast<int>(buffer.size()) - 1)));
      return TRUE;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The existing text stays and is padded with NULs, which count as part of it until ReleaseBuffer
// cuts them. The pointer holds until the string next changes its storage.
LPSTR CString::GetBuffer(int nMinBufLength) {
  // One more than asked for, so that a writer may put its NUL after
  // nMinBufLength characters.
  size_t wanted = static_cast<size_t>(std::max(nMinBufLength, 0)) + 1;
  if (m_str.size() < wanted) m_str.resize(wanted, '\0');
  return m_str.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  size_t length = static_cast<size_t>(std::max(nNewLength, 0));
  m_str.resize(length, '\0');
  return m_str.data();
}

// A negative length means "up to the first NUL". Any other length can shorten the text but not
// lengthen it.
void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) {
    m_str.resize(std::strlen(m_str.c_str()));
  } else if (static_cast<size_t>(nNewLength) < m_str.size()) {
    m_str.resize(static_cast<size_t>(nNewLength));
  }
}

bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
bool operator==(const CString& s1, LPCSTR s2) { return s1.Compare(s2) == 0; }
// With the plain pointer on the left the operands trade places, so the ordering operators below
// turn round as well: "a" < s is asked as s > "a".
bool operator==(LPCSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
bool operator!=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) != 0; }
bool operator!=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
bool operator<(const CString& s1, LPCSTR s2) { return s1.Compare(s2) < 0; }
bool operator<(LPCSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
bool operator>(const CString& s1, LPCSTR s2) { return s1.Compare(s2) > 0; }
bool operator>(LPCSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
bool operator<=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) <= 0; }
bool operator<=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
bool operator>=(const CString& s1, LPCSTR s2) { return s1.Compare(s2) >= 0; }
bool operator>=(LPCSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

/*
 * Checks the string class from formatting and construction to searching, direct buffer access and
 * trimming. Tables hold results next to the expected text, and other tests change one string step
 * by step, so their order matters. Null pointers, negative counts and positions past the end have
 * defined results, and many cases pin these down.
 */
#include <afx/Str.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Declared apart from its body to carry the attribute, which lets the compiler check the arguments
// from the second on against the format.
CString formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  return s;
}

// want is only a pointer, so the text behind it must outlive the table; longWant is declared first
// for that reason.
struct FormatCase {
  const char* name;
  CString got;
  const char* want;
};

TEST(CStringFormat, FollowsPrintfRules) {
  // Gives a result of 1002 characters, to show that long output is not cut.
  const std::string longText(1000, 'x');
  const std::string longWant = "<" + longText + ">";
  const FormatCase cases[] = {
      {"decimal", formatted("%d", 42), "42"},
      {"negative", formatted("%d", -7), "-7"},
      {"error text", formatted("Unknown Error (%d) occurred.", -1), "Unknown Error (-1) occurred."},
      {"widths", formatted("%5d|%-5d|", 42, 42), "   42|42   |"},
      {"float", formatted("%05.1f", 3.14159), "003.1"},
      {"hex and octal", formatted("%x %X %o", 255, 255, 8), "ff FF 10"},
      {"strings", formatted("%s and %s", "this", "that"), "this and that"},
      {"characters", formatted("%c%c", 'h', 'i'), "hi"},
      {"percent", formatted("100%%"), "100%"},
      {"precision cuts", formatted("%.3s", "abcdef"), "abc"},
      {"empty", formatted("%s", ""), ""},
      {"long result", formatted("<%s>", longText.c_str()), longWant.c_str()},
  };
  for (const FormatCase& c : cases) {
    EXPECT_STREQ(c.got, c.want) << c.name;
    // The text comparison stops at the first NUL, so a wrong stored length would pass without this
    // check.
    EXPECT_EQ(c.got.GetLength(), static_cast<int>(std::strlen(c.want))) << c.name;
  }
}

TEST(CStringFormat, ReplacesTheTextAndMayUseItAsArgument) {
  CString s("abc");
  // The arguments point into the string being replaced, so the new text must be complete before
  // the old one goes away.
  s.Format("%s-%s", static_cast<LPCSTR>(s), static_cast<LPCSTR>(s));
  EXPECT_STREQ(s, "abc-abc");
  s.Format("%d", 1);
  EXPECT_STREQ(s, "1");
  // A null format leaves an empty string, not the old text.
  s.Format(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, ConstructionAndAssignment) {
  EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
  // A character with a number repeats it; a text with a number takes that many characters from its
  // start.
  EXPECT_STREQ(CString('x', 3), "xxx");
  EXPECT_TRUE(CString('x', 0).IsEmpty());
  EXPECT_STREQ(CString("abc", 2), "ab");
  EXPECT_TRUE(CString("abc", -1).IsEmpty());

  CString s("Dialora");
  s = static_cast<LPCSTR>(s) + 3;  // assigning a part of itself
  EXPECT_STREQ(s, "lora");
  s = 'q';
  EXPECT_STREQ(s, "q");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(CString, ConcatenatesAndCompares) {
  // The CString in the first sum makes the rest work, since each step again yields a CString;
  // adding a bare literal and a character would move a pointer.
  CString s = "ab" + CString("c") + 'd';
  EXPECT_STREQ(s, "abcd");
  s += static_cast<LPCSTR>(nullptr);
  s += 'e';
  s += CString("f");
  EXPECT_STREQ(s, "abcdef");
  EXPECT_STREQ('>' + CString("x"), ">x");

  EXPECT_TRUE(CString("abc") == "abc");
  EXPECT_TRUE("abc" == CString("abc"));
  EXPECT_TRUE(CString("abc") != CString("abd"));
  EXPECT_TRUE(CString("abc") < "abd");
  // The first differing character decides, not the length.
  EXPECT_TRUE(CString("b") > CString("abc"));
  EXPECT_TRUE(CString("abc") <= "abc");
  EXPECT_TRUE(CString() == static_cast<LPCSTR>(nullptr));
  // Bytes above 0x7F sort after ASCII, as unsigned characters.
  EXPECT_LT(CString("z").Compare("\xE9"), 0);
  EXPECT_EQ(CString("HeLLo").CompareNoCase("hello"), 0);
  // Without folding case the order would be reversed, as 'a' sorts after 'A'.
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
}

struct PieceCase {
  const char* name;
  CString got;
  const char* want;
};

TEST(CString, PiecesAreClampedToTheText) {
  // A negative start moves to 0 and the count stays whole: Mid(-2,3) gives three characters, not
  // one. Mid(5,99) gives the two that are left.
  const CString s("Dialora");
  const PieceCase cases[] = {
      {"Left(3)", s.Left(3), "Dia"},         {"Left(-1)", s.Left(-1), ""},
      {"Left(99)", s.Left(99), "Dialora"},   {"Mid(4)", s.Mid(4), "ora"},
      {"Mid(2,3)", s.Mid(2, 3), "alo"},      {"Mid(-2,3)", s.Mid(-2, 3), "Dia"},
      {"Mid(5,99)", s.Mid(5, 99), "ra"},     {"Mid(99)", s.Mid(99), ""},
      {"Mid(2,-1)", s.Mid(2, -1), ""},       {"Right(3)", s.Right(3), "ora"},
      {"Right(99)", s.Right(99), "Dialora"}, {"Right(-3)", s.Right(-3), ""},
  };
  for (const PieceCase& c : cases) EXPECT_STREQ(c.got, c.want) << c.name;
}

TEST(CString, FindsCharactersAndTexts) {
  const CString s("Dialora");
  EXPECT_EQ(s.Find('a'), 2);
  // The search starts at index 3, but the answer still counts from the beginning of the text.
  EXPECT_EQ(s.Find('a', 3), 6);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.Find('a', 99), -1);
  // Unlike Mid, Find does not clamp a negative start but finds nothing.
  EXPECT_EQ(s.Find('a', -1), -1);
  EXPECT_EQ(s.Find("ora"), 4);
  EXPECT_EQ(s.Find("ora", 5), -1);
  // An empty text is found at once, while a null pointer below is not found.
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find(static_cast<LPCSTR>(nullptr)), -1);
  EXPECT_EQ(s.ReverseFind('a'), 6);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  EXPECT_EQ(s.GetAt(0), 'D');
  // Reading outside the text gives NUL on either side.
  EXPECT_EQ(s[99], '\0');
  EXPECT_EQ(s[-1], '\0');
}

TEST(CString, BufferWritingEndsAtReleaseBuffer) {
  CString s;
  char* p = s.GetBuffer(10);
  std::strcpy(p, "hello");
  // Without a length, the new length is taken from the NUL that was written; -1 further down means
  // the same.
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "hello");
  EXPECT_EQ(s.GetLength(), 5);

  // The buffer holds the text, and room for a NUL after the length asked.
  CString t("abcdef");
  // Asking for less than the text holds does not cut it; the cut comes from ReleaseBuffer(2).
  p = t.GetBuffer(3);
  EXPECT_EQ(std::strncmp(p, "abcdef", 6), 0);
  t.ReleaseBuffer(2);
  EXPECT_STREQ(t, "ab");

  CString u;
  p = u.GetBuffer(4);
  // Five bytes are the four letters and their NUL, which may lie just past the length asked for.
  std::memcpy(p, "wxyz", 5);
  u.ReleaseBuffer(-1);
  EXPECT_STREQ(u, "wxyz");

  CString v;
  // Sets the length at once, so no release call is needed.
  std::memcpy(v.GetBufferSetLength(3), "abc", 3);
  EXPECT_EQ(v.GetLength(), 3);
  EXPECT_STREQ(v, "abc");
}

TEST(CString, CaseAndTrimming) {
  CString s("  Mixed Case\t\n");
  // Each call trims one end: first the two spaces, then the tab and the newline. The space inside
  // stays.
  s.TrimLeft();
  s.TrimRight();
  EXPECT_STREQ(s, "Mixed Case");
  s.MakeUpper();
  EXPECT_STREQ(s, "MIXED CASE");
  s.MakeLower();
  EXPECT_STREQ(s, "mixed case");
  s.SetAt(0, 'M');
  // A position past the end changes nothing.
  s.SetAt(99, '!');
  EXPECT_STREQ(s, "Mixed case");
}

}  // namespace

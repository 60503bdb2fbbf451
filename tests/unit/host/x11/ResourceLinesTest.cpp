// Which lines of a resource database are kept for the parser: every line
// that can set Xft.dpi, and nothing else.
#include "ResourceLines.h"

#include <gtest/gtest.h>

namespace dlr::host::x11 {
namespace {

struct LinesCase {
  const char* name;
  const char* text;
  const char* kept;
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class ResourceLinesTable : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ResourceLinesTable, KeepsTheLinesThatCanSetTheResource) {
  const LinesCase& c = GetParam();
  ResourceLines lines("dpi");
  lines.feed(c.text);
  EXPECT_EQ(lines.finish(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ResourceLinesTable,
    ::testing::Values(
        LinesCase{"Plain", "Xft.antialias: 1\nXft.dpi:\t120\nXft.hinting: 1\n", "Xft.dpi:\t120\n"},
        LinesCase{"Wildcards", "*dpi: 96\nXft*dpi: 144\n*.dpi:192\n", "*dpi: 96\nXft*dpi: 144\n*.dpi:192\n"},
        LinesCase{"AnyComponent", "Xft.?: 100\nXft.dpix: 1\nXft.mydpi: 2\n", "Xft.?: 100\n"},
        LinesCase{"BlanksAroundTheName", "  Xft.dpi  : 120\n", "Xft.dpi  : 120\n"},
        LinesCase{"Continuation", "Xft.d\\\npi: 1\\\n20\nother: a\\\nXft.dpi: 7\n", "Xft.dpi: 120\n"},
        LinesCase{"EscapedBackslashEndsTheLine", "Xft.dpi: 1\\\\\nXft.dpi: 2\n", "Xft.dpi: 1\\\\\nXft.dpi: 2\n"},
        LinesCase{"CommentsAndDirectives", "! Xft.dpi: 1\n#include \"Xft.dpi:2\"\n  !Xft.dpi: 3\n", ""},
        LinesCase{"NoColonNoLastNewline", "Xft.dpi 120\nXft.dpi: 144", "Xft.dpi: 144\n"}, LinesCase{"Empty", "", ""}));

// The database comes in pieces cut anywhere: the result is that of the
// whole text.
TEST(ResourceLines, PiecesCutAnywhereGiveTheWholeTextsLines) {
  const std::string text = "a.b: 1\nXft.d\\\npi: 120\nXft*dpi: 2\\\\\n! Xft.dpi: 3\nXft.dpi: 144";
  ResourceLines whole("dpi");
  whole.feed(text);
  const std::string expected = whole.finish();
  ASSERT_EQ(expected, "Xft.dpi: 120\nXft*dpi: 2\\\\\nXft.dpi: 144\n");
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    ResourceLines pieces("dpi");
    pieces.feed(std::string_view(text).substr(0, cut));
    pieces.feed(std::string_view(text).substr(cut));
    EXPECT_EQ(pieces.finish(), expected) << "cut at " << cut;
  }
}

// A line too long for any value of interest is dropped, not held.
TEST(ResourceLines, OverlongLinesAreDropped) {
  ResourceLines lines("dpi");
  lines.feed("Xft.dpi: " + std::string(1 << 20, '9') + "\n" + std::string(1 << 20, 'x') + "dpi: 1\nXft.dpi: 96\n");
  EXPECT_EQ(lines.finish(), "Xft.dpi: 96\n");
}

}  // namespace
}  // namespace dlr::host::x11

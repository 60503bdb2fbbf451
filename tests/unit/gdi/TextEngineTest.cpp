// The font engine on a bare surface: resolution of the classic face names,
// metrics of the pinned test font, and what drawing may and may not touch.
#include "FontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "dlr/gdi/RectList.h"

namespace dlr::gdi {
namespace {

constexpr std::uint32_t kPaper = 0xC0C0C0;  // button face
constexpr std::uint32_t kInk = 0x000080;    // dark blue: channels move in different directions

LOGFONTA logFont(const char* face, LONG height, LONG weight = 0, bool italic = false, bool underline = false) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A channel of a pixel blended from `from` toward `to` lies between them.
bool isBlendOf(std::uint32_t p, std::uint32_t from, std::uint32_t to) {
  for (int shift : {0, 8, 16}) {
    int c = (p >> shift) & 0xFF, a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    if (c < std::min(a, b) || c > std::max(a, b)) return false;
  }
  return true;
}

class TextEngineTest : public ::testing::Test {
 protected:
  Font& font(const LOGFONTA& lf, int dpi = 96) {
    Font* f = engine_.realize(lf, dpi);
    EXPECT_NE(f, nullptr);
    if (!f) throw std::runtime_error("no font");
    return *f;
  }
  FontEngine engine_;
};

TEST_F(TextEngineTest, ClassicFaceNamesResolveToTheSansSerifFace) {
  for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "System", "", "ms sans serif"}) {
    SCOPED_TRACE(face);
    EXPECT_EQ(font(logFont(face, -13)).family(), "DejaVu Sans");
  }
}

TEST_F(TextEngineTest, PinnedFaceMetricsAt13Pixels) {
  const FontMetrics& m = font(logFont("MS Sans Serif", -13)).metrics();
  // DejaVu Sans: win ascent 1901 and descent 483 of 2048 units.
  EXPECT_EQ(m.ascent, 12);
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(m.height, 15);
  EXPECT_EQ(m.internalLeading, 2);
  EXPECT_EQ(m.externalLeading, 0);
  EXPECT_EQ(m.weight, FW_NORMAL);
  EXPECT_EQ(m.aveCharWidth, 8);
  EXPECT_GE(m.maxCharWidth, m.aveCharWidth);
  EXPECT_LE(m.maxCharWidth, 2 * 13);
}

TEST_F(TextEngineTest, AverageWidthFollowsTheDialogUnitFormula) {
  for (LONG height : {-8, -13, -16, -21, 30}) {
    SCOPED_TRACE(height);
    Font& f = font(logFont("MS Sans Serif", height));
    int sum = f.textWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(f.metrics().aveCharWidth, (sum / 26 + 1) / 2);
  }
}

TEST_F(TextEngineTest, HeightSignSelectsEmOrCellAndZeroFollowsDpi) {
  const FontMetrics em13 = font(logFont("MS Sans Serif", -13)).metrics();
  // A cell of 15 rows is what -13 gives: the same face at the same size.
  const FontMetrics cell15 = font(logFont("MS Sans Serif", 15)).metrics();
  EXPECT_EQ(cell15.height, 15);
  EXPECT_EQ(cell15.ascent, em13.ascent);
  EXPECT_EQ(cell15.internalLeading, em13.internalLeading);
  // A positive height is the whole cell, so never taller than asked.
  for (LONG h : {9, 13, 20, 31}) EXPECT_EQ(font(logFont("MS Sans Serif", h)).metrics().height, h);

  EXPECT_EQ(font(logFont("System", 0)).metrics().height, em13.height);
  const FontMetrics doubled = font(logFont("System", 0), 192).metrics();
  EXPECT_EQ(doubled.height, font(logFont("System", -26)).metrics().height);
}

TEST_F(TextEngineTest, AbsurdHeightsAreClampedNotFatal) {
  for (LONG h : {LONG{INT32_MIN}, LONG{INT32_MAX}, LONG{-1}, LONG{1}}) {
    SCOPED_TRACE(h);
    Font& f = font(logFont("MS Sans Serif", h));
    EXPECT_GT(f.metrics().height, 0);
    EXPECT_LE(f.metrics().height, 2048);
  }
}

TEST_F(TextEngineTest, BoldIsWiderAndItalicLeansButKeepsAdvances) {
  Font& regular = font(logFont("MS Sans Serif", -13));
  Font& bold = font(logFont("MS Sans Serif", -13, FW_BOLD));
  Font& italic = font(logFont("MS Sans Serif", -13, 0, true));
  EXPECT_EQ(bold.metrics().weight, FW_BOLD);
  EXPECT_GT(bold.textWidth("Dialora"), regular.textWidth("Dialora"));
  EXPECT_TRUE(italic.metrics().italic);
  // Heavier than the boldest face: that face thickened by a pixel per glyph.
  Font& heavy = font(logFont("MS Sans Serif", -13, FW_HEAVY));
  EXPECT_EQ(heavy.textWidth("Dialora"), bold.textWidth("Dialora") + 7);
  EXPECT_EQ(heavy.metrics().height, bold.metrics().height);

  Surface a(60, 20, kPaper), b(60, 20, kPaper);
  RECT all{0, 0, 60, 20};
  regular.draw(a, {&all, 1}, 2, 14, "Il", nullptr, kInk, false);
  italic.draw(b, {&all, 1}, 2, 14, "Il", nullptr, kInk, false);
  EXPECT_NE(std::memcmp(a.data(), b.data(), 60 * 20 * 4), 0);
}

TEST_F(TextEngineTest, WidthIsTheSumOfAdvances) {
  Font& f = font(logFont("MS Sans Serif", -13));
  int sum = 0;
  for (char c : std::string("Dialora")) sum += f.advance(static_cast<unsigned char>(c));
  EXPECT_EQ(f.textWidth("Dialora"), sum);
  EXPECT_EQ(f.textWidth(""), 0);
  // No kerning: a pair measures as its two characters.
  EXPECT_EQ(f.textWidth("AV"), f.advance('A') + f.advance('V'));
}

// Text is measured without drawing it (a font's metrics need the advances
// of every character): each measured advance must be the one drawing moves
// the pen by, at every size and with synthesised bold.
TEST_F(TextEngineTest, MeasuredAdvancesAreThoseDrawingUses) {
  struct Case {
    const char* face;
    LONG weight;
    bool italic;
  };
  const Case cases[] = {{"MS Sans Serif", 0, false},
                        {"MS Sans Serif", FW_BOLD, false},
                        {"MS Sans Serif", FW_HEAVY, false},
                        {"MS Sans Serif", 0, true},
                        {"Courier", 0, false},
                        {"MS Serif", 0, false}};
  RECT all{0, 0, 200, 200};
  for (const Case& c : cases) {
    for (LONG em = 1; em <= 40; ++em) {
      SCOPED_TRACE(std::string(c.face) + " weight " + std::to_string(c.weight) + (c.italic ? " italic" : "") + " em " +
                   std::to_string(em));
      FontEngine fresh;
      Font* f = fresh.realize(logFont(c.face, -em, c.weight, c.italic), 96);
      ASSERT_NE(f, nullptr);
      int measured[256] = {};
      for (int ch = 0x20; ch <= 0xFF; ++ch) measured[ch] = f->advance(static_cast<unsigned char>(ch));
      Surface s(200, 200, kPaper);
      for (int ch = 0x20; ch <= 0xFF; ++ch) {
        const char text[1] = {static_cast<char>(ch)};
        ASSERT_EQ(f->draw(s, {&all, 1}, 0, 100, std::string_view(text, 1), nullptr, kInk, false), measured[ch])
            << "character " << ch;
      }
    }
  }
}

TEST_F(TextEngineTest, DrawingBlendsTowardTheInkAndStaysInsideTheClip) {
  Font& f = font(logFont("MS Sans Serif", -13));
  Surface s(80, 30, kPaper);
  const RECT clip{10, 5, 40, 16};  // cuts through the glyphs
  int advance = f.draw(s, {&clip, 1}, 4, 17, "Dialora", nullptr, kInk, false);
  EXPECT_EQ(advance, f.textWidth("Dialora"));
  int inked = 0, solid = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      std::uint32_t p = s.at(x, y);
      if (p == kPaper) continue;
      ++inked;
      solid += p == kInk;
      ASSERT_TRUE(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) << x << "," << y;
      ASSERT_TRUE(isBlendOf(p, kPaper, kInk)) << std::hex << p;
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_GT(solid, 5);  // stems are crisp, not all grey
  ASSERT_FALSE(s.dirty().empty());
  for (const RECT& d : s.dirty()) {
    EXPECT_GE(d.left, clip.left);
    EXPECT_LE(d.right, clip.right);
  }
}

TEST_F(TextEngineTest, MonochromeTargetsGetOnlyTheInkColour) {
  Font& f = font(logFont("MS Sans Serif", -13));
  Surface s(80, 20, 0xFFFFFF);
  RECT all{0, 0, 80, 20};
  f.draw(s, {&all, 1}, 1, 14, "Dialora", nullptr, 0x000000, true);
  int black = 0;
  for (int i = 0; i < 80 * 20; ++i) {
    ASSERT_TRUE(s.data()[i] == 0 || s.data()[i] == 0xFFFFFF);
    black += s.data()[i] == 0;
  }
  EXPECT_GT(black, 20);
}

TEST_F(TextEngineTest, DrawingOffTheSurfaceOrWithHugeCoordinatesIsSafe) {
  Font& f = font(logFont("MS Sans Serif", -13));
  Surface s(20, 20, kPaper);
  const RECT beyond{-100, -100, 200, 200};  // a clip larger than the surface
  f.draw(s, {&beyond, 1}, -5, 8, "WWWWWWWW", nullptr, kInk, false);
  f.draw(s, {&beyond, 1}, INT32_MAX - 3, INT32_MIN + 2, "Dialora", nullptr, kInk, false);
  f.draw(s, {&beyond, 1}, INT32_MIN, INT32_MAX, "Dialora", nullptr, kInk, false);
  Font& decorated = font(logFont("MS Sans Serif", -13, 0, false, true));
  decorated.draw(s, {&beyond, 1}, 0, INT32_MAX, "Dialora", nullptr, kInk, false);
  decorated.drawUnderline(s, {&beyond, 1}, INT32_MIN, INT32_MAX, INT32_MAX, kInk, false);
  EXPECT_EQ(s.at(0, 19), kPaper);
  for (const RECT& d : s.dirty()) EXPECT_TRUE(d.left >= 0 && d.top >= 0 && d.right <= 20 && d.bottom <= 20);
}

TEST_F(TextEngineTest, UnderlineIsOneFullRowBelowTheBaseline) {
  Font& plain = font(logFont("MS Sans Serif", -13));
  Font& underlined = font(logFont("MS Sans Serif", -13, 0, false, true));
  const FontMetrics& m = underlined.metrics();
  EXPECT_TRUE(m.underline);
  EXPECT_GE(m.underlineOffset, 1);
  EXPECT_LE(m.underlineOffset + m.underlineThickness, m.descent);

  Surface a(80, 20, kPaper), b(80, 20, kPaper);
  RECT all{0, 0, 80, 20};
  const int baseline = 13;
  int width = plain.draw(a, {&all, 1}, 3, baseline, "Dialora", nullptr, kInk, false);
  underlined.draw(b, {&all, 1}, 3, baseline, "Dialora", nullptr, kInk, false);
  const int row = baseline + m.underlineOffset;
  for (int x = 0; x < 80; ++x) {
    bool under = x >= 3 && x < 3 + width;
    EXPECT_EQ(b.at(x, row) == kInk, under) << x;
  }
  // Apart from the line, the two drawings agree.
  for (int y = 0; y < 20; ++y) {
    if (y >= row && y < row + m.underlineThickness) continue;
    for (int x = 0; x < 80; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
  }
}

TEST_F(TextEngineTest, CachedGlyphsDrawLikeFreshOnes) {
  const LOGFONTA lf = logFont("MS Sans Serif", -13);
  Surface first(80, 20, kPaper), second(80, 20, kPaper);
  RECT all{0, 0, 80, 20};
  font(lf).draw(first, {&all, 1}, 2, 14, "Dialora", nullptr, kInk, false);
  font(lf).draw(second, {&all, 1}, 2, 14, "Dialora", nullptr, kInk, false);
  FontEngine other;
  Surface fresh(80, 20, kPaper);
  other.realize(lf, 96)->draw(fresh, {&all, 1}, 2, 14, "Dialora", nullptr, kInk, false);
  EXPECT_EQ(std::memcmp(first.data(), second.data(), 80 * 20 * 4), 0);
  EXPECT_EQ(std::memcmp(first.data(), fresh.data(), 80 * 20 * 4), 0);
}

TEST_F(TextEngineTest, EachFieldOfTheRequestTellsFontsApartAndFontsSurviveTheCacheStartingOver) {
  const LOGFONTA base = logFont("MS Sans Serif", -13);
  Font* first = &font(base);
  EXPECT_EQ(&font(base), first) << "the same request, the same font";
  LOGFONTA caseOnly = base;
  std::strcpy(caseOnly.lfFaceName, "ms sans serif");
  EXPECT_EQ(&font(caseOnly), first) << "face names match without regard to case";
  LOGFONTA pastName = base;
  pastName.lfFaceName[std::strlen(pastName.lfFaceName) + 1] = 'x';  // after the terminator: not part of the name
  EXPECT_EQ(&font(pastName), first);

  // One field apart each: a font with that field's effect, not the first one.
  LOGFONTA taller = base, bold = base, italic = base, underlined = base, struck = base, fixed = base, other = base;
  taller.lfHeight = -20;
  bold.lfWeight = FW_BOLD;
  italic.lfItalic = TRUE;
  underlined.lfUnderline = TRUE;
  struck.lfStrikeOut = TRUE;
  fixed.lfPitchAndFamily = FF_MODERN;
  std::strcpy(other.lfFaceName, "MS Sans Seri");
  LOGFONTA longer = base;
  std::strcpy(longer.lfFaceName, "MS Sans Serifs");
  EXPECT_NE(&font(longer), first) << "a name that goes on past the first one's";
  // A name filling the whole field, with no terminator, is one request.
  LOGFONTA full = base;
  std::memset(full.lfFaceName, 'a', LF_FACESIZE);
  LOGFONTA fullAgain = full;
  EXPECT_EQ(&font(fullAgain), &font(full));
  fullAgain.lfFaceName[LF_FACESIZE - 1] = 'b';
  EXPECT_NE(&font(fullAgain), &font(full));
  EXPECT_GT(font(taller).metrics().height, first->metrics().height);
  EXPECT_EQ(font(bold).metrics().weight, FW_BOLD);
  EXPECT_TRUE(font(italic).metrics().italic);
  EXPECT_TRUE(font(underlined).metrics().underline);
  EXPECT_TRUE(font(struck).metrics().strikeOut);
  EXPECT_EQ(font(fixed).metrics().family, FF_MODERN);
  EXPECT_NE(&font(other), first);
  // A zero height follows the dpi; the same request at another dpi is another font.
  const LOGFONTA byDpi = logFont("MS Sans Serif", 0);
  EXPECT_GT(font(byDpi, 192).metrics().height, font(byDpi, 96).metrics().height);
  EXPECT_FALSE(first->metrics().underline || first->metrics().italic) << "the first font was left as it was";

  // Enough different sizes that the engine starts its caches over: what it
  // hands out afterwards is a live font with the metrics of its request.
  for (LONG em = 5; em < 90; ++em) {
    const FontMetrics& m = font(logFont("MS Sans Serif", -em)).metrics();
    EXPECT_GE(m.height, em);
    const FontMetrics& again = font(base).metrics();
    EXPECT_EQ(again.height, font(logFont("MS Sans Serif", -13)).metrics().height);
  }
  FontEngine fresh;
  EXPECT_EQ(font(base).metrics().height, fresh.realize(base, 96)->metrics().height);
  EXPECT_EQ(font(base).textWidth("Dialora"), fresh.realize(base, 96)->textWidth("Dialora"));
}

TEST_F(TextEngineTest, EachPixelBlendsFromWhatLayUnderItWhateverTheColoursBefore) {
  // A pixel's result depends on its own destination and coverage only: text
  // over stripes matches, pixel by pixel, the same text over each stripe's
  // colour alone. Papers and inks change between drawings, and the first
  // pixel inked lies on different stripes, so no blend of one pair of
  // colours may stand in for another.
  const LOGFONTA lf = logFont("MS Sans Serif", -13, FW_BOLD);
  const std::uint32_t papers[] = {kPaper, 0xFFFFFF, 0x102030, 0xFF000000 | kPaper};
  const std::uint32_t inks[] = {kInk, 0x000000, 0xFFFF00};
  const RECT all{0, 0, 60, 20};
  for (std::uint32_t ink : inks) {
    for (int shift = 0; shift < 3; ++shift) {
      Surface striped(60, 20);
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) striped.row(y)[x] = papers[(x / 3 + y / 4 + shift) % 4];
      }
      font(lf).draw(striped, {&all, 1}, 1, 14, "W&gM%", nullptr, ink, false);
      for (std::size_t k = 0; k < std::size(papers); ++k) {
        Surface plain(60, 20, papers[k]);
        font(lf).draw(plain, {&all, 1}, 1, 14, "W&gM%", nullptr, ink, false);
        for (int y = 0; y < 20; ++y) {
          for (int x = 0; x < 60; ++x) {
            if ((x / 3 + y / 4 + shift) % 4 != static_cast<int>(k)) continue;
            ASSERT_EQ(striped.at(x, y), plain.at(x, y))
                << std::hex << "ink " << ink << " paper " << papers[k] << std::dec << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(TextEngineTest, UndefinedAndHighBytesDrawAGlyph) {
  Font& f = font(logFont("MS Sans Serif", -13));
  // 0x81 is undefined in 1252 (shows U+FFFD); 0x80 is the euro sign; 0xE9 e-acute.
  for (unsigned char ch : {0x81, 0x80, 0xE9, 0x9F}) {
    SCOPED_TRACE(static_cast<int>(ch));
    EXPECT_GT(f.advance(ch), 0);
    Surface s(20, 20, kPaper);
    RECT all{0, 0, 20, 20};
    char text[1] = {static_cast<char>(ch)};
    f.draw(s, {&all, 1}, 2, 14, std::string_view(text, 1), nullptr, kInk, false);
    int inked = 0;
    for (int i = 0; i < 400; ++i) inked += s.data()[i] != kPaper;
    EXPECT_GT(inked, 3);
  }
}

// A sheet of the faces the dialog uses, kept as a picture for a person to
// look at; each line's ink must stay inside its own cell.
TEST_F(TextEngineTest, SampleSheetInksOnlyInsideEachCell) {
  Surface s(420, 140, kPaper);
  RECT all{0, 0, 420, 140};
  struct Line {
    LOGFONTA lf;
    const char* text;
  } lines[] = {
      {logFont("MS Sans Serif", -13), "Dialora: the quick brown fox jumps over the lazy dog 0123456789"},
      {logFont("MS Sans Serif", -13, FW_BOLD), "Bold: Angle 45\xB0 \x80 caf\xE9 \x93quoted\x94 \x85"},
      {logFont("MS Sans Serif", -13, 0, true), "Italic: The Dial Control, OK Cancel"},
      {logFont("MS Sans Serif", -13, 0, false, true), "http://www.example.com/hyperlink"},
      {logFont("MS Sans Serif", -13, FW_HEAVY), "Heavy, thickened: Dialora 0123456789"},
      {logFont("MS Sans Serif", -11), "8 point: ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"},
  };
  int top = 4;
  for (Line& line : lines) {
    SCOPED_TRACE(line.text);
    Font& f = font(line.lf);
    const int height = f.metrics().height;
    f.draw(s, {&all, 1}, 6, top + f.metrics().ascent, line.text, nullptr, 0x000000, false);
    int inked = 0;
    for (int y = std::max(0, top - 6); y < top + height + 6; ++y) {
      for (int x = 0; x < 420; ++x) {
        if (s.at(x, y) == kPaper) continue;
        ++inked;
        ASSERT_TRUE(y >= top && y < top + height) << "row " << y;
      }
    }
    EXPECT_GT(inked, 100);
    top += height + 6;
  }
  // Written to the test's working directory in the build tree.
  EXPECT_TRUE(writePng(s, "text-sample.png"));
}

TEST_F(TextEngineTest, TextOnPaperLeavesWhatAFillAndTheBlendsLeave) {
  // The copied glyph images against the fill followed by the blends, pixel
  // by pixel, over a striped surface (so a pixel left alone shows); when
  // the glyphs do not keep to their cell, nothing may change.
  struct Case {
    const char* name;
    LOGFONTA lf;
    const char* text;
    int x, top;
    std::vector<RECT> clip;
    int widthChange = 0;  // a cell wider or narrower than the text's advances
  };
  const Case cases[] = {
      {"every digit", logFont("MS Sans Serif", -13), "0123456789", 1, 2, {{0, 0, 60, 24}}},
      {"clip cuts inside cells", logFont("MS Sans Serif", -13), "4711", 3, 1, {{7, 0, 9, 24}, {12, 3, 30, 9}}},
      {"off the right and the bottom", logFont("MS Sans Serif", -16), "98765", 31, 12, {{0, 0, 60, 24}}},
      {"high bytes", logFont("MS Sans Serif", -13), "\xB0\xE9\xFC\x80", 2, 3, {{0, 0, 60, 24}}},
      {"cell wider than the text", logFont("MS Sans Serif", -13), "12", 2, 3, {{0, 0, 60, 24}}, 5},
      {"cell narrower than the text", logFont("MS Sans Serif", -13), "12", 2, 3, {{0, 0, 60, 24}}, -3},
      {"larger size", logFont("MS Sans Serif", -20), "360", 0, 0, {{0, 0, 60, 24}}},
      {"too large for whole cells", logFont("MS Sans Serif", -72), "8", -9, -30, {{0, 0, 60, 24}}},
      {"digits", logFont("MS Sans Serif", -13), "225", 4, 3, {{0, 0, 60, 24}}},
      {"clip cuts the glyphs", logFont("MS Sans Serif", -13), "Dialora", 4, 3, {{10, 5, 31, 14}}},
      {"two clip rectangles", logFont("MS Sans Serif", -13), "W&gM%", 2, 2, {{0, 0, 20, 24}, {26, 8, 60, 12}}},
      {"partly off the surface", logFont("MS Sans Serif", -13), "359", -5, -4, {{0, 0, 60, 24}}},
      {"bold", logFont("MS Sans Serif", -13, FW_BOLD), "180 deg", 1, 4, {{0, 0, 60, 24}}},
      {"underlined", logFont("MS Sans Serif", -13, 0, false, true), "45", 3, 3, {{0, 0, 60, 24}}},
      {"italic overhang", logFont("MS Sans Serif", -16, 0, true), "ffj", 3, 2, {{0, 0, 60, 24}}},
      {"spaces only", logFont("MS Sans Serif", -13), "   ", 6, 3, {{0, 0, 60, 24}}},
      {"cells wider than sixteen", logFont("MS Sans Serif", -40), "80", 1, -12, {{0, 0, 60, 24}}},
      {"clip cuts wide cells", logFont("MS Sans Serif", -40), "80", 1, -12, {{5, 0, 38, 24}, {44, 3, 50, 20}}},
  };
  const std::uint32_t pairs[][2] = {{kInk, kPaper}, {0x000000, 0xFFFFFF}, {0xFFFF00, 0x102030}, {kInk, kPaper}};
  auto striped = [] {
    Surface s(60, 24);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 60; ++x) s.row(y)[x] = (x / 2 + y) % 3 ? 0x336699 : 0x996633;
    }
    return s;
  };
  int copied = 0, declined = 0;
  for (const Case& c : cases) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE(std::string(c.name) + " ink " + std::to_string(pair[0]));
      Font& f = font(c.lf);
      const int width = f.textWidth(c.text) + c.widthChange, height = f.metrics().height;
      Surface fast = striped(), slow = striped();
      const bool drawn = f.drawOnPaper(fast, c.clip, c.x, c.top, width, c.text, pair[0], pair[1]);
      if (!drawn) {
        ++declined;
        const Surface untouched = striped();
        for (int y = 0; y < 24; ++y) {
          for (int x = 0; x < 60; ++x) ASSERT_EQ(fast.at(x, y), untouched.at(x, y)) << x << "," << y;
        }
        EXPECT_TRUE(fast.dirty().empty());
        continue;
      }
      ++copied;
      for (const RECT& r : c.clip) {
        const RECT cell = rects::intersect(RECT{c.x, c.top, c.x + width, c.top + height}, r);
        for (int y = std::max<int>(cell.top, 0); y < std::min<int>(cell.bottom, 24); ++y) {
          for (int x = std::max<int>(cell.left, 0); x < std::min<int>(cell.right, 60); ++x) slow.row(y)[x] = pair[1];
        }
      }
      f.draw(slow, c.clip, c.x, c.top + f.metrics().ascent, c.text, nullptr, pair[0], false);
      const Surface before = striped();
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 60; ++x) {
          ASSERT_EQ(fast.at(x, y), slow.at(x, y)) << std::hex << fast.at(x, y) << std::dec << " at " << x << "," << y;
          if (fast.at(x, y) == before.at(x, y)) continue;
          const bool marked = std::any_of(fast.dirty().begin(), fast.dirty().end(), [&](const RECT& d) {
            return x >= d.left && x < d.right && y >= d.top && y < d.bottom;
          });
          ASSERT_TRUE(marked) << "changed but not dirty at " << x << "," << y;
        }
      }
    }
  }
  EXPECT_GT(copied, 20);
  EXPECT_GT(declined, 0);  // the italic overhang reaches out of its cell
}

}  // namespace
}  // namespace dlr::gdi

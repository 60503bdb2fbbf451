// The text calls of the interface on a window-like DC, with the pinned
// test font: creation, metrics, measuring, output and DrawTextA.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <windows.h>
#include "GdiTestSupport.h"

namespace dlr::gdi::testing {
namespace {

// Surface pixels hold red in the high byte (0xRRGGBB) while a COLORREF holds it in the low byte,
// so each text colour is spelled twice. RGB(255, 255, 0) is the number 0x00FFFF, but its pixel
// reads 0xFFFF00. Change both forms together.
constexpr std::uint32_t kPaper = 0xC0C0C0;
constexpr COLORREF kInkColor = RGB(0, 0, 128);
constexpr std::uint32_t kInk = 0x000080;
constexpr COLORREF kBackColor = RGB(255, 255, 0);
constexpr std::uint32_t kBack = 0xFFFF00;

// Checks each channel on its own: it must lie between the two end colours, both included. From
// kPaper to kInk, red and green may run from 0x00 to 0xC0 and blue from 0x80 to 0xC0, so 0x6060A0
// passes and 0x606070 fails on blue. It does not check that the channels share one mixing ratio.
bool isBlendOf(std::uint32_t p, std::uint32_t from, std::uint32_t to) {
  for (int shift : {0, 8, 16}) {
    int c = (p >> shift) & 0xFF, a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    if (c < std::min(a, b) || c > std::max(a, b)) return false;
  }
  return true;
}

struct Box {
  // Starts inside out, so the first pixel sets all four sides through min and max, and a box that
  // got no pixel keeps left > right.
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  bool empty() const { return left > right; }
};

class TextOutTest : public GdiTest {
 protected:
  // The tests count on this state: a 160 by 60 surface full of kPaper, the 13 pixel font selected,
  // and a transparent background. Loops and clear() repeat the size as plain numbers, so they must
  // change with it.
  void SetUp() override {
    GdiTest::SetUp();
    dc_ = windowDC(160, 60, kPaper);
    font_ = makeFont(-13);
    old_ = SelectObject(dc_, font_);
    SetTextColor(dc_, kInkColor);
    SetBkColor(dc_, kBackColor);
    SetBkMode(dc_, TRANSPARENT);
  }
  void TearDown() override {
    // Putting the first font back also deselects any font a test selected later. It has to come
    // before the deletions, because a font should not be deleted while a DC still holds it.
    SelectObject(dc_, old_);
    for (HFONT f : fonts_) DeleteObject(f);
    GdiTest::TearDown();
  }

  // A negative height asks for the character height, without the internal leading. The handle goes
  // into fonts_ and TearDown deletes it, so a caller must not delete it.
  HFONT makeFont(int height, int weight = FW_NORMAL, bool underline = false, const char* face = "MS Sans Serif") {
    HFONT f = CreateFontA(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    EXPECT_NE(f, nullptr);
    fonts_.push_back(f);
    return f;
  }

  SIZE extent(const char* s) {
    // Starting at -1 exposes a call that reports success but writes no size. The result depends on
    // the font selected at the time of the call.
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(dc_, s, static_cast<int>(std::strlen(s)), &size));
    return size;
  }
  TEXTMETRICA metrics() {
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(dc_, &tm));
    return tm;
  }
  // The box of pixels that are no longer `fill`.
  Box ink(std::uint32_t fill = kPaper) {
    Box b;
    for (auto [x, y] : changed(fill)) {
      b.left = std::min(b.left, x), b.top = std::min(b.top, y);
      // The far sides are exclusive, as in a RECT: a last pixel at x = 29 gives right = 30.
      b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
    }
    return b;
  }
  // Writes the pixels directly and takes the 60 rows as one unbroken run. The DC is not involved,
  // so its font, alignment, colours and current position carry over to the next drawing.
  void clear() { std::fill(surface().row(0), surface().row(0) + 160 * 60, kPaper); }

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::vector<HFONT> fonts_;
};

TEST_F(TextOutTest, CreateFontKeepsTheDescription) {
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  // The numeric arguments from height to orientation, and the three precision and quality values,
  // all differ, so two swapped fields would show up below.
  HFONT f = CreateFontA(-13, 2, 3, 4, FW_BOLD, TRUE, TRUE, TRUE, DEFAULT_CHARSET, 5, 6, 7, VARIABLE_PITCH | FF_SWISS,
                        "A face name that is longer than the thirty-one characters allowed");
  ASSERT_NE(f, nullptr);
  fonts_.push_back(f);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWidth, 2);
  EXPECT_EQ(lf.lfEscapement, 3);
  EXPECT_EQ(lf.lfOrientation, 4);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfItalic && lf.lfUnderline && lf.lfStrikeOut);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfOutPrecision, 5);
  EXPECT_EQ(lf.lfClipPrecision, 6);
  EXPECT_EQ(lf.lfQuality, 7);
  EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  // LF_FACESIZE is 32, which leaves 31 characters and the terminator; the expected text is exactly
  // the first 31.
  EXPECT_EQ(std::string(lf.lfFaceName), std::string("A face name that is longer than"));

  // The indirect form copies: changing the caller's struct afterwards changes nothing.
  LOGFONTA mine = lf;
  HFONT g = CreateFontIndirectA(&mine);
  ASSERT_NE(g, nullptr);
  fonts_.push_back(g);
  mine.lfHeight = 99;
  LOGFONTA back{};
  GetObjectA(g, sizeof back, &back);
  EXPECT_EQ(back.lfHeight, -13);

  // No face name is an empty one.
  HFONT unnamed = CreateFontA(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(unnamed, nullptr);
  fonts_.push_back(unnamed);
  // `back` still holds the long face name of g, so an empty first character shows that this call
  // wrote the field.
  GetObjectA(unnamed, sizeof back, &back);
  EXPECT_EQ(back.lfFaceName[0], '\0');
}

TEST_F(TextOutTest, MetricsOfTheDialogFont) {
  // "MS Sans Serif" at 10 points is -13 pixels at 96 dpi.
  TEXTMETRICA tm = metrics();
  EXPECT_EQ(tm.tmHeight, 15);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The cell height less the character height: 15 - 13 = 2.
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  SIZE letters = extent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The mean width of the 52 letters, rounded to the nearest pixel by integer steps. A total of
  // 416 gives 416 / 26 = 16, then (16 + 1) / 2 = 8.
  EXPECT_EQ(tm.tmAveCharWidth, (letters.cx / 26 + 1) / 2);
  EXPECT_GE(tm.tmMaxCharWidth, extent("W").cx);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_EQ(tm.tmItalic, 0);
  EXPECT_EQ(tm.tmUnderlined, 0);
  EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
  EXPECT_EQ(tm.tmDigitizedAspectY, 96);
  // A proportional outline face of the Swiss kind.
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
  // The three low bits are TMPF_FIXED_PITCH, TMPF_VECTOR and TMPF_TRUETYPE. Despite its name, the
  // first one is set when the pitch is variable.
  EXPECT_EQ(tm.tmPitchAndFamily & 0x07, 0x07);

  // From here on metrics() and extent() measure the bold font, which is why the normal values were
  // kept in `tm`.
  SelectObject(dc_, makeFont(-13, FW_BOLD, true));
  TEXTMETRICA bold = metrics();
  EXPECT_EQ(bold.tmWeight, FW_BOLD);
  EXPECT_NE(bold.tmUnderlined, 0);
  EXPECT_EQ(bold.tmHeight, 15);
  EXPECT_GE(bold.tmAveCharWidth, tm.tmAveCharWidth);
}

TEST_F(TextOutTest, TextFaceIsTheFaceThatDraws) {
  char name[LF_FACESIZE] = {};
  EXPECT_EQ(GetTextFaceA(dc_, LF_FACESIZE, name), 12);  // with its terminator
  EXPECT_STREQ(name, "DejaVu Sans");
  // A null buffer asks for the size needed: 11 characters and the terminator.
  EXPECT_EQ(GetTextFaceA(dc_, 0, nullptr), 12);
  char small[7];
  // The filler makes a missing terminator visible: six letters must be followed by a zero in the
  // seventh byte.
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(GetTextFaceA(dc_, 7, small), 7);
  EXPECT_STREQ(small, "DejaVu");
  // A zero count with a real buffer is a failure, unlike the size query with a null buffer above.
  EXPECT_EQ(GetTextFaceA(dc_, 0, small), 0);
  EXPECT_EQ(GetTextFaceA(reinterpret_cast<HDC>(0x1234), LF_FACESIZE, name), 0);
}

TEST_F(TextOutTest, ExtentIsTheAdvanceSumAndTheCellHeight) {
  SIZE whole = extent("Dialora");
  // The widths of the single characters must add up with no kerning between them. Output can then
  // be split at any character, which the current position test relies on.
  long sum = 0;
  for (const char* c = "Dialora"; *c; ++c) {
    char one[2] = {*c, 0};
    sum += extent(one).cx;
  }
  EXPECT_EQ(whole.cx, sum);
  EXPECT_EQ(whole.cy, 15);
  EXPECT_EQ(extent("").cx, 0);
  EXPECT_EQ(extent("").cy, 15);
  // Only the count says where the text ends.
  SIZE counted{};
  EXPECT_TRUE(GetTextExtentPoint32A(dc_, "Dialora", 3, &counted));
  EXPECT_EQ(counted.cx, extent("Dia").cx);

  SIZE size{};
  // Each of these calls has one bad argument and is otherwise valid, so a wrong result points at a
  // single check.
  EXPECT_FALSE(GetTextExtentPoint32A(dc_, "x", 1, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(dc_, nullptr, 1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(dc_, "x", -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "x", 1, &size));
  TEXTMETRICA tm;
  EXPECT_FALSE(GetTextMetricsA(dc_, nullptr));
  EXPECT_FALSE(GetTextMetricsA(reinterpret_cast<HDC>(0x1234), &tm));
}

TEST_F(TextOutTest, TransparentTextBlendsOnlyInsideTheClip) {
  // The cell starts at (5, 4) and is 15 high, covering rows 4 to 18, so the clip cuts it at the
  // left, the top and the bottom.
  IntersectClipRect(dc_, 12, 6, 40, 18);
  // Drops what was recorded earlier, so the rectangles checked below come from this text output
  // alone.
  surface().clearDirty();
  ASSERT_TRUE(TextOutA(dc_, 5, 4, "Dialora", 7));
  auto touched = changed(kPaper);
  // Without a minimum, the loop below would also pass when nothing was drawn.
  ASSERT_GT(touched.size(), 20u);
  for (auto [x, y] : touched) {
    ASSERT_TRUE(x >= 12 && x < 40 && y >= 6 && y < 18) << x << "," << y;
    ASSERT_TRUE(isBlendOf(surface().at(x, y), kPaper, kInk)) << std::hex << surface().at(x, y);
  }
  ASSERT_FALSE(surface().dirty().empty());
  for (const RECT& d : surface().dirty()) {
    EXPECT_TRUE(d.left >= 12 && d.top >= 6 && d.right <= 40 && d.bottom <= 18);
  }
}

TEST_F(TextOutTest, OpaqueTextFillsItsCellWithTheBackground) {
  SetBkMode(dc_, OPAQUE);
  SIZE size = extent("Dialora");
  ASSERT_TRUE(TextOutA(dc_, 7, 9, "Dialora", 7));
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 160; ++x) {
      std::uint32_t p = surface().at(x, y);
      // The cell is half open: with a height of 15 it covers rows 9 to 23.
      bool inCell = x >= 7 && x < 7 + size.cx && y >= 9 && y < 9 + size.cy;
      if (inCell) {
        ASSERT_TRUE(isBlendOf(p, kBack, kInk)) << x << "," << y;
      } else {
        ASSERT_EQ(p, kPaper) << x << "," << y;
      }
    }
  }
  // The internal leading above the capitals is pure background.
  for (int x = 7; x < 7 + size.cx; ++x) EXPECT_EQ(surface().at(x, 9), kBack);
  // Drawn again at the same place, nothing changes.
  std::vector<std::uint32_t> once = pixels();
  // The background is filled again before the glyphs, so soft edges blend with kBack and not with
  // the ink already there. In transparent mode a second pass could darken them.
  TextOutA(dc_, 7, 9, "Dialora", 7);
  EXPECT_EQ(pixels(), once);
}

TEST_F(TextOutTest, AlignmentMovesTheReferencePoint) {
  TextOutA(dc_, 60, 30, "Dialora", 7);
  const Box base = ink();
  ASSERT_FALSE(base.empty());
  const SIZE size = extent("Dialora");
  const TEXTMETRICA tm = metrics();
  // The shift expected against the default top left alignment. With an ascent of 12 and a height
  // of 15, TA_BASELINE moves the text up by 12 and TA_BOTTOM by 15. Halving an odd width drops the
  // fraction: -45 / 2 is -22.
  struct Case {
    UINT align;
    int dx, dy;
  } cases[] = {
      {TA_RIGHT, -size.cx, 0},
      {TA_CENTER, -size.cx / 2, 0},
      {TA_BASELINE, 0, -tm.tmAscent},
      {TA_BOTTOM, 0, -tm.tmHeight},
      {TA_CENTER | TA_BOTTOM, -size.cx / 2, -tm.tmHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // Old pixels would otherwise widen the box that ink() finds.
    clear();
    SetTextAlign(dc_, c.align);
    TextOutA(dc_, 60, 30, "Dialora", 7);
    Box b = ink();
    EXPECT_EQ(b.left, base.left + c.dx);
    EXPECT_EQ(b.right, base.right + c.dx);
    EXPECT_EQ(b.top, base.top + c.dy);
    EXPECT_EQ(b.bottom, base.bottom + c.dy);
  }
}

TEST_F(TextOutTest, UpdateCpContinuesWhereTheLastOutputEnded) {
  TextOutA(dc_, 10, 5, "Dialora", 7);
  std::vector<std::uint32_t> whole = pixels();
  clear();
  SetTextAlign(dc_, TA_UPDATECP);
  MoveToEx(dc_, 10, 5, nullptr);
  TextOutA(dc_, 99, 99, "Dia", 3);  // x and y are ignored
  // Starts at 10 plus the width of "Dia", where the first call left the current position, so the
  // two parts must match the string drawn in one go.
  TextOutA(dc_, 99, 99, "lora", 4);
  EXPECT_EQ(pixels(), whole);
  POINT cp{};
  GetCurrentPositionEx(dc_, &cp);
  EXPECT_EQ(cp.x, 10 + extent("Dialora").cx);
  EXPECT_EQ(cp.y, 5);
  // Right-aligned output walks to the left.
  SetTextAlign(dc_, TA_UPDATECP | TA_RIGHT);
  // The current position is now the right edge of the text, and afterwards it stands at the left
  // edge, one text width back.
  TextOutA(dc_, 0, 0, "ab", 2);
  GetCurrentPositionEx(dc_, &cp);
  EXPECT_EQ(cp.x, 10 + extent("Dialora").cx - extent("ab").cx);
}

TEST_F(TextOutTest, ViewportOriginShiftsOutput) {
  TextOutA(dc_, 20, 20, "Dialora", 7);
  const Box base = ink();
  clear();
  // The origin is added to logical coordinates: (20, 20) lands on (27, 16).
  SetViewportOrgEx(dc_, 7, -4, nullptr);
  TextOutA(dc_, 20, 20, "Dialora", 7);
  const Box moved = ink();
  EXPECT_EQ(moved.left, base.left + 7);
  EXPECT_EQ(moved.top, base.top - 4);
}

TEST_F(TextOutTest, UnderlinedFontDrawsARowAcrossTheText) {
  SelectObject(dc_, makeFont(-13, FW_NORMAL, true));
  const SIZE size = extent("Dialora");
  TextOutA(dc_, 10, 10, "Dialora", 7);
  const TEXTMETRICA tm = metrics();
  int rows = 0;
  // Searches only the rows below the baseline, 22 to 24. A row counts when every pixel across the
  // text is pure ink, and the pixels just outside it must still be paper.
  for (int y = 10 + tm.tmAscent; y < 10 + tm.tmHeight; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + size.cx; ++x) full = full && surface().at(x, y) == kInk;
    if (!full) continue;
    ++rows;
    EXPECT_EQ(surface().at(9, y), kPaper);
    EXPECT_EQ(surface().at(10 + size.cx, y), kPaper);
  }
  EXPECT_EQ(rows, 1);
}

TEST_F(TextOutTest, ExtTextOutOpaqueRectClipAndSpacing) {
  // ETO_OPAQUE with no text is a fill of the rectangle.
  RECT r{3, 4, 30, 20};
  // The fill uses the background colour even though the mode is TRANSPARENT. Right and bottom are
  // exclusive, giving 30 - 3 = 27 columns and 20 - 4 = 16 rows, with (29, 19) as the last pixel.
  ASSERT_TRUE(ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(changed(kPaper).size(), 27u * 16u);
  EXPECT_EQ(surface().at(3, 4), kBack);
  EXPECT_EQ(surface().at(29, 19), kBack);

  // ETO_CLIPPED keeps the text inside the rectangle.
  clear();
  RECT cut{10, 0, 25, 60};
  ASSERT_TRUE(ExtTextOutA(dc_, 5, 5, ETO_CLIPPED, &cut, "Dialora", 7, nullptr));
  Box b = ink();
  ASSERT_FALSE(b.empty());
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.right, 25);

  // Explicit advances place each character on its own cell.
  clear();
  // The characters start at 5, 25 and 45. The third advance only moves the end of the run, so it
  // has no effect on the pixels.
  const INT dx[3] = {20, 20, 20};
  ExtTextOutA(dc_, 5, 5, 0, nullptr, "Dia", 3, dx);
  std::vector<std::uint32_t> spaced = pixels();
  clear();
  TextOutA(dc_, 5, 5, "D", 1);
  TextOutA(dc_, 25, 5, "i", 1);
  TextOutA(dc_, 45, 5, "a", 1);
  EXPECT_EQ(pixels(), spaced);
}

TEST_F(TextOutTest, BadArgumentsFailWithoutDrawing) {
  EXPECT_FALSE(TextOutA(dc_, 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(dc_, 0, 0, "abc", -1));
  EXPECT_FALSE(TextOutA(reinterpret_cast<HDC>(0x1234), 0, 0, "abc", 3));
  // A count of zero is valid and draws nothing; only a negative count is an error.
  EXPECT_TRUE(TextOutA(dc_, 0, 0, "abc", 0));
  // Adding a width or height to such a coordinate can leave the range of an int. The calls must
  // still succeed, and no pixel may wrap round onto the surface.
  EXPECT_TRUE(TextOutA(dc_, INT32_MAX, INT32_MIN, "abc", 3));
  EXPECT_TRUE(TextOutA(dc_, INT32_MIN, 5, "abc", 3));
  EXPECT_TRUE(changed(kPaper).empty());
  // This handle was valid once, whereas 0x1234 never came from a create call; both have to be
  // refused.
  HDC released = windowDC(10, 10);
  releaseWindowDC(released);
  EXPECT_FALSE(TextOutA(released, 0, 0, "abc", 3));
}

TEST_F(TextOutTest, MonochromeBitmapGetsOnlyBlackAndWhite) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(60, 20, 1, 1, nullptr);
  HGDIOBJ oldBitmap = SelectObject(mem, bm);
  HGDIOBJ oldFont = SelectObject(mem, font_);
  // A bitmap created without bits has undefined content, so it is made white before pixels are
  // counted.
  PatBlt(mem, 0, 0, 60, 20, WHITENESS);
  SetTextColor(mem, RGB(0, 0, 0));
  SetBkMode(mem, TRANSPARENT);
  TextOutA(mem, 2, 2, "Dialora", 7);
  const Surface& s = *bitmapSurface(bm);
  int black = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    // Even a bitmap of one bit per pixel is read here as 32-bit pixels. Soft glyph edges must have
    // become black or white, with no grey between.
    ASSERT_TRUE(s.data()[i] == 0 || s.data()[i] == 0xFFFFFF);
    black += s.data()[i] == 0;
  }
  EXPECT_GT(black, 20);
  // Both objects leave the DC before anything is deleted. The font belongs to the fixture and is
  // deleted in TearDown.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBitmap);
  DeleteObject(bm);
  DeleteDC(mem);
}

// ---- DrawTextA ----

TEST_F(TextOutTest, DrawTextCalcRectMeasuresLikeTheExtent) {
  RECT r{5, 6, 5, 6};
  EXPECT_EQ(DrawTextA(dc_, "Dialora", -1, &r, DT_CALCRECT | DT_SINGLELINE), 15);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right, 5 + extent("Dialora").cx);
  EXPECT_EQ(r.bottom, 6 + 15);
  EXPECT_TRUE(changed(kPaper).empty());

  // Wrapping at the given width gives the height of all lines.
  const int word = extent("Dialora").cx;
  // Two spare pixels hold one word but not two, so the text takes three lines of 15. The right
  // side then shrinks to the widest line, without the space at the break.
  RECT wrap{0, 0, word + 2, 0};
  EXPECT_EQ(DrawTextA(dc_, "Dialora Dialora Dialora", -1, &wrap, DT_CALCRECT | DT_WORDBREAK), 45);
  EXPECT_EQ(wrap.bottom, 45);
  EXPECT_EQ(wrap.right, word);
  EXPECT_TRUE(changed(kPaper).empty());
}

TEST_F(TextOutTest, DrawTextDrawsWhereTheLayoutSays) {
  // A centred single line draws like TextOutA at the centred position.
  RECT r{0, 0, 160, 60};
  const SIZE size = extent("Dialora");
  // The result is the distance from the top of the rectangle to the bottom of the text: 45 / 2 =
  // 22, plus 15, is 37.
  EXPECT_EQ(DrawTextA(dc_, "Dialora", 7, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), (60 - 15) / 2 + 15);
  std::vector<std::uint32_t> drawn = pixels();
  clear();
  TextOutA(dc_, (160 - size.cx) / 2, (60 - 15) / 2, "Dialora", 7);
  EXPECT_EQ(pixels(), drawn);

  // Clipped to its rectangle, unless DT_NOCLIP.
  clear();
  RECT narrow{10, 10, 20, 30};
  DrawTextA(dc_, "Dialora", 7, &narrow, DT_SINGLELINE);
  Box b = ink();
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.right, 20);
  clear();
  DrawTextA(dc_, "Dialora", 7, &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(ink().right, 20);
}

TEST_F(TextOutTest, DrawTextMnemonicUnderlinesOneCharacter) {
  RECT r{10, 10, 150, 50};
  const TEXTMETRICA tm = metrics();
  const int oWidth = extent("O").cx;
  DrawTextA(dc_, "&Open", -1, &r, DT_SINGLELINE);
  std::vector<std::uint32_t> withMnemonic = pixels();
  // The underline is the only difference from the text without it...
  clear();
  DrawTextA(dc_, "Open", -1, &r, DT_SINGLELINE);
  std::vector<std::uint32_t> plain = pixels();
  int differing = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (withMnemonic[y * 160 + x] == plain[y * 160 + x]) continue;
      ++differing;
      // With an ascent of 12 and a height of 15 this allows rows 22 to 24, below the baseline, and
      // only the columns of the "O".
      EXPECT_TRUE(y > 10 + tm.tmAscent - 1 && y < 10 + tm.tmHeight) << y;
      EXPECT_TRUE(x >= 10 && x < 10 + oWidth) << x;
    }
  }
  EXPECT_GE(differing, oWidth - 1);
  // ...hidden with DT_HIDEPREFIX, alone with DT_PREFIXONLY.
  clear();
  DrawTextA(dc_, "&Open", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(pixels(), plain);
  clear();
  // Draws the line without the letters, so the box gives the exact extent of the underline: the
  // full advance of "O".
  DrawTextA(dc_, "&Open", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
  Box only = ink();
  ASSERT_FALSE(only.empty());
  EXPECT_EQ(only.left, 10);
  EXPECT_EQ(only.right, 10 + oWidth);
  EXPECT_GE(only.top, 10 + tm.tmAscent);
}

TEST_F(TextOutTest, DrawTextRejectsWhatItCannotRead) {
  RECT r{0, 0, 100, 20};
  EXPECT_EQ(DrawTextA(dc_, nullptr, 3, &r, 0), 0);
  EXPECT_EQ(DrawTextA(dc_, "abc", 3, nullptr, 0), 0);
  // Only -1 means text up to the terminator; other negative counts are refused.
  EXPECT_EQ(DrawTextA(dc_, "abc", -2, &r, 0), 0);
  EXPECT_EQ(DrawTextA(reinterpret_cast<HDC>(0x1234), "abc", 3, &r, 0), 0);
  EXPECT_TRUE(changed(kPaper).empty());
  // -1 reads to the terminator; a count reads no further.
  EXPECT_EQ(DrawTextA(dc_, "a\nb", -1, &r, DT_CALCRECT), 30);
  // Without DT_SINGLELINE the newline starts a second line, so the whole text is 2 * 15 = 30 high,
  // while a count of 1 stops before the newline and gives 15.
  EXPECT_EQ(DrawTextA(dc_, "a\nb", 1, &r, DT_CALCRECT), 15);
}

}  // namespace
}  // namespace dlr::gdi::testing

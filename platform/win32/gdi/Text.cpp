// Fonts and text of the graphics interface: font creation, text output,
// measurement, metrics and DrawTextA, over the font engine.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <win32/user.h>
#include "DeviceContext.h"
#include "DrawText.h"
#include "FontEngine.h"
#include "GdiState.h"
#include "Rasterizer.h"
#include "dlr/gdi/RectList.h"

namespace dlr::gdi {

namespace {

// The character range an outline face reports on code page 1252.
constexpr BYTE kFirstChar = 0x1E;
constexpr BYTE kLastChar = 0xFF;
constexpr BYTE kDefaultChar = 0x1F;
constexpr BYTE kBreakChar = 0x20;
// Bits of tmPitchAndFamily.
constexpr BYTE kVariablePitch = 0x01;  // set for proportional faces, despite its name
constexpr BYTE kVector = 0x02;
constexpr BYTE kTrueType = 0x04;

// Coordinates are added up as long long and brought back here, so a sum beyond the range of int
// stops at its limit instead of wrapping: 2147483647 + 10 gives 2147483647.
int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

int dpiOf(HDC hdc) {
  int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
  return dpi > 0 ? dpi : 96;
}

// What dpiOf answers for a DC that exists, without looking the DC up again.
int screenDpi() {
  System* system = System::current();
  const int dpi = system ? system->host().dpi() : 0;
  return dpi > 0 ? dpi : 96;
}

// The font a DC draws with: its selected font object, or the system font's
// description if the selection no longer names one.
Font* fontOf(const DeviceContext& dc) {
  // Without a current graphics state there is no font, and the callers turn the null into their
  // own failure value.
  GdiState* gdi = currentGdi();
  if (!gdi) return nullptr;
  if (const LOGFONTA* lf = fontDescription(dc.font)) return gdi->fonts().realize(*lf, screenDpi());
  LOGFONTA fallback{};
  std::strcpy(fallback.lfFaceName, "System");
  return gdi->fonts().realize(fallback, screenDpi());
}

// Text of an (pointer, count) argument pair; false when they cannot be read.
bool textArgument(LPCSTR s, long long count, std::string_view& out) {
  // A null pointer is accepted with a count of zero and gives an empty text. The count is a long
  // long so that both the int of TextOutA and the UINT of ExtTextOutA arrive with their value
  // intact.
  if (count < 0 || (count > 0 && !s)) return false;
  out = count > 0 ? std::string_view(s, static_cast<std::size_t>(count)) : std::string_view();
  return true;
}

// With dx the caller's advances replace the font's, one for each byte of text, so dx must hold at
// least text.size() entries. Negative entries count as they are: 8, 8 and -3 give 13, and the sum
// itself may be negative.
long long advanceSum(Font& font, std::string_view text, const INT* dx) {
  if (!dx) return font.textWidth(text);
  long long sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) sum += dx[i];
  return sum;
}

// Puts the corners in order before adding the DC's origin, so a rectangle given right to left or
// bottom to top still covers its area.
RECT toSurface(const DeviceContext& dc, const RECT& r) {
  POINT o = deviceOrigin(dc);
  RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
  return RECT{clampToInt(static_cast<long long>(n.left) + o.x), clampToInt(static_cast<long long>(n.top) + o.y),
              clampToInt(static_cast<long long>(n.right) + o.x), clampToInt(static_cast<long long>(n.bottom) + o.y)};
}

// `clip` is part of an effective clip: disjoint, inside the surface.
void fill(Surface& surface, std::span<const RECT> clip, const RECT& r, std::uint32_t pixel) {
  raster::fillRect(surface, clip, r, pixel, R2_COPYPEN);
}

// An effective clip, cut to a rectangle when one is given. A window's clip
// is a few rectangles: those stay on the stack.
class ClipCut {
 public:
  // Without a rectangle this only views the caller's list, which must then outlive the object and
  // stay unchanged. With one, the pieces are written to small_ for up to eight clip rectangles and
  // to large_ beyond that.
  ClipCut(std::span<const RECT> clip, const RECT* to) {
    if (!to) {
      rects_ = clip;
      return;
    }
    RECT* out = small_.data();
    if (clip.size() > small_.size()) {
      large_.resize(clip.size());
      out = large_.data();
    }
    // Each clip rectangle yields at most one piece, so the buffer cannot overrun. Cutting columns
    // 0 to 10 and 10 to 20 to columns 0 to 5 keeps one piece, as the second comes out empty.
    std::size_t kept = 0;
    for (const RECT& c : clip) {
      const RECT part = rects::intersect(c, *to);
      if (!rects::empty(part)) out[kept++] = part;
    }
    rects_ = std::span<const RECT>(out, kept);
  }
  // rects_ may point into small_, so a plain copy would go on viewing the storage of the object it
  // came from.
  ClipCut(const ClipCut&) = delete;
  ClipCut& operator=(const ClipCut&) = delete;

  std::span<const RECT> rects() const { return rects_; }

 private:
  std::array<RECT, 8> small_{};
  std::vector<RECT> large_;
  std::span<const RECT> rects_;
};

// One line of text with its cell's top-left corner at surface (left, top):
// the cell in the background colour first when the DC is opaque.
// `knownWidth`, when the caller has it, is advanceSum(font, text, dx).
void drawCell(DeviceContext& dc, Font& font, std::span<const RECT> clip, long long left, long long top,
              std::string_view text, const INT* dx, std::optional<long long> knownWidth = std::nullopt) {
  Surface* surface = dc.target.surface.get();
  if (!surface || clip.empty()) return;
  // Far outside the surface nothing can show; this also keeps sums in range.
  constexpr long long kFar = 1LL << 30;
  if (left < -kFar || left > kFar || top < -kFar || top > kFar) return;
  const FontMetrics& m = font.metrics();
  const long long width = knownWidth ? *knownWidth : advanceSum(font, text, dx);
  // The one-call route is tried only for opaque text with the font's own advances on a DC that is
  // not monochrome. When drawOnPaper answers false, the cell and the glyphs are drawn in two steps
  // below.
  if (dc.bkMode == OPAQUE && !dx && !dc.monochrome && width <= kFar &&
      font.drawOnPaper(*surface, clip, static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), text,
                       devicePixel(dc, dc.textColor), devicePixel(dc, dc.bkColor) & 0x00ffffffu)) {
    return;
  }
  if (dc.bkMode == OPAQUE) {
    // Negative advances can make the width negative, so the edges are put in order: left 100 and
    // width -20 give a cell from 80 to 100.
    RECT cell{clampToInt(std::min(left, left + width)), clampToInt(top), clampToInt(std::max(left, left + width)),
              clampToInt(top + m.height)};
    fill(*surface, clip, cell, devicePixel(dc, dc.bkColor));
  }
  // Must follow the cell fill, which would otherwise cover the glyphs. The height passed here is
  // the baseline, the ascent below the cell's top, while drawOnPaper is given the top itself.
  font.draw(*surface, clip, static_cast<int>(left), static_cast<int>(top + m.ascent), text, dx,
            devicePixel(dc, dc.textColor), dc.monochrome);
}

// Shared by TextOutA and ExtTextOutA. It finds the cell's top-left corner from the reference point
// and the alignment in the DC's own coordinates, and adds the device origin only for drawing. A DC
// without a surface draws nothing but still moves its current position and returns TRUE.
BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT* rect, std::string_view text, const INT* dx) {
  DeviceContext* dc = lookupDC(hdc);
  if (!dc) return FALSE;
  Font* font = fontOf(*dc);
  if (!font) return FALSE;
  const FontMetrics& m = font->metrics();
  const bool updateCp = (dc->textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the x and y arguments are ignored and the text starts from the DC's current
  // position.
  const POINT ref = updateCp ? dc->position : POINT{x, y};
  const long long width = advanceSum(*font, text, dx);

  long long left = ref.x;
  // TA_CENTER includes the bit of TA_RIGHT, so the whole field is masked and compared; testing
  // single bits would take centred text for right-aligned.
  switch (dc->textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_RIGHT:
      left -= width;
      break;
    case TA_CENTER:
      left -= width / 2;
      break;
    default:
      break;
  }
  long long top = ref.y;
  // Turns the reference height into the cell's top. With ascent 12 and height 15, a reference at y
  // 100 gives top 88 for TA_BASELINE, 85 for TA_BOTTOM and 100 otherwise.
  switch (dc->textAlign & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BASELINE:
      top -= m.ascent;
      break;
    case TA_BOTTOM:
      top -= m.height;
      break;
    default:
      break;
  }

  if (dc->target.surface) {
    const std::vector<RECT>& all = cachedClip(*dc);
    const RECT given = rect ? toSurface(*dc, *rect) : RECT{};
    // Filled before the text so that the glyphs land on top. It depends on ETO_OPAQUE alone, not
    // on the DC's background mode, which governs only the cell behind the text.
    if (rect && (options & ETO_OPAQUE)) fill(*dc->target.surface, all, given, devicePixel(*dc, dc->bkColor));
    const ClipCut clip(all, rect && (options & ETO_CLIPPED) ? &given : nullptr);
    const POINT o = deviceOrigin(*dc);
    drawCell(*dc, *font, clip.rects(), left + o.x, top + o.y, text, dx, width);
  }

  // The position moves to the far side of the text just placed: right by the width for
  // left-aligned text, left by it for right-aligned text, so the next call continues from there.
  // Centred text leaves it alone.
  if (updateCp) {
    switch (dc->textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
      case TA_RIGHT:
        dc->position.x = clampToInt(ref.x - width);
        break;
      case TA_CENTER:
        break;
      default:
        dc->position.x = clampToInt(ref.x + width);
        break;
    }
  }
  return TRUE;
}

}  // namespace

}  // namespace dlr::gdi

using dlr::gdi::DeviceContext;
using dlr::gdi::Font;
using dlr::gdi::FontMetrics;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) return nullptr;
  return dlr::gdi::createFontObject(*lplf);
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic);
  lf.lfUnderline = static_cast<BYTE>(bUnderline);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a long name is
  // cut but still ends in a zero. A null name leaves the field empty.
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  std::string_view text;
  if (!dlr::gdi::textArgument(lpString, c, text)) return FALSE;
  return dlr::gdi::textOut(hdc, x, y, 0, nullptr, text, nullptr);
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx) {
  std::string_view text;
  if (!dlr::gdi::textArgument(lpString, c, text)) return FALSE;
  return dlr::gdi::textOut(hdc, x, y, options, lprect, text, lpDx);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  DeviceContext* dc = dlr::gdi::lookupDC(hdc);
  std::string_view text;
  if (!dc || !psizl || !dlr::gdi::textArgument(lpString, c, text)) return FALSE;
  Font* font = dlr::gdi::fontOf(*dc);
  if (!font) return FALSE;
  psizl->cx = font->textWidth(text);
  // The height is the font's whatever the text, so an empty string still measures one line high.
  psizl->cy = font->metrics().height;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  DeviceContext* dc = dlr::gdi::lookupDC(hdc);
  if (!dc || !lptm) return FALSE;
  Font* font = dlr::gdi::fontOf(*dc);
  if (!font) return FALSE;
  const FontMetrics& m = font->metrics();
  const int dpi = dlr::gdi::dpiOf(hdc);
  // Filled in locally and copied out at the end, so the caller's structure is untouched when an
  // earlier check fails.
  TEXTMETRICA tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = m.externalLeading;
  tm.tmAveCharWidth = m.aveCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  tm.tmWeight = m.weight;
  tm.tmOverhang = 0;  // outline fonts report none, synthesised bold included
  tm.tmDigitizedAspectX = dpi;
  tm.tmDigitizedAspectY = dpi;
  tm.tmFirstChar = dlr::gdi::kFirstChar;
  tm.tmLastChar = dlr::gdi::kLastChar;
  tm.tmDefaultChar = dlr::gdi::kDefaultChar;
  tm.tmBreakChar = dlr::gdi::kBreakChar;
  tm.tmItalic = m.italic ? 255 : 0;
  tm.tmUnderlined = m.underline ? 255 : 0;
  tm.tmStruckOut = m.strikeOut ? 255 : 0;
  tm.tmPitchAndFamily = static_cast<BYTE>(m.family | dlr::gdi::kVector | dlr::gdi::kTrueType |
                                          (m.fixedPitch ? 0 : dlr::gdi::kVariablePitch));
  // Every string is drawn through code page 1252, whatever was asked for.
  tm.tmCharSet = ANSI_CHARSET;
  *lptm = tm;
  return TRUE;
}

int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
  DeviceContext* dc = dlr::gdi::lookupDC(hdc);
  if (!dc) return 0;
  Font* font = dlr::gdi::fontOf(*dc);
  if (!font) return 0;
  const std::string& face = font->family();
  // The limit of INT_MAX - 1 leaves room to add the terminator to the count without overflowing
  // int.
  const int length = static_cast<int>(std::min<std::size_t>(face.size(), INT_MAX - 1));
  if (!lpName) return length + 1;  // the size a buffer needs, with its terminator
  // Refused before the subtraction below, since a negative length would become a huge size in
  // memcpy.
  if (c <= 0) return 0;
  // Keeps one place for the terminator: with c = 5 the face "Arial" is stored as "Aria" and the
  // result is 5, terminator included.
  const int copied = std::min(length, c - 1);
  std::memcpy(lpName, face.data(), static_cast<std::size_t>(copied));
  lpName[copied] = '\0';
  return copied + 1;
}

// Tries a quick placement for plain text first and falls back on the full layout. On both routes
// DT_CALCRECT writes only the right and bottom of the rectangle and draws nothing, and the result
// comes from the layout whether or not anything is drawn.
int dlr::gdi::drawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  DeviceContext* dc = dlr::gdi::lookupDC(hdc);
  if (!dc || !lprc || !lpchText || cchText < -1) return 0;
  // A count of -1 means the text runs to its terminating zero; lower counts were refused above.
  std::string_view text = cchText == -1 ? std::string_view(lpchText) : std::string_view(lpchText, cchText);
  Font* font = dlr::gdi::fontOf(*dc);
  if (!font) return 0;

  const FontMetrics& m = font->metrics();
  dlr::gdi::TextMeasure measure;
  measure.height = m.height;
  measure.externalLeading = m.externalLeading;
  measure.aveCharWidth = m.aveCharWidth;
  const POINT o = dlr::gdi::deviceOrigin(*dc);
  const bool prefixOnly = (format & DT_PREFIXONLY) != 0;

  // One run on one line (a control's number): placed without a layout.
  if (dlr::gdi::isPlainText(text, format)) {
    // Measured once and used twice, by the placement and again by drawCell as its known width.
    const int width = font->textWidth(text);
    const dlr::gdi::PlainLayout plain = dlr::gdi::layoutPlainText(*lprc, format, width, measure);
    if (plain.fits) {
      if (format & DT_CALCRECT) {
        lprc->right = plain.bounds.right;
        lprc->bottom = plain.bounds.bottom;
        return plain.result;
      }
      // This route draws no underlines, so DT_PREFIXONLY leaves it nothing to do.
      if (!dc->target.surface || !plain.drawn || prefixOnly) return plain.result;
      const RECT target = dlr::gdi::toSurface(*dc, *lprc);
      const dlr::gdi::ClipCut clip(dlr::gdi::cachedClip(*dc), (format & DT_NOCLIP) ? nullptr : &target);
      dlr::gdi::drawCell(*dc, *font, clip.rects(), static_cast<long long>(plain.left) + o.x,
                         static_cast<long long>(plain.top) + o.y, text, nullptr, width);
      return plain.result;
    }
  }

  // Set only now because the quick route passes a finished width instead. The layout calls it for
  // the runs it needs measured, with the same font that draws them.
  measure.width = [font](std::string_view run) { return font->textWidth(run); };
  const dlr::gdi::TextLayout layout = dlr::gdi::layoutDrawText(text, *lprc, format, measure);

  if (format & DT_CALCRECT) {
    lprc->right = layout.bounds.right;
    lprc->bottom = layout.bounds.bottom;
    return layout.result;
  }
  if (!dc->target.surface) return layout.result;

  const RECT target = dlr::gdi::toSurface(*dc, *lprc);
  const dlr::gdi::ClipCut clip(dlr::gdi::cachedClip(*dc), (format & DT_NOCLIP) ? nullptr : &target);
  const std::uint32_t ink = dlr::gdi::devicePixel(*dc, dc->textColor);
  for (const dlr::gdi::TextLine& line : layout.lines) {
    const long long top = static_cast<long long>(line.top) + o.y;
    // DT_PREFIXONLY skips the characters and leaves just the underlines below.
    if (!prefixOnly) {
      for (const dlr::gdi::TextRun& run : line.runs) {
        dlr::gdi::drawCell(*dc, *font, clip.rects(), static_cast<long long>(run.x) + o.x, top, run.text, nullptr);
      }
    }
    for (const dlr::gdi::UnderlineSpan& u : line.underlines) {
      // Underlines do not pass through drawCell, so its limit on far-off positions is repeated
      // here, before the height is narrowed to int.
      if (top < -(1LL << 30) || top > (1LL << 30)) continue;
      font->drawUnderline(*dc->target.surface, clip.rects(), dlr::gdi::clampToInt(static_cast<long long>(u.left) + o.x),
                          dlr::gdi::clampToInt(static_cast<long long>(u.right) + o.x), static_cast<int>(top + m.ascent),
                          ink, dc->monochrome);
    }
  }
  return layout.result;
}

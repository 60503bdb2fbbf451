#include "FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "Coverage.h"
#include "FontMatchCache.h"
#include "dlr/common/Cp1252.h"

namespace dlr::gdi {

namespace {

// Beyond this em size glyph images grow without bound; nothing asks for it.
constexpr int kMaxEmPixels = 1024;
// Realised fonts kept before the caches start over.
constexpr std::size_t kMaxFonts = 64;
constexpr int kDefaultEmAt96 = 13;
// Whole cells are kept for text of a control's size; larger text is drawn
// glyph by glyph.
constexpr std::size_t kMaxCellPixels = 64 * 64;
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;
// Glyph images are drawn at their pixel advances: the scaled linear ones
// are not read.
constexpr FT_Int32 kRenderFlags = kLoadFlags | FT_LOAD_RENDER | FT_LOAD_LINEAR_DESIGN;

struct Glyph {
  int left = 0;  // pen position to first column
  int top = 0;   // baseline up to first row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
  // Per row, the columns [first, second) outside which coverage is zero.
  std::vector<std::pair<int, int>> inked;
};

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string faceName(const LOGFONTA& lf) { return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)); }

// The family to ask fontconfig for. The classic system's own faces exist
// nowhere else; they name the desktop's generic families instead.
std::string requestedFamily(const LOGFONTA& lf) {
  std::string name = lowered(faceName(lf));
  static constexpr std::string_view kSans[] = {"ms sans serif", "ms shell dlg", "ms shell dlg 2", "system", "helv"};
  static constexpr std::string_view kMono[] = {"courier", "fixedsys", "terminal"};
  static constexpr std::string_view kSerif[] = {"ms serif", "tms rmn"};
  auto in = [&](auto& list) { return std::find(std::begin(list), std::end(list), name) != std::end(list); };
  if (in(kSans)) return "sans-serif";
  if (in(kMono)) return "monospace";
  if (in(kSerif)) return "serif";
  if (!name.empty()) return faceName(lf);
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return "monospace";
  if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "serif";
  return "sans-serif";
}

int roundDiv(long long num, long long den) {
  // Round half away from zero; den > 0.
  return static_cast<int>(num >= 0 ? (num * 2 + den) / (den * 2) : -((-num * 2 + den) / (den * 2)));
}

RECT intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Sets or blends every pixel of `area` (already clipped) by the coverage
// map whose (0, 0) lies at (originX, originY).
void paintCoverage(Surface& surface, const RECT& area, int originX, int originY, int pitch,
                   const std::uint8_t* coverage, std::uint32_t pixel, bool monochrome) {
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = surface.row(y);
    const std::uint8_t* src = coverage ? coverage + static_cast<std::size_t>(y - originY) * pitch : nullptr;
    for (int x = area.left; x < area.right; ++x) {
      unsigned a = src ? src[x - originX] : 255;
      if (a == 0) continue;
      if (monochrome) {
        if (a >= 128) row[x] = pixel;
      } else {
        row[x] = blendCoverage(row[x], pixel, a);
      }
    }
  }
}

// `rows` rows of `n` pixels from `src`, `pitch` apart, to `dst`, `stride`
// apart. A cell of a control's text is 4 to 16 pixels wide: two overlapping
// copies of a fixed size do a row, chosen once for all the rows.
void copyCellRows(std::uint32_t* dst, std::size_t stride, const std::uint32_t* src, std::size_t pitch, std::size_t rows,
                  std::size_t n) {
  if (n >= 4 && n <= 8) {
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const d = dst + y * stride;
      const std::uint32_t* const s = src + y * pitch;
      std::memcpy(d, s, 16);
      std::memcpy(d + n - 4, s + n - 4, 16);
    }
  } else if (n > 8 && n <= 16) {
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint32_t* const d = dst + y * stride;
      const std::uint32_t* const s = src + y * pitch;
      std::memcpy(d, s, 32);
      std::memcpy(d + n - 8, s + n - 8, 32);
    }
  } else {
    for (std::size_t y = 0; y < rows; ++y) std::memcpy(dst + y * stride, src + y * pitch, n * sizeof(std::uint32_t));
  }
}

// The ink blended over one paper colour at each coverage level, each level
// worked out when first needed: text mostly lands on a plain background.
class InkOnPaper {
 public:
  bool is(std::uint32_t ink, std::uint32_t paper) const { return started_ && ink_ == ink && paper_ == paper; }
  void start(std::uint32_t ink, std::uint32_t paper) {
    ink_ = ink;
    paper_ = paper;
    started_ = true;
    known_.fill(false);
  }
  std::uint32_t paper() const { return paper_; }
  std::uint32_t at(unsigned a) {
    if (!known_[a]) {
      blended_[a] = blendCoverage(paper_, ink_, a);
      known_[a] = true;
    }
    return blended_[a];
  }

 private:
  std::uint32_t ink_ = 0;
  std::uint32_t paper_ = 0;
  bool started_ = false;
  std::array<bool, 256> known_{};
  std::array<std::uint32_t, 256> blended_{};
};

// The two pairs of colours used last (a control's text and, say, the edit
// box beside it). Blends depend on nothing else, so any font shares them.
class RecentInks {
 public:
  InkOnPaper& pair(std::uint32_t ink, std::uint32_t paper) {
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      if (pairs_[i].is(ink, paper)) {
        last_ = i;
        return pairs_[i];
      }
    }
    last_ = (last_ + 1) % pairs_.size();
    pairs_[last_].start(ink, paper);
    return pairs_[last_];
  }

 private:
  std::array<InkOnPaper, 2> pairs_{};
  std::size_t last_ = 0;
};

thread_local RecentInks recentInks;

// Blends `area` (already clipped) of a glyph, whose (0, 0) lies at
// (originX, originY), toward `ink`; only the inked columns of each row are
// looked at. `paper` is the table for the first destination pixel inked in
// this text, chosen there.
void blendGlyph(Surface& surface, const RECT& area, int originX, int originY, const Glyph& g, std::uint32_t ink,
                InkOnPaper*& paper) {
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = surface.row(y);
    const std::size_t gy = static_cast<std::size_t>(y - originY);
    const std::uint8_t* src = g.coverage.data() + gy * g.width;
    const int from = std::max<int>(area.left, originX + g.inked[gy].first);
    const int to = std::min<int>(area.right, originX + g.inked[gy].second);
    for (int x = from; x < to; ++x) {
      const unsigned a = src[x - originX];
      if (a == 0) continue;
      const std::uint32_t d = row[x];
      if (!paper) paper = &recentInks.pair(ink, d);
      row[x] = d == paper->paper() ? paper->at(a) : blendCoverage(d, ink, a);
    }
  }
}

}  // namespace

// A face at one pixel size with one kind of synthesis, and the images of
// the 1252 characters drawn with it so far.
class ScaledFace {
 public:
  ScaledFace(FT_Face face, FT_Size size, int em, int emboldenPixels, bool oblique, std::string family)
      : face_(face), size_(size), em_(em), embolden_(emboldenPixels), oblique_(oblique), family_(std::move(family)) {
    bool unicode = FT_Select_Charmap(face_, FT_ENCODING_UNICODE) == 0;
    for (int b = 0; b < 256; ++b) {
      FT_ULong code = unicode ? dlr::common::cp1252ToUnicode(static_cast<unsigned char>(b)) : static_cast<FT_ULong>(b);
      index_[b] = FT_Get_Char_Index(face_, code);  // 0, the .notdef glyph, when missing
    }
  }
  ~ScaledFace() { FT_Done_Size(size_); }
  ScaledFace(const ScaledFace&) = delete;
  ScaledFace& operator=(const ScaledFace&) = delete;

  const std::string& family() const { return family_; }
  int em() const { return em_; }
  FT_Face face() const { return face_; }
  int emboldenPixels() const { return embolden_; }

  const Glyph& glyph(unsigned char ch) {
    std::unique_ptr<Glyph>& slot = glyphs_[ch];
    if (!slot) slot = std::make_unique<Glyph>(render(ch));
    return *slot;
  }

  // The image of `ch` as it shows in `ink` on plain `paper`: every
  // coverage cell already blended (none: paper). Kept for the last two
  // pairs of colours asked for, so a control's repaint copies its glyphs.
  const std::vector<std::uint32_t>& onPaper(unsigned char ch, std::uint32_t ink, std::uint32_t paper) {
    const Glyph& g = glyph(ch);
    std::vector<std::uint32_t>& image = paperImages(ink, paper).images[ch];
    if (image.size() != g.coverage.size()) {
      image.resize(g.coverage.size());
      for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = g.coverage[i] ? blendCoverage(paper, ink, g.coverage[i]) : paper;
      }
    }
    return image;
  }

  // The whole cell of `ch` as it shows in `ink` on plain `paper`: its
  // advance wide, `height` rows down from `ascent` above the baseline, the
  // glyph blended in and paper around it. Not `fits` when the glyph's image
  // reaches out of that cell (over a neighbour's or beyond the rows) or the
  // cell is larger than kMaxCellPixels.
  struct Cell {
    bool made = false;
    bool fits = false;
    int advance = 0;
    std::vector<std::uint32_t> pixels;  // advance x height, row by row
  };

  // The images and cells blended for one pair of colours.
  struct PaperImages {
    std::uint32_t ink = 0;
    std::uint32_t paper = 0;
    std::array<std::vector<std::uint32_t>, 256> images;
    // The cells are those of one ascent and height (fonts may share a face).
    int ascent = 0;
    int height = 0;
    std::array<Cell, 256> cells;
  };

  // The cells of one text are all asked for at once: the colours and the
  // rows are looked up once for them.
  class Cells {
   public:
    const Cell& operator[](unsigned char ch) {
      Cell& cell = set_.cells[ch];
      return cell.made ? cell : face_.makeCell(ch, set_);
    }

   private:
    friend class ScaledFace;
    Cells(ScaledFace& face, PaperImages& set) : face_(face), set_(set) {}
    ScaledFace& face_;
    PaperImages& set_;
  };

  Cells cellsOnPaper(std::uint32_t ink, std::uint32_t paper, int ascent, int height) {
    PaperImages& set = paperImages(ink, paper);
    if (set.ascent != ascent || set.height != height) {
      set.ascent = ascent;
      set.height = height;
      for (Cell& cell : set.cells) cell = Cell{};
    }
    return Cells(*this, set);
  }

  int advance(unsigned char ch) {
    if (glyphs_[ch]) return glyphs_[ch]->advance;
    if (advances_[ch] < 0) advances_[ch] = measure(ch);
    return advances_[ch];
  }

 private:
  // Light hinting leaves advances as the face's table scales them, so they
  // come from that table without loading outlines: a font's metrics need the
  // advances of 224 characters. Loading rounds the scaled advance to 1/64
  // pixel first, and so does this. Faces with bitmap strikes may advance
  // by their bitmaps: those are loaded.
  int measure(unsigned char ch) {
    FT_Fixed advance = 0;
    if (face_->num_fixed_sizes == 0 && FT_Activate_Size(size_) == 0 &&
        FT_Get_Advance(face_, index_[ch], kLoadFlags, &advance) == 0) {
      const FT_Pos pos = (advance + 512) >> 10;  // 16.16 to 26.6
      return static_cast<int>((pos + 32) >> 6) + embolden_;
    }
    return load(ch) ? roundedAdvance() : 0;
  }

  // Loads the glyph of `ch` (or .notdef) into the face's slot, synthesised.
  bool load(unsigned char ch) {
    FT_Activate_Size(size_);
    if (FT_Load_Glyph(face_, index_[ch], kLoadFlags) != 0 && FT_Load_Glyph(face_, 0, kLoadFlags) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (embolden_ > 0) {
        // Thicken sideways only, so the cell's rows stay those of the face.
        FT_Outline_EmboldenXY(&slot->outline, embolden_ * 64, 0);
        slot->advance.x += embolden_ * 64;
      }
      if (oblique_) FT_GlyphSlot_Oblique(slot);
    }
    return true;
  }

  int roundedAdvance() const { return static_cast<int>((face_->glyph->advance.x + 32) >> 6); }

  // Without synthesis the load renders too: a load alone works out the
  // bitmap's box, and the render would again. The light target renders as
  // the normal mode does.
  bool loadRendered(unsigned char ch) {
    if (embolden_ > 0 || oblique_) return false;
    FT_Activate_Size(size_);
    return FT_Load_Glyph(face_, index_[ch], kRenderFlags) == 0 && face_->glyph->format == FT_GLYPH_FORMAT_BITMAP;
  }

  Glyph render(unsigned char ch) {
    Glyph g;
    const bool rendered = loadRendered(ch);
    if (!rendered && !load(ch)) return g;
    FT_GlyphSlot slot = face_->glyph;
    g.advance = roundedAdvance();
    if (!rendered && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
    g.inked.assign(static_cast<std::size_t>(g.rows), {0, 0});
    int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      if (bm.pitch < 0) src = bm.buffer + static_cast<std::ptrdiff_t>(g.rows - 1 - y) * -bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        unsigned v;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          v = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
          v = levels == 255 ? src[x] : src[x] * 255u / levels;
        }
        g.coverage[static_cast<std::size_t>(y) * g.width + x] = static_cast<std::uint8_t>(v);
        if (v == 0) continue;
        auto& [first, end] = g.inked[static_cast<std::size_t>(y)];
        if (first == end) first = x;
        end = x + 1;
      }
    }
    return g;
  }

  PaperImages& paperImages(std::uint32_t ink, std::uint32_t paper) {
    for (const std::unique_ptr<PaperImages>& set : paperSets_) {
      if (set && set->ink == ink && set->paper == paper) return *set;
    }
    std::unique_ptr<PaperImages>& set = paperSets_[nextPaperSet_];
    nextPaperSet_ = (nextPaperSet_ + 1) % paperSets_.size();
    if (!set) set = std::make_unique<PaperImages>();
    set->ink = ink;
    set->paper = paper;
    for (std::vector<std::uint32_t>& image : set->images) image.clear();
    for (Cell& cell : set->cells) cell = Cell{};
    return *set;
  }

  const Cell& makeCell(unsigned char ch, PaperImages& set) {
    Cell& cell = set.cells[ch];
    cell.made = true;
    const std::uint32_t ink = set.ink, paper = set.paper;
    const int ascent = set.ascent, height = set.height;
    const Glyph& g = glyph(ch);
    const int top = ascent - g.top;  // the glyph's first row in the cell
    const bool inked = g.width > 0 && g.rows > 0;
    if (g.advance < 0 || height < 0 ||
        (inked && (g.left < 0 || g.left + g.width > g.advance || top < 0 || top + g.rows > height))) {
      return cell;
    }
    const auto pitch = static_cast<std::size_t>(g.advance);
    if (pitch * static_cast<std::size_t>(height) > kMaxCellPixels) return cell;
    cell.fits = true;
    cell.advance = g.advance;
    cell.pixels.assign(pitch * static_cast<std::size_t>(height), paper);
    for (int y = 0; y < (inked ? g.rows : 0); ++y) {
      const std::uint8_t* coverage = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
      std::uint32_t* out = cell.pixels.data() + static_cast<std::size_t>(top + y) * pitch + g.left;
      for (int x = 0; x < g.width; ++x) {
        if (coverage[x]) out[x] = blendCoverage(paper, ink, coverage[x]);
      }
    }
    return cell;
  }

  FT_Face face_;
  FT_Size size_;
  int em_;
  int embolden_;
  bool oblique_;
  std::string family_;
  std::array<FT_UInt, 256> index_{};
  // Made as each is first drawn: a dialog draws a few dozen of them, and
  // every size of every face has its own table.
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
  std::array<int, 256> advances_ = filledAdvances();
  std::array<std::unique_ptr<PaperImages>, 2> paperSets_;  // made when first asked for
  std::size_t nextPaperSet_ = 0;

  static std::array<int, 256> filledAdvances() {
    std::array<int, 256> a;
    a.fill(-1);
    return a;
  }
};

const std::string& Font::family() const { return scaled_->family(); }

int Font::advance(unsigned char ch) { return scaled_->advance(ch); }

int Font::textWidth(std::string_view text) {
  long long sum = 0;
  for (char c : text) sum += advance(static_cast<unsigned char>(c));
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

int Font::draw(Surface& surface, std::span<const RECT> clip, int x, int baseline, std::string_view text, const INT* dx,
               std::uint32_t pixel, bool monochrome) {
  const RECT bounds{0, 0, surface.width(), surface.height()};
  long long pen = x;
  RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  InkOnPaper* paper = nullptr;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = scaled_->glyph(static_cast<unsigned char>(text[i]));
    long long gx = pen + g.left;
    long long gy = static_cast<long long>(baseline) - g.top;
    pen += dx ? dx[i] : g.advance;
    if (g.width == 0 || g.rows == 0) continue;
    // Glyphs wholly off the coordinate range cannot touch the surface.
    if (gx < INT_MIN / 2 || gx > INT_MAX / 2 || gy < INT_MIN / 2 || gy > INT_MAX / 2) continue;
    RECT box{static_cast<LONG>(gx), static_cast<LONG>(gy), static_cast<LONG>(gx + g.width),
             static_cast<LONG>(gy + g.rows)};
    for (const RECT& c : clip) {
      RECT area = intersect(intersect(box, c), bounds);
      if (isEmpty(area)) continue;
      if (monochrome) {
        paintCoverage(surface, area, box.left, box.top, g.width, g.coverage.data(), pixel, monochrome);
      } else {
        blendGlyph(surface, area, box.left, box.top, g, pixel, paper);
      }
    }
    ink = RECT{std::min(ink.left, box.left), std::min(ink.top, box.top), std::max(ink.right, box.right),
               std::max(ink.bottom, box.bottom)};
  }
  for (const RECT& c : clip) {
    RECT touched = intersect(ink, c);
    if (!isEmpty(touched)) surface.markDirty(touched);
  }
  drawRules(surface, clip, x, pen, baseline, pixel, monochrome);
  return static_cast<int>(std::clamp<long long>(pen - x, INT_MIN, INT_MAX));
}

void Font::drawRules(Surface& surface, std::span<const RECT> clip, int x, long long pen, int baseline,
                     std::uint32_t pixel, bool monochrome) {
  int left = x;
  int right = static_cast<int>(std::clamp<long long>(pen, INT_MIN, INT_MAX));
  if (right < left) std::swap(left, right);
  if (metrics_.underline) {
    drawLine(surface, clip, left, right, static_cast<long long>(baseline) + metrics_.underlineOffset,
             metrics_.underlineThickness, pixel, monochrome);
  }
  if (metrics_.strikeOut) {
    drawLine(surface, clip, left, right, static_cast<long long>(baseline) + metrics_.strikeOutOffset,
             metrics_.strikeOutThickness, pixel, monochrome);
  }
}

bool Font::drawOnPaper(Surface& surface, std::span<const RECT> clip, int x, int top, int width, std::string_view text,
                       std::uint32_t ink, std::uint32_t paper) {
  // Where each glyph's image lands: only images inside the cell and apart
  // from each other leave what the fill and the blends would.
  struct Placed {
    RECT box;
    const std::uint32_t* image;
  };
  constexpr std::size_t kMaxPlaced = 32;
  if (text.size() > kMaxPlaced || width < 0 || static_cast<long long>(x) + width > INT_MAX / 2 ||
      static_cast<long long>(top) + metrics_.height > INT_MAX / 2) {
    return false;
  }
  if (drawCells(surface, clip, x, top, width, text, ink, paper)) return true;
  std::array<Placed, kMaxPlaced> placed;
  std::size_t count = 0;
  const long long right = static_cast<long long>(x) + width, bottom = static_cast<long long>(top) + metrics_.height;
  const int baseline = top + metrics_.ascent;
  long long pen = x, lastRight = x;
  for (char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    const Glyph& g = scaled_->glyph(ch);
    const long long gx = pen + g.left, gy = static_cast<long long>(baseline) - g.top;
    pen += g.advance;
    if (g.width == 0 || g.rows == 0) continue;
    if (gx < lastRight || gx + g.width > right || gy < top || gy + g.rows > bottom) return false;
    placed[count++] = Placed{RECT{static_cast<LONG>(gx), static_cast<LONG>(gy), static_cast<LONG>(gx + g.width),
                                  static_cast<LONG>(gy + g.rows)},
                             scaled_->onPaper(ch, ink, paper).data()};
    lastRight = gx + g.width;
  }
  const RECT cell{x, top, static_cast<LONG>(right), static_cast<LONG>(bottom)};
  const RECT bounds{0, 0, surface.width(), surface.height()};
  auto fillPaper = [&](LONG left, LONG y0, LONG x1, LONG y1) {
    for (LONG y = y0; y < y1; ++y) std::fill(surface.row(y) + left, surface.row(y) + x1, paper);
  };
  for (const RECT& c : clip) {
    const RECT area = intersect(intersect(cell, c), bounds);
    if (isEmpty(area)) continue;
    LONG from = area.left;
    for (std::size_t i = 0; i < count && from < area.right; ++i) {
      const RECT& b = placed[i].box;
      const LONG l = std::max(b.left, from), r = std::min(b.right, area.right);
      if (l >= r) continue;
      fillPaper(from, area.top, l, area.bottom);
      const LONG y0 = std::clamp(b.top, area.top, area.bottom), y1 = std::clamp(b.bottom, y0, area.bottom);
      fillPaper(l, area.top, r, y0);
      const auto pitch = static_cast<std::size_t>(b.right - b.left);
      for (LONG y = y0; y < y1; ++y) {
        const std::uint32_t* src = placed[i].image + static_cast<std::size_t>(y - b.top) * pitch + (l - b.left);
        std::copy(src, src + (r - l), surface.row(y) + l);
      }
      fillPaper(l, y1, r, area.bottom);
      from = r;
    }
    fillPaper(from, area.top, area.right, area.bottom);
    surface.markDirty(area);
  }
  drawRules(surface, clip, x, pen, baseline, ink, false);
  return true;
}

bool Font::drawCells(Surface& surface, std::span<const RECT> clip, int x, int top, int width, std::string_view text,
                     std::uint32_t ink, std::uint32_t paper) {
  constexpr std::size_t kMaxCells = 32;  // as many as drawOnPaper takes
  std::array<const ScaledFace::Cell*, kMaxCells> cells;
  ScaledFace::Cells onPaper = scaled_->cellsOnPaper(ink, paper, metrics_.ascent, metrics_.height);
  long long pen = x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    cells[i] = &onPaper[static_cast<unsigned char>(text[i])];
    if (!cells[i]->fits) return false;
    pen += cells[i]->advance;
  }
  if (pen != static_cast<long long>(x) + width) return false;
  const RECT cell{x, top, static_cast<LONG>(pen), static_cast<LONG>(static_cast<long long>(top) + metrics_.height)};
  const RECT bounds{0, 0, surface.width(), surface.height()};
  const auto stride = static_cast<std::size_t>(surface.width());
  for (const RECT& c : clip) {
    const RECT area = intersect(intersect(cell, c), bounds);
    if (isEmpty(area)) continue;
    // Cell by cell, each one's columns inside the area down all the rows:
    // the cells hold apart columns, so the order leaves the same pixels.
    std::uint32_t* const firstRow = surface.row(area.top);
    const auto rows = static_cast<std::size_t>(area.bottom - area.top);
    const auto cellRow = static_cast<std::size_t>(area.top - top);
    LONG from = x;
    for (std::size_t i = 0; i < text.size() && from < area.right; ++i) {
      const LONG to = from + cells[i]->advance;
      const LONG l = std::max(from, area.left), r = std::min(to, area.right);
      if (l < r) {
        const auto pitch = static_cast<std::size_t>(cells[i]->advance);
        copyCellRows(firstRow + l, stride, cells[i]->pixels.data() + cellRow * pitch + (l - from), pitch, rows,
                     static_cast<std::size_t>(r - l));
      }
      from = to;
    }
    surface.markDirty(area);
  }
  drawRules(surface, clip, x, pen, top + metrics_.ascent, ink, false);
  return true;
}

void Font::drawUnderline(Surface& surface, std::span<const RECT> clip, int left, int right, int baseline,
                         std::uint32_t pixel, bool monochrome) {
  drawLine(surface, clip, left, right, static_cast<long long>(baseline) + metrics_.underlineOffset,
           metrics_.underlineThickness, pixel, monochrome);
}

void Font::drawLine(Surface& surface, std::span<const RECT> clip, int left, int right, long long top, int rows,
                    std::uint32_t pixel, bool monochrome) {
  const RECT bounds{0, 0, surface.width(), surface.height()};
  auto clamped = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  RECT line{left, clamped(top), right, clamped(top + rows)};
  for (const RECT& c : clip) {
    RECT area = intersect(intersect(line, c), bounds);
    if (isEmpty(area)) continue;
    paintCoverage(surface, area, 0, 0, 0, nullptr, pixel, monochrome);
    surface.markDirty(area);
  }
}

namespace {

// A font file read through pread rather than mapped: FreeType keeps the
// tables it needs in memory either way, and a mapping would also hold every
// page the kernel maps around each glyph read (half a megabyte for the
// dialog's two faces, private to this process). Small reads (FreeType reads
// metrics two bytes at a time) come from one block read ahead.
class FileStream {
 public:
  static FT_Stream open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<unsigned long long>(st.st_size) > ULONG_MAX) {
      ::close(fd);
      return nullptr;
    }
    auto* file = new FileStream(fd);
    FT_StreamRec& stream = file->stream_;
    stream.size = static_cast<unsigned long>(st.st_size);
    stream.descriptor.pointer = file;
    stream.read = &FileStream::read;
    stream.close = &FileStream::close;
    return &stream;
  }

 private:
  static constexpr unsigned long kBlock = 8192;

  explicit FileStream(int fd) : fd_(fd) {}

  static FileStream& of(FT_Stream stream) { return *static_cast<FileStream*>(stream->descriptor.pointer); }

  // FreeType's contract: a count of 0 is a seek (0 when it lands inside
  // the file); otherwise the bytes read, which may be short at the end.
  static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0;
    if (offset >= stream->size) return 0;
    count = std::min(count, stream->size - offset);
    FileStream& file = of(stream);
    if (count > kBlock / 2) return file.readAt(offset, buffer, count);
    if (offset < file.blockStart_ || offset + count > file.blockStart_ + file.blockLength_) {
      // The block that holds the read, aligned where the read fits in it.
      unsigned long start = offset - offset % kBlock;
      if (offset + count > start + kBlock) start = offset;
      file.blockLength_ = file.readAt(start, file.block_.data(), std::min(kBlock, stream->size - start));
      file.blockStart_ = start;
    }
    const unsigned long end = file.blockStart_ + file.blockLength_;
    const unsigned long have = offset >= end ? 0 : std::min(count, end - offset);
    std::memcpy(buffer, file.block_.data() + (offset - file.blockStart_), have);
    return have;
  }

  unsigned long readAt(unsigned long offset, unsigned char* buffer, unsigned long count) const {
    unsigned long done = 0;
    while (done < count) {
      const ssize_t n = pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<unsigned long>(n);
    }
    return done;
  }

  // Called once by FreeType when the face goes or fails to open.
  static void close(FT_Stream stream) {
    FileStream* file = &of(stream);
    ::close(file->fd_);
    delete file;
  }

  FT_StreamRec stream_{};
  int fd_;
  unsigned long blockStart_ = 0;
  unsigned long blockLength_ = 0;
  std::array<unsigned char, kBlock> block_{};
};

struct LoadedFace {
  FT_Face face = nullptr;
  std::string family;
  int weight = FW_NORMAL;  // OpenType scale
  bool italic = false;
};

using Match = FontMatch;

// The design units of the face's text cell: above and below the baseline,
// and the line gap on top of them.
struct CellUnits {
  long long ascent = 0;
  long long descent = 0;
  long long gap = 0;
};

CellUnits cellUnits(FT_Face face) {
  CellUnits cell;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    cell.ascent = os2->usWinAscent;
    cell.descent = os2->usWinDescent;
  } else {
    cell.ascent = face->ascender;
    cell.descent = -static_cast<long long>(face->descender);
  }
  if (cell.ascent + cell.descent <= 0) {
    cell.ascent = face->units_per_EM * 4 / 5;
    cell.descent = face->units_per_EM - cell.ascent;
  }
  // Whatever the hhea line spacing adds to that cell is external leading.
  long long line = face->height;
  cell.gap = std::max(0LL, line - (cell.ascent + cell.descent));
  return cell;
}

}  // namespace

struct FontEngine::Impl {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  bool started = false;
  bool configTried = false;
  int configLoads = 0;
  FontMatchCache answers;

  using MatchKey = FontRequest;
  using FaceKey = std::pair<std::string, int>;
  using ScaledKey = std::tuple<FT_Face, int, int, bool>;
  using FontKey = std::tuple<std::string, BYTE, LONG, int, int, bool, bool, bool>;

  std::map<MatchKey, std::optional<Match>> matches;
  std::map<FaceKey, LoadedFace> faces;
  std::map<ScaledKey, std::unique_ptr<ScaledFace>> scaled;
  std::map<FontKey, std::unique_ptr<Font>> fonts;

  // The last few requests and their fonts: every text call realises the
  // DC's font, nearly always one of these, and the map's key costs copies
  // of the face name. Emptied whenever `fonts` is.
  struct Recent {
    LOGFONTA lf{};
    std::size_t nameLength = 0;  // of lf's face name, worked out once
    int dpi = 0;
    Font* font = nullptr;
  };
  std::array<Recent, 4> recent{};
  std::size_t nextRecent = 0;

  Font* recalled(const LOGFONTA& lf, int dpi) const {
    for (const Recent& r : recent) {
      if (r.font && r.dpi == dpi && sameRequest(r.lf, r.nameLength, lf)) return r.font;
    }
    return nullptr;
  }
  void remember(const LOGFONTA& lf, int dpi, Font* font) {
    recent[nextRecent] = Recent{lf, strnlen(lf.lfFaceName, LF_FACESIZE), dpi, font};
    nextRecent = (nextRecent + 1) % recent.size();
  }
  void forgetRecent() {
    recent = {};
    nextRecent = 0;
  }

  // The same font key for certain: the fields it is made of, equal. `n` is
  // the length of a's face name; b's name is the same when its first n
  // characters are a's and it ends there.
  static bool sameRequest(const LOGFONTA& a, std::size_t n, const LOGFONTA& b) {
    if (a.lfHeight != b.lfHeight || a.lfWeight != b.lfWeight || a.lfItalic != b.lfItalic ||
        a.lfUnderline != b.lfUnderline || a.lfStrikeOut != b.lfStrikeOut || a.lfPitchAndFamily != b.lfPitchAndFamily) {
      return false;
    }
    return (n == LF_FACESIZE || b.lfFaceName[n] == '\0') && std::memcmp(a.lfFaceName, b.lfFaceName, n) == 0;
  }

  ~Impl() {
    fonts.clear();
    scaled.clear();  // sizes go before their faces
    for (auto& [key, face] : faces) FT_Done_Face(face.face);
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }

  bool start() {
    if (!started) {
      started = true;
      if (FT_Init_FreeType(&library) != 0) library = nullptr;
      // While the answers of an earlier run hold, the configuration waits
      // for the first request they cannot answer.
      if (!answers.open()) loadConfig();
    }
    return library != nullptr && (config != nullptr || answers.valid());
  }

  // The desktop's configuration (or FONTCONFIG_FILE's), loaded at most once
  // per engine and owned by it: reading it costs more than a whole dialog's
  // text. Fontconfig's shared current configuration would stay behind at
  // exit, with blocks its parser made that only FcFini could release; this
  // one goes with FcConfigDestroy.
  bool loadConfig() {
    if (!configTried) {
      configTried = true;
      ++configLoads;
      timespec began{};
      clock_gettime(CLOCK_REALTIME, &began);
      config = FcInitLoadConfigAndFonts();
      answers.dependOn(config, began);
    }
    return config != nullptr;
  }

  std::optional<Match> match(const std::string& family, int weight, bool italic) {
    MatchKey key{family, weight, italic};
    auto it = matches.find(key);
    if (it != matches.end()) return it->second;
    if (const std::optional<Match>* kept = answers.find(key)) return matches.emplace(key, *kept).first->second;
    if (!loadConfig()) return matches.emplace(key, std::nullopt).first->second;
    std::optional<Match> result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &status);
    if (found) {
      FcChar8* file = nullptr;
      FcChar8* name = nullptr;
      int index = 0;
      int fcWeight = FC_WEIGHT_REGULAR;
      int slant = FC_SLANT_ROMAN;
      if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        Match m;
        m.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
        if (FcPatternGetString(found, FC_FAMILY, 0, &name) == FcResultMatch && name) {
          m.family = reinterpret_cast<const char*>(name);
        }
        if (FcPatternGetInteger(found, FC_WEIGHT, 0, &fcWeight) == FcResultMatch) {
          m.weight = FcWeightToOpenType(fcWeight);
        }
        if (FcPatternGetInteger(found, FC_SLANT, 0, &slant) == FcResultMatch) m.italic = slant != FC_SLANT_ROMAN;
        result = m;
      }
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    matches.emplace(key, result);
    answers.add(key, result);
    return result;
  }

  LoadedFace* load(const Match& m) {
    FaceKey key{m.file, m.index};
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.face ? &it->second : nullptr;
    LoadedFace loaded;
    FT_Face face = nullptr;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = FileStream::open(m.file);
    if (args.stream && FT_Open_Face(library, &args, m.index, &face) == 0) {
      if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        loaded.face = face;
      } else {
        FT_Done_Face(face);
      }
    }
    loaded.family = m.family.empty() && loaded.face && loaded.face->family_name ? loaded.face->family_name : m.family;
    loaded.weight = m.weight;
    loaded.italic = m.italic;
    auto& stored = faces.emplace(key, loaded).first->second;
    return stored.face ? &stored : nullptr;
  }

  ScaledFace* scale(LoadedFace& face, int em, int embolden, bool oblique) {
    ScaledKey key{face.face, em, embolden, oblique};
    auto it = scaled.find(key);
    if (it != scaled.end()) return it->second.get();
    FT_Size size = nullptr;
    if (FT_New_Size(face.face, &size) != 0) return nullptr;
    FT_Activate_Size(size);
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(em)) != 0) {
      FT_Done_Size(size);
      return nullptr;
    }
    auto made = std::make_unique<ScaledFace>(face.face, size, em, embolden, oblique, face.family);
    return scaled.emplace(key, std::move(made)).first->second.get();
  }
};

namespace {

// Rows of the cell: an em size (lfHeight <= 0) keeps the face's
// proportions around it; a cell height (lfHeight > 0) is split by them.
// Sets the rows and leadings of `m`; gives the em size in pixels.
int cellRows(const LOGFONTA& lf, int dpi, FT_Face f, FontMetrics& m) {
  const CellUnits cell = cellUnits(f);
  const long long upem = f->units_per_EM;
  const long long cellUnitsTotal = cell.ascent + cell.descent;
  int em;
  if (lf.lfHeight > 0) {
    int height = std::min<LONG>(lf.lfHeight, kMaxEmPixels);
    em = std::clamp(roundDiv(height * upem, cellUnitsTotal), 1, kMaxEmPixels);
    m.ascent = roundDiv(height * cell.ascent, cellUnitsTotal);
    m.descent = height - m.ascent;
  } else {
    long long asked = lf.lfHeight < 0 ? -static_cast<long long>(lf.lfHeight) : roundDiv(kDefaultEmAt96 * dpi, 96);
    em = static_cast<int>(std::clamp<long long>(asked, 1, kMaxEmPixels));
    m.ascent = roundDiv(em * cell.ascent, upem);
    m.descent = roundDiv(em * cell.descent, upem);
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - em);
  m.externalLeading = roundDiv(em * cell.gap, upem);
  return em;
}

// Decoration lines, from the face's own positions, kept inside the cell.
void decorationLines(FT_Face f, int em, FontMetrics& m) {
  const long long upem = f->units_per_EM;
  m.underlineThickness = std::max(1, roundDiv(em * static_cast<long long>(f->underline_thickness), upem));
  int below = roundDiv(em * -static_cast<long long>(f->underline_position), upem);
  m.underlineOffset = std::max(1, below - (m.underlineThickness - 1) / 2);
  if (m.underlineOffset + m.underlineThickness > m.descent) {
    m.underlineOffset = std::max(0, m.descent - m.underlineThickness);
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  long long strikePos = os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0 ? os2->yStrikeoutPosition : upem / 4;
  long long strikeSize =
      os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : f->underline_thickness;
  m.strikeOutThickness = std::max(1, roundDiv(em * strikeSize, upem));
  // The line's centre lies strikePos above the baseline.
  m.strikeOutOffset = -roundDiv(2 * em * strikePos + m.strikeOutThickness * upem, 2 * upem);
}

}  // namespace

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}
FontEngine::~FontEngine() = default;

Font* FontEngine::realize(const LOGFONTA& lf, int dpi) {
  Impl& d = *impl_;
  if (dpi <= 0) dpi = 96;
  if (Font* font = d.recalled(lf, dpi)) return font;
  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
  const bool italic = lf.lfItalic != 0;
  const Impl::FontKey key{
      lowered(faceName(lf)), lf.lfPitchAndFamily, lf.lfHeight, lf.lfHeight == 0 ? dpi : 0, weight, italic,
      lf.lfUnderline != 0,   lf.lfStrikeOut != 0};
  if (auto it = d.fonts.find(key); it != d.fonts.end()) {
    d.remember(lf, dpi, it->second.get());
    return it->second.get();
  }
  if (!d.start()) return nullptr;
  if (d.fonts.size() >= kMaxFonts) {
    d.forgetRecent();
    d.fonts.clear();
    d.scaled.clear();
  }

  LoadedFace* face = nullptr;
  const std::string requested = requestedFamily(lf);
  for (const std::string& family : {requested, std::string("sans-serif")}) {
    if (std::optional<Match> m = d.match(family, weight, italic)) face = d.load(*m);
    if (face) break;
  }
  if (!face) return nullptr;

  FontMetrics m;
  const int em = cellRows(lf, dpi, face->face, m);

  const int embolden = (weight >= FW_SEMIBOLD && face->weight < weight - 150) ? std::max(1, (em + 12) / 24) : 0;
  const bool oblique = italic && !face->italic;
  ScaledFace* scaled = d.scale(*face, em, embolden, oblique);
  if (!scaled) return nullptr;

  m.weight = weight;
  m.italic = italic;
  m.underline = lf.lfUnderline != 0;
  m.strikeOut = lf.lfStrikeOut != 0;
  m.fixedPitch = FT_IS_FIXED_WIDTH(face->face);
  if (lf.lfPitchAndFamily & 0xF0) {
    m.family = lf.lfPitchAndFamily & 0xF0;
  } else {
    m.family = m.fixedPitch ? FF_MODERN : requested == "serif" ? FF_ROMAN : FF_SWISS;
  }

  decorationLines(face->face, em, m);

  std::unique_ptr<Font> font(new Font(*scaled, m));
  long long letters = 0;
  for (char c = 'A'; c <= 'Z'; ++c) letters += font->advance(static_cast<unsigned char>(c));
  for (char c = 'a'; c <= 'z'; ++c) letters += font->advance(static_cast<unsigned char>(c));
  font->metrics_.aveCharWidth = static_cast<int>((letters / 26 + 1) / 2);
  int widest = 0;
  for (int c = 0x20; c <= 0xFF; ++c) widest = std::max(widest, font->advance(static_cast<unsigned char>(c)));
  font->metrics_.maxCharWidth = widest;
  Font* made = d.fonts.emplace(key, std::move(font)).first->second.get();
  d.remember(lf, dpi, made);
  return made;
}

std::string FontEngine::unusableReason(int dpi) {
  // The dialog's own font: no face name, the default size.
  LOGFONTA lf{};
  if (realize(lf, dpi)) return {};
  if (!impl_->library) return "no usable font: FreeType does not start";
  if (!impl_->loadConfig()) return "no usable font: fontconfig has no configuration";
  return "no usable font: fontconfig finds no scalable font for \"sans-serif\"; install one, e.g. the Debian "
         "package fonts-dejavu-core";
}

int FontEngine::configurationLoads() const { return impl_->configLoads; }

}  // namespace dlr::gdi

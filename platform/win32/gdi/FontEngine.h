// Fonts: a logical font description resolved through fontconfig to a real
// font file, sized and rasterised by FreeType, its glyphs cached, and text
// of code page 1252 measured and blended onto a surface.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <win32/gdi.h>
#include "dlr/gdi/Surface.h"

namespace dlr::gdi {

// The measures of a realised font, in pixels. Rows of a text cell, from
// its top: `ascent` rows above the baseline, then `descent` rows below.
struct FontMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;  // height minus the em size
  int externalLeading = 0;  // extra line gap the font asks for
  // The average width of "A".."Z" and "a".."z" the way the system computes
  // dialog base units: (sum of the 52 advances / 26 + 1) / 2, integer
  // division; a little wider than a plain mean, rounding half up.
  int aveCharWidth = 0;
  int maxCharWidth = 0;  // widest advance of the characters 0x20..0xFF
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool fixedPitch = false;
  BYTE family = FF_SWISS;  // FF_ bits: asked for, or the resolved face's kind
  // Decoration lines: their first row relative to the baseline row (the
  // first row below the text), and their thickness in rows.
  int underlineOffset = 1;
  int underlineThickness = 1;
  int strikeOutOffset = -4;
  int strikeOutThickness = 1;
};

class FontEngine;
class ScaledFace;

// A logical font realised at one size. Valid until the next
// FontEngine::realize (which may drop old fonts) or the engine's end.
class Font {
 public:
  const FontMetrics& metrics() const { return metrics_; }
  // The family of the face that draws the text ("DejaVu Sans").
  const std::string& family() const;

  // Advance width in pixels of one 1252 character (hinted, no kerning).
  int advance(unsigned char ch);
  int textWidth(std::string_view text);

  // Draws `text` with the pen starting at `x` on the baseline row
  // `baseline` (surface coordinates; the cell's top is baseline - ascent).
  // Only pixels inside `clip` (disjoint rectangles) and the surface change:
  // each is blended toward `pixel` by the glyph's coverage, or, on a
  // `monochrome` surface, set where coverage reaches one half. `dx`, when
  // given, holds one advance per character in place of the font's. The
  // font's underline and strike-out are drawn across the advance width.
  // Marks what it changed as dirty and returns the total advance.
  int draw(Surface& surface, std::span<const RECT> clip, int x, int baseline, std::string_view text, const INT* dx,
           std::uint32_t pixel, bool monochrome);

  // `text` on a plain cell: the cell (`width` pixels from `x`, the font's
  // height from `top`) ends as a fill with `paper` followed by draw() in
  // `ink` would leave it, each glyph's pixels copied from an image blended
  // once. Returns false, changing nothing, when the glyphs reach out of
  // the cell or over each other; the fill and draw() are then needed.
  bool drawOnPaper(Surface& surface, std::span<const RECT> clip, int x, int top, int width, std::string_view text,
                   std::uint32_t ink, std::uint32_t paper);

  // An underline from `left` to `right` (right outside) at the font's
  // underline position, as mnemonics have it.
  void drawUnderline(Surface& surface, std::span<const RECT> clip, int left, int right, int baseline,
                     std::uint32_t pixel, bool monochrome);

 private:
  friend class FontEngine;
  Font(ScaledFace& scaled, const FontMetrics& metrics) : scaled_(&scaled), metrics_(metrics) {}

  // drawOnPaper's way when every glyph keeps inside its own cell (advance
  // by height) and the advances add up to `width`: whole cells copied side
  // by side. False, changing nothing, otherwise.
  bool drawCells(Surface& surface, std::span<const RECT> clip, int x, int top, int width, std::string_view text,
                 std::uint32_t ink, std::uint32_t paper);
  void drawLine(Surface& surface, std::span<const RECT> clip, int left, int right, long long top, int rows,
                std::uint32_t pixel, bool monochrome);
  // The underline and strike-out the font asks for, from `x` to `pen`.
  void drawRules(Surface& surface, std::span<const RECT> clip, int x, long long pen, int baseline, std::uint32_t pixel,
                 bool monochrome);

  ScaledFace* scaled_;  // the sized face and its glyph cache, shared by fonts
  FontMetrics metrics_;
};

class FontEngine {
 public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // The font that draws `lf`. lfHeight < 0 asks for that em size in
  // pixels, > 0 for that cell height, 0 for the default of 13 pixels at 96
  // dpi scaled by `dpi`. Face names of the classic system ("MS Sans Serif",
  // "MS Shell Dlg", "System", none) go to the desktop's sans-serif face.
  // Null only when no font at all can be loaded.
  Font* realize(const LOGFONTA& lf, int dpi);

  // Empty when the desktop's default face can be drawn; otherwise one
  // line for the user saying what is missing and how to install it.
  std::string unusableReason(int dpi);

  // How often this engine loaded fontconfig's configuration: 0 while the
  // answers kept from earlier runs (FontMatchCache) have served it.
  int configurationLoads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dlr::gdi

// Block transfers: PatBlt, BitBlt, StretchBlt and SetDIBitsToDevice.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "Painter.h"
#include "dlr/gdi/Dib.h"
#include "dlr/gdi/RectList.h"

using dlr::gdi::DeviceContext;
using dlr::gdi::Painter;
namespace raster = dlr::gdi::raster;
namespace rects = dlr::gdi::rects;

namespace {

constexpr std::uint32_t kWhite = 0x00ffffffu;

// Source pixels copied out before anything is written (source and
// destination may be the same surface), already in the destination's form.
struct Source {
  int x = 0;  // surface position of pixels[0]
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  // False where the source rectangle leaves its surface: nothing is drawn there.
  bool at(long long sx, long long sy, std::uint32_t& out) const {
    long long i = sx - x, j = sy - y;
    if (i < 0 || j < 0 || i >= width || j >= height) return false;
    out = pixels[static_cast<std::size_t>(j) * width + static_cast<std::size_t>(i)];
    return true;
  }
};

// Copies the part `r` of a DC's surface, converting monochrome and colour
// the way the system does: a monochrome source paints the destination's text
// colour for black and its background colour for white; a colour source
// becomes white on a monochrome destination where it equals the source DC's
// background colour, black elsewhere.
Source takeSource(const DeviceContext& src, const RECT& wanted, const DeviceContext& dst) {
  Source s;
  const dlr::gdi::Surface* surface = src.target.surface.get();
  if (!surface) return s;
  // Only what lies on the source surface is ever read.
  RECT r = rects::intersect(wanted, RECT{0, 0, surface->width(), surface->height()});
  if (rects::empty(r)) return s;
  s.x = r.left;
  s.y = r.top;
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
  s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
  std::uint32_t srcBk = dlr::gdi::pixelFromColor(src.bkColor & kWhite);
  std::uint32_t fore = dlr::gdi::devicePixel(dst, dst.textColor);
  std::uint32_t back = dlr::gdi::devicePixel(dst, dst.bkColor);
  for (int j = 0; j < s.height; ++j) {
    const std::uint32_t* row = surface->row(s.y + j) + s.x;
    std::uint32_t* out = s.pixels.data() + static_cast<std::size_t>(j) * s.width;
    for (int i = 0; i < s.width; ++i) {
      std::uint32_t px = row[i];
      if (src.monochrome && !dst.monochrome) {
        px = px ? back : fore;
      } else if (!src.monochrome && dst.monochrome) {
        px = px == srcBk ? kWhite : 0u;
      }
      out[i] = px;
    }
  }
  return s;
}

// One axis of a stretch: destination start and length, source start and
// length, both lengths positive, and whether the image is mirrored.
struct Axis {
  long long dst = 0;
  long long dstLen = 0;
  long long src = 0;
  long long srcLen = 0;
  bool mirror = false;

  static Axis of(long long d, long long dLen, long long s, long long sLen) {
    Axis a;
    a.mirror = (dLen < 0) != (sLen < 0);
    a.dst = dLen < 0 ? d + dLen : d;
    a.dstLen = std::llabs(dLen);
    a.src = sLen < 0 ? s + sLen : s;
    a.srcLen = std::llabs(sLen);
    return a;
  }
  // The source index for destination index i (nearest neighbour).
  long long source(long long i) const {
    long long k = ((2 * i + 1) * srcLen) / (2 * dstLen);
    return src + (mirror ? srcLen - 1 - k : k);
  }
};

constexpr long long kMaxBlitSide = 1 << 16;

BOOL stretch(HDC hdcDest, long long xDest, long long yDest, long long wDest, long long hDest, HDC hdcSrc,
             long long xSrc, long long ySrc, long long wSrc, long long hSrc, DWORD rop) {
  Painter p(hdcDest);
  if (!p.ok()) return FALSE;
  bool usesSource = raster::rop3UsesSource(rop);
  DeviceContext* src = nullptr;
  if (usesSource) {
    src = dlr::gdi::lookupDC(hdcSrc);
    if (!src) return FALSE;
  }
  if (wDest == 0 || hDest == 0 || (usesSource && (wSrc == 0 || hSrc == 0))) return TRUE;
  if (std::llabs(wDest) > kMaxBlitSide || std::llabs(hDest) > kMaxBlitSide || std::llabs(wSrc) > kMaxBlitSide ||
      std::llabs(hSrc) > kMaxBlitSide) {
    return FALSE;
  }
  Painter::Brush pattern = p.brush();
  if (raster::rop3UsesPattern(rop) && !pattern.visible) return TRUE;

  POINT d0 = p.toDevice(static_cast<int>(xDest), static_cast<int>(yDest));
  Axis ax = Axis::of(d0.x, wDest, xSrc, usesSource ? wSrc : wDest);
  Axis ay = Axis::of(d0.y, hDest, ySrc, usesSource ? hSrc : hDest);
  Source source;
  if (usesSource) {
    POINT so = dlr::gdi::deviceOrigin(*src);
    ax.src += so.x;
    ay.src += so.y;
    source = takeSource(*src,
                        RECT{static_cast<LONG>(ax.src), static_cast<LONG>(ay.src),
                             static_cast<LONG>(ax.src + ax.srcLen), static_cast<LONG>(ay.src + ay.srcLen)},
                        p.dc());
  }

  raster::Canvas& canvas = p.canvas();
  RECT area{static_cast<LONG>(ax.dst), static_cast<LONG>(ay.dst), static_cast<LONG>(ax.dst + ax.dstLen),
            static_cast<LONG>(ay.dst + ay.dstLen)};
  RECT touched{0, 0, 0, 0};
  std::vector<RECT> parts;
  for (const RECT& c : canvas.clip) {
    RECT part = rects::intersect(c, area);
    if (rects::empty(part)) continue;
    parts.push_back(part);
    for (LONG y = part.top; y < part.bottom; ++y) {
      std::uint32_t* row = canvas.surface->row(y);
      long long sy = usesSource ? ay.source(y - ay.dst) : 0;
      for (LONG x = part.left; x < part.right; ++x) {
        std::uint32_t s = 0;
        if (usesSource && !source.at(ax.source(x - ax.dst), sy, s)) continue;
        row[x] = raster::rop3(rop, row[x], s, pattern.pixel);
      }
    }
  }
  touched = rects::bounds(parts);
  if (!rects::empty(touched)) canvas.surface->markDirty(touched);
  return TRUE;
}

}  // namespace

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (raster::rop3UsesSource(rop)) return FALSE;
  return stretch(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return stretch(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  return stretch(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT colorUse) {
  Painter p(hdc);
  if (!p.ok() || !lpvBits || !lpbmi || colorUse != DIB_RGB_COLORS) return 0;
  std::size_t infoSize = dlr::gdi::dib::infoBytes(lpbmi);
  std::size_t consumed = 0;
  auto format = dlr::gdi::dib::readFormat(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(lpbmi), infoSize), consumed);
  if (!format) return 0;
  long long height = format->height;
  if (startScan >= height || cLines == 0) return 0;
  int lines = static_cast<int>(std::min<long long>(cLines, height - startScan));
  std::size_t bytes = dlr::gdi::dib::rowBytes(format->width, format->bitCount) * static_cast<std::size_t>(lines);
  auto band = dlr::gdi::dib::decode(
      *format, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(lpvBits), bytes), lines);
  if (!band) return 0;
  // Rows of the whole image (top-down) that the band holds.
  long long bandTop = format->topDown ? startScan : height - startScan - lines;
  // The source rectangle counts from the bottom of a bottom-up image.
  long long w64 = std::min<long long>(w, format->width), h64 = std::min<long long>(h, height);
  long long srcTop = format->topDown ? ySrc : height - ySrc - h64;

  raster::Canvas& canvas = p.canvas();
  POINT d0 = p.toDevice(xDest, yDest);
  RECT area{d0.x, d0.y, static_cast<LONG>(d0.x + w64), static_cast<LONG>(d0.y + h64)};
  std::vector<RECT> parts;
  for (const RECT& c : canvas.clip) {
    RECT part = rects::intersect(c, area);
    if (rects::empty(part)) continue;
    bool any = false;
    for (LONG y = part.top; y < part.bottom; ++y) {
      long long row = srcTop + (y - d0.y) - bandTop;
      if (row < 0 || row >= band->height) continue;
      std::uint32_t* dst = canvas.surface->row(y);
      for (LONG x = part.left; x < part.right; ++x) {
        long long col = static_cast<long long>(xSrc) + (x - d0.x);
        if (col < 0 || col >= band->width) continue;
        dst[x] = p.pixel(dlr::gdi::colorFromPixel(band->pixels[static_cast<std::size_t>(row) * band->width + col]));
        any = true;
      }
    }
    if (any) parts.push_back(part);
  }
  RECT touched = rects::bounds(parts);
  if (!rects::empty(touched)) canvas.surface->markDirty(touched);
  return lines;
}

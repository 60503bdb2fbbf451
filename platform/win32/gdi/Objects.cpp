// Creating, inspecting and deleting pens, brushes, fonts and bitmaps.
#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "GdiState.h"
#include "dlr/common/Assert.h"
#include "dlr/gdi/Dib.h"

namespace dlr::gdi {

namespace {

// Moves the object to the heap and hands ownership to the table; the caller gets only the handle,
// cast to the type it asks for.
template <class H>
H addObject(GdiState& gdi, GdiObject o) {
  return reinterpret_cast<H>(gdi.objects().add(std::make_unique<GdiObject>(std::move(o))));
}

// Both sides are limited as well as the area, and the product is taken in 64 bits so that it
// cannot overflow before the comparison.
bool bitmapSizeOk(int width, int height) {
  return width > 0 && height > 0 && width <= dib::kMaxSide && height <= dib::kMaxSide &&
         static_cast<std::int64_t>(width) * height <= dib::kMaxPixels;
}

// A new bitmap object of black pixels; null if the size is refused.
HBITMAP addBitmap(GdiState& gdi, int width, int height, int bitsPixel) {
  if (!bitmapSizeOk(width, height)) return nullptr;
  GdiObject o;
  o.kind = ObjectKind::Bitmap;
  o.pixels = std::make_shared<Surface>(width, height, 0);
  o.bitsPixel = bitsPixel;
  return addObject<HBITMAP>(gdi, std::move(o));
}

// The channels are added without weights and compared with half of the maximum 765. Grey 127 sums
// to 381 and turns black, grey 128 sums to 384 and turns white; pure green, at 255, turns black.
std::uint32_t toMono(std::uint32_t px) {
  unsigned sum = ((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff);
  return sum > 382 ? 0x00ffffffu : 0u;
}

}  // namespace

// Expects tightly packed rows, top row first, with width values in each. Without pixels the bitmap
// is still created and stays black; a refused size returns null before the source is read.
HBITMAP createBitmapFromPixels(int width, int height, const std::uint32_t* pixels) {
  GdiState* gdi = currentGdi();
  if (!gdi) return nullptr;
  HBITMAP h = addBitmap(*gdi, width, height, 32);
  if (!h || !pixels) return h;
  Surface& s = *gdi->object(h)->pixels;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
    // Surfaces filled here keep the top byte zero, so any alpha in the source is discarded.
    std::transform(src, src + width, s.row(y), [](std::uint32_t p) { return p & 0x00ffffffu; });
  }
  return h;
}

HFONT createFontObject(const LOGFONTA& lf) {
  GdiState* gdi = currentGdi();
  if (!gdi) return nullptr;
  GdiObject o;
  o.kind = ObjectKind::Font;
  o.font = lf;
  o.font.lfFaceName[LF_FACESIZE - 1] = '\0';  // a name that fills the field still ends
  return addObject<HFONT>(*gdi, std::move(o));
}

}  // namespace dlr::gdi

using dlr::gdi::currentGdi;
using dlr::gdi::DeviceContext;
using dlr::gdi::GdiObject;
using dlr::gdi::GdiState;
using dlr::gdi::ObjectKind;

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  GdiState* gdi = currentGdi();
  if (!gdi || style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  GdiObject o;
  o.kind = ObjectKind::Pen;
  // The width is stored as given, zero and negative values included, and GetObjectA reports it
  // back unchanged.
  o.pen = LOGPEN{static_cast<UINT>(style), POINT{width, 0}, color};
  return dlr::gdi::addObject<HPEN>(*gdi, std::move(o));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return nullptr;
  // Only the x part of the width is used. A style too large for int turns negative in the cast and
  // is refused by CreatePen's range check.
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  GdiState* gdi = currentGdi();
  if (!gdi || !plbrush) return nullptr;
  // Hatches and patterns are not drawn by this system.
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL) return nullptr;
  GdiObject o;
  o.kind = ObjectKind::Brush;
  // The hatch field is stored as 0 whatever the caller passed, since neither accepted style uses
  // it.
  o.brush = LOGBRUSH{plbrush->lbStyle, plbrush->lbColor, 0};
  return dlr::gdi::addObject<HBRUSH>(*gdi, std::move(o));
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  GdiState* gdi = currentGdi();
  if (!gdi || width < 0 || height < 0 || planes != 1) return nullptr;
  if (bitCount != 1 && bitCount != 24 && bitCount != 32) return nullptr;
  // A zero side yields the shared default bitmap, not a new object. It is permanent, so a caller
  // that later deletes it gets TRUE and nothing is removed.
  if (width == 0 || height == 0) return gdi->defaultBitmap();
  // Colour bitmaps are kept at 32 bits, so one created with 24 is reported as 32 by GetObjectA.
  HBITMAP h = dlr::gdi::addBitmap(*gdi, width, height, bitCount == 1 ? 1 : 32);
  if (!h || !bits) return h;
  dlr::gdi::Surface& s = *gdi->object(h)->pixels;
  const auto* src = static_cast<const std::uint8_t*>(bits);
  // Rows of device bitmaps are padded to 16 bits.
  std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 15) / 16) * 2;
  for (int y = 0; y < height; ++y) {
    // A row of 10 pixels at 1 bit takes (10 + 15) / 16 = 1 word, or 2 bytes; 3 pixels at 24 bits
    // take (72 + 15) / 16 = 5 words, or 10 bytes.
    const std::uint8_t* row = src + stride * y;
    std::uint32_t* dst = s.row(y);
    for (int x = 0; x < width; ++x) {
      if (bitCount == 1) {
        // The highest bit of a byte is its leftmost pixel: x = 10 reads byte 1 with mask 0x80 >> 2
        // = 0x20. Set bits become white, clear bits black.
        dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0x00ffffffu : 0u;
      } else {
        const std::uint8_t* p = row + x * (bitCount / 8);
        // The bytes lie in the order blue, green, red; at 32 bits the fourth is ignored.
        dst[x] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      }
    }
  }
  return h;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  if (!dc || cx < 0 || cy < 0) return nullptr;
  // Unlike CreateBitmap, a zero side makes a fresh 1 x 1 monochrome object here, which counts as
  // live and has to be deleted by the caller.
  if (cx == 0 || cy == 0) return dlr::gdi::addBitmap(*gdi, 1, 1, 1);
  return dlr::gdi::addBitmap(*gdi, cx, cy, dc->monochrome ? 1 : 32);
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
  GdiState* gdi = currentGdi();
  // A null DC is accepted and means a colour bitmap, but a handle that names no DC is refused.
  if (!gdi || !pbmih || (hdc && !gdi->dc(hdc))) return nullptr;
  DeviceContext* dc = hdc ? gdi->dc(hdc) : nullptr;
  LONG width = pbmih->biWidth;
  // INT32_MIN has no positive counterpart, so it maps to 0, which addBitmap then refuses. Other
  // negative heights lose their sign, as it gives only the row order.
  LONG height = pbmih->biHeight == INT32_MIN ? 0 : (pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight);
  bool mono = dc && dc->monochrome;
  std::optional<dlr::gdi::dib::Image> image;
  // Decoding comes before the bitmap is added, so bad input returns null without leaving an object
  // in the table.
  if (flInit & CBM_INIT) {
    if (!pjBits || !pbmi || iUsage != DIB_RGB_COLORS) return nullptr;
    std::size_t infoSize = dlr::gdi::dib::infoBytes(pbmi);
    std::size_t consumed = 0;
    auto format = dlr::gdi::dib::readFormat(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pbmi), infoSize), consumed);
    if (!format) return nullptr;
    // The bits come without a length, so the size is worked out from the format, and the caller's
    // buffer must hold at least that many bytes.
    std::size_t bytes = dlr::gdi::dib::rowBytes(format->width, format->bitCount) * format->height;
    image = dlr::gdi::dib::decode(
        *format, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(pjBits), bytes), format->height);
    if (!image) return nullptr;
  }
  HBITMAP h = dlr::gdi::addBitmap(*gdi, width, height, mono ? 1 : 32);
  if (!h || !image) return h;
  dlr::gdi::Surface& s = *gdi->object(h)->pixels;
  // The bitmap takes its size from pbmih and the image from pbmi, and the two may differ. Only the
  // overlap is copied: a 16 x 16 bitmap and an 8 x 32 image share 8 columns and 16 rows, and the
  // remaining columns stay black.
  int w = std::min(s.width(), image->width), rows = std::min(s.height(), image->height);
  for (int y = 0; y < rows; ++y) {
    const std::uint32_t* src = image->pixels.data() + static_cast<std::size_t>(y) * image->width;
    std::uint32_t* dst = s.row(y);
    for (int x = 0; x < w; ++x) dst[x] = mono ? dlr::gdi::toMono(src[x]) : src[x];
  }
  return h;
}

HGDIOBJ WINAPI GetStockObject(int i) {
  GdiState* gdi = currentGdi();
  return gdi ? gdi->stockObject(i) : nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ h) {
  GdiState* gdi = currentGdi();
  GdiObject* o = gdi ? gdi->object(h) : nullptr;
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects stay; deleting them is harmless
  // Still selected into a DC (or held by one of its saved states).
  if (o->selections > 0) return FALSE;
  // Reached only with a selection count of zero, so no DC state still names the handle.
  gdi->objects().remove(h);
  return TRUE;
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
  GdiState* gdi = currentGdi();
  const GdiObject* o = gdi ? gdi->object(h) : nullptr;
  if (!o) return 0;
  BITMAP bm{};
  const void* data = nullptr;
  int size = 0;
  switch (o->kind) {
    case ObjectKind::Pen:
      data = &o->pen;
      size = sizeof(LOGPEN);
      break;
    case ObjectKind::Brush:
      data = &o->brush;
      size = sizeof(LOGBRUSH);
      break;
    case ObjectKind::Font:
      data = &o->font;
      size = sizeof(LOGFONTA);
      break;
    case ObjectKind::Bitmap:
      DLR_ASSERT(o->pixels != nullptr);  // every bitmap is made with its pixels
      bm.bmType = 0;
      bm.bmWidth = o->pixels->width();
      bm.bmHeight = o->pixels->height();
      bm.bmWidthBytes = o->bitsPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(o->bitsPixel);
      bm.bmBits = nullptr;
      data = &bm;
      size = sizeof(BITMAP);
      break;
  }
  if (!pv) return size;
  if (c <= 0) return 0;
  // A font description may be read in part (without the whole face name).
  if (c < size && o->kind != ObjectKind::Font) return 0;
  int n = std::min(c, size);
  std::memcpy(pv, data, static_cast<std::size_t>(n));
  return n;
}

int WINAPI GetObjectType(HGDIOBJ h) {
  GdiState* gdi = currentGdi();
  if (!gdi) return 0;
  if (const GdiObject* o = gdi->object(h)) {
    switch (o->kind) {
      case ObjectKind::Pen:
        return OBJ_PEN;
      case ObjectKind::Brush:
        return OBJ_BRUSH;
      case ObjectKind::Font:
        return OBJ_FONT;
      case ObjectKind::Bitmap:
        return OBJ_BITMAP;
    }
  }
  // Device contexts live in their own table, so this lookup runs only after the handle was not
  // found among the objects.
  if (const DeviceContext* dc = gdi->dc(h)) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  return 0;
}

// Stock objects, the default bitmap and the system colour brushes are left out, so a rise between
// two calls means objects created and not yet deleted.
DWORD WINAPI DlrGdiLiveObjectCount(void) {
  GdiState* gdi = currentGdi();
  return gdi ? static_cast<DWORD>(gdi->liveObjectCount()) : 0;
}

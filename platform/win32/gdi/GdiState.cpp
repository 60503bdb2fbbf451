#include "GdiState.h"

#include <cstring>

#include "dlr/System.h"
#include "dlr/common/Assert.h"

namespace dlr::gdi {

namespace {

GdiObject makePen(COLORREF color, UINT style) {
  GdiObject o;
  o.kind = ObjectKind::Pen;
  o.pen = LOGPEN{style, POINT{1, 0}, color};
  return o;
}

GdiObject makeBrush(COLORREF color, UINT style) {
  GdiObject o;
  o.kind = ObjectKind::Brush;
  o.brush = LOGBRUSH{style, color, 0};
  return o;
}

GdiObject makeFont(int height, int weight, BYTE charSet, BYTE pitchAndFamily, const char* face) {
  GdiObject o;
  o.kind = ObjectKind::Font;
  o.font.lfHeight = height;
  o.font.lfWeight = weight;
  o.font.lfCharSet = charSet;
  o.font.lfPitchAndFamily = pitchAndFamily;
  // At most LF_FACESIZE - 1 characters are copied, and the last byte stays zero from the
  // initialisation of the font, so a long name is still terminated.
  std::strncpy(o.font.lfFaceName, face, LF_FACESIZE - 1);
  return o;
}

// Rounds v * dpi / 96 to the nearest integer, keeping the sign.
int scaled(int v, int dpi) {
  long long p = static_cast<long long>(v) * dpi;
  // Integer division truncates towards zero, so negative values are rounded as positives and
  // negated again. For -11 at 120 dpi the product is -1320, (1320 + 48) / 96 is 14, and the result
  // is -14.
  return static_cast<int>(p >= 0 ? (p + 48) / 96 : -((-p + 48) / 96));
}

}  // namespace

std::unique_ptr<AreaState> makeState(int dpi) { return std::make_unique<GdiState>(dpi); }

std::string startProblem(int dpi) {
  GdiState* gdi = currentGdi();
  return gdi ? gdi->fonts().unusableReason(dpi) : std::string();
}

GdiState::GdiState(int dpi) {
  if (dpi <= 0) dpi = 96;
  auto put = [this](int index, GdiObject o) { stock_[index] = reinterpret_cast<HGDIOBJ>(addPermanent(std::move(o))); };
  put(WHITE_BRUSH, makeBrush(RGB(255, 255, 255), BS_SOLID));
  put(LTGRAY_BRUSH, makeBrush(RGB(192, 192, 192), BS_SOLID));
  put(GRAY_BRUSH, makeBrush(RGB(128, 128, 128), BS_SOLID));
  put(DKGRAY_BRUSH, makeBrush(RGB(64, 64, 64), BS_SOLID));
  put(BLACK_BRUSH, makeBrush(RGB(0, 0, 0), BS_SOLID));
  put(NULL_BRUSH, makeBrush(RGB(0, 0, 0), BS_NULL));
  put(WHITE_PEN, makePen(RGB(255, 255, 255), PS_SOLID));
  put(BLACK_PEN, makePen(RGB(0, 0, 0), PS_SOLID));
  put(NULL_PEN, makePen(RGB(0, 0, 0), PS_NULL));
  put(OEM_FIXED_FONT, makeFont(scaled(12, dpi), FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"));
  put(ANSI_FIXED_FONT, makeFont(scaled(13, dpi), FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"));
  put(ANSI_VAR_FONT, makeFont(scaled(13, dpi), FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
  put(SYSTEM_FONT, makeFont(scaled(16, dpi), FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"));
  put(DEVICE_DEFAULT_FONT, makeFont(scaled(16, dpi), FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"));
  put(SYSTEM_FIXED_FONT, makeFont(scaled(15, dpi), FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"));
  // 8 points, the dialog font size of the classic look.
  put(DEFAULT_GUI_FONT,
      makeFont(scaled(-11, dpi), FW_NORMAL, DEFAULT_CHARSET, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif"));
  GdiObject dcBrush = makeBrush(RGB(255, 255, 255), BS_SOLID);
  dcBrush.dcColor = true;
  put(DC_BRUSH, std::move(dcBrush));
  GdiObject dcPen = makePen(RGB(0, 0, 0), PS_SOLID);
  dcPen.dcColor = true;
  put(DC_PEN, std::move(dcPen));

  // Stock objects are never removed: these stay valid.
  defaultPen_ = object(stock_[BLACK_PEN]);
  defaultBrush_ = object(stock_[WHITE_BRUSH]);
  defaultFont_ = object(stock_[SYSTEM_FONT]);

  GdiObject bitmap;
  bitmap.kind = ObjectKind::Bitmap;
  bitmap.pixels = std::make_shared<Surface>(1, 1, 0);
  bitmap.bitsPixel = 1;
  defaultBitmap_ = reinterpret_cast<HBITMAP>(addPermanent(std::move(bitmap)));

  sysColors_ = classicSysColors();
  for (int i = 0; i < kSysColorCount; ++i) {
    if (i == 25) continue;  // no colour has this index
    sysBrushes_[i] = reinterpret_cast<HBRUSH>(addPermanent(makeBrush(sysColors_[i], BS_SOLID)));
  }
}

GdiState::~GdiState() = default;

// The flag and the counter must change together: DeleteObject leaves flagged objects in the table,
// so permanent_ never needs lowering and liveObjectCount stays right.
std::uintptr_t GdiState::addPermanent(GdiObject object) {
  object.stock = true;
  ++permanent_;
  return objects_.add(std::make_unique<GdiObject>(std::move(object)));
}

HGDIOBJ GdiState::stockObject(int index) const {
  if (index < 0 || index >= kStockObjectCount) return nullptr;
  return stock_[index];
}

COLORREF GdiState::sysColor(int index) const {
  // Out of range reads as 0, which is also the value of black, so the result alone does not reveal
  // a bad index.
  if (index < 0 || index >= kSysColorCount) return 0;
  return sysColors_[index];
}

HBRUSH GdiState::sysColorBrush(int index) const {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return sysBrushes_[index];
}

bool GdiState::setSysColor(int index, COLORREF color) {
  if (index < 0 || index >= kSysColorCount || !sysBrushes_[index]) return false;
  // The top byte is dropped, leaving plain RGB: 0x02FF8040 is stored as 0x00FF8040.
  sysColors_[index] = color & 0x00ffffffu;
  // The brush follows its colour, as GetSysColorBrush promises.
  if (GdiObject* brush = object(sysBrushes_[index])) brush->brush.lbColor = sysColors_[index];
  return true;
}

void GdiState::retain(const void* handle, std::uintptr_t dcHandle) {
  // Only stock objects and objects already checked are ever selected.
  DLR_ASSERT(object(handle) != nullptr);
  if (GdiObject* o = object(handle)) retain(*o, dcHandle);
}

void GdiState::release(const void* handle) {
  // A named object cannot be deleted, so it is there and counts this use.
  DLR_ASSERT(object(handle) != nullptr && object(handle)->selections > 0);
  if (GdiObject* o = object(handle)) {
    if (o->selections > 0) --o->selections;
    if (o->selections == 0) o->ownerDc = 0;
  }
}

void GdiState::selectDefaults(DcAttributes& dc) {
  DLR_ASSERT(defaultPen_ && defaultBrush_ && defaultFont_);
  dc.pen = static_cast<HPEN>(stock_[BLACK_PEN]);
  dc.brush = static_cast<HBRUSH>(stock_[WHITE_BRUSH]);
  dc.font = static_cast<HFONT>(stock_[SYSTEM_FONT]);
  ++defaultPen_->selections;
  ++defaultBrush_->selections;
  ++defaultFont_->selections;
}

void GdiState::releaseSelected(const DcAttributes& dc) {
  auto drop = [this](const void* handle, HGDIOBJ defaultHandle, GdiObject* defaultObject) {
    if (handle != defaultHandle) {
      release(handle);
      return;
    }
    DLR_ASSERT(defaultObject->selections > 0);
    --defaultObject->selections;
  };
  drop(dc.pen, stock_[BLACK_PEN], defaultPen_);
  drop(dc.brush, stock_[WHITE_BRUSH], defaultBrush_);
  drop(dc.font, stock_[SYSTEM_FONT], defaultFont_);
  if (dc.bitmap) release(dc.bitmap);
}

std::unique_ptr<DeviceContext> GdiState::newDc() {
  if (spareDcs_.empty()) return std::make_unique<DeviceContext>();
  std::unique_ptr<DeviceContext> dc = std::move(spareDcs_.back());
  spareDcs_.pop_back();
  return dc;
}

void GdiState::recycleDc(std::unique_ptr<DeviceContext> dc) {
  if (!dc || spareDcs_.size() >= kSpareDcs) return;
  dc->reset();
  spareDcs_.push_back(std::move(dc));
}

}  // namespace dlr::gdi

// State of the gdi area, owned by the System object: the object and DC
// tables, the stock objects and the system colours.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "DeviceContext.h"
#include "FontEngine.h"
#include "GdiObject.h"
#include "dlr/System.h"
#include "dlr/common/HandleTable.h"

namespace dlr::gdi {

constexpr int kSysColorCount = 31;
constexpr int kStockObjectCount = 20;

class GdiState : public AreaState {
 public:
  // `dpi` scales the stock fonts (96 is scale 1).
  explicit GdiState(int dpi = 96);
  ~GdiState() override;
  GdiState(const GdiState&) = delete;
  GdiState& operator=(const GdiState&) = delete;

  HandleTable<GdiObject>& objects() { return objects_; }
  HandleTable<DeviceContext>& dcs() { return dcs_; }
  // Resolved fonts and their glyph caches.
  FontEngine& fonts() { return fonts_; }

  // Inline: every drawing call looks up its DC and objects first.
  GdiObject* object(const void* handle) const { return objects_.get(reinterpret_cast<std::uintptr_t>(handle)); }
  // The object if it is of `kind`, else null.
  GdiObject* object(const void* handle, ObjectKind kind) const {
    GdiObject* o = object(handle);
    return o && o->kind == kind ? o : nullptr;
  }
  DeviceContext* dc(const void* handle) const { return dcs_.get(reinterpret_cast<std::uintptr_t>(handle)); }

  // A stock object by its GetStockObject index, or null.
  HGDIOBJ stockObject(int index) const;
  // The 1 x 1 monochrome bitmap of a fresh memory DC.
  HBITMAP defaultBitmap() const { return defaultBitmap_; }

  COLORREF sysColor(int index) const;
  HBRUSH sysColorBrush(int index) const;
  bool setSysColor(int index, COLORREF color);

  // Objects counted as live: everything that is not stock.
  std::size_t liveObjectCount() const { return objects_.size() - permanent_; }

  // A DC state starts or stops naming an object (see GdiObject::selections).
  void retain(const void* handle, std::uintptr_t dcHandle);
  // The same for an object already looked up (SelectObject has it in hand).
  static void retain(GdiObject& o, std::uintptr_t dcHandle) {
    ++o.selections;
    if (o.kind == ObjectKind::Bitmap) o.ownerDc = dcHandle;
  }
  void release(const void* handle);

  // Selects the stock pen, brush and font every new DC starts with into
  // `dc`, counted as selections of it (a DC is made at every GetDC: these
  // need no lookup).
  void selectDefaults(DcAttributes& dc);
  // Releases every object a DC state names (release), the defaults of a
  // new DC without a lookup.
  void releaseSelected(const DcAttributes& dc);

  // The state of a new DC: one released before and reset, else a new one.
  // Its handle is new either way: the table's generations keep a released
  // DC's handle dead.
  std::unique_ptr<DeviceContext> newDc();
  // Keeps the state of a DC removed from the table (its objects released)
  // for newDc.
  void recycleDc(std::unique_ptr<DeviceContext> dc);

 private:
  std::uintptr_t addPermanent(GdiObject object);

  HandleTable<GdiObject> objects_{HandleKind::GdiObject};
  HandleTable<DeviceContext> dcs_{HandleKind::DeviceContext};
  std::array<HGDIOBJ, kStockObjectCount> stock_{};
  HBITMAP defaultBitmap_ = nullptr;
  GdiObject* defaultPen_ = nullptr;
  GdiObject* defaultBrush_ = nullptr;
  GdiObject* defaultFont_ = nullptr;
  std::array<COLORREF, kSysColorCount> sysColors_{};
  std::array<HBRUSH, kSysColorCount> sysBrushes_{};
  std::size_t permanent_ = 0;
  // A few released DCs: a window's DC is made and released at every step of
  // a drag.
  static constexpr std::size_t kSpareDcs = 4;
  std::vector<std::unique_ptr<DeviceContext>> spareDcs_;
  FontEngine fonts_;
};

// The running system's gdi state, or null when the system is not running.
inline GdiState* currentGdi() { return currentState<GdiState>(Area::Gdi); }

// The colours of the classic scheme, by COLOR_ index (SysColors.cpp).
std::array<COLORREF, kSysColorCount> classicSysColors();

}  // namespace dlr::gdi

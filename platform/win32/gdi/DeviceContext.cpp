// Lifetime of device contexts, object selection and SaveDC/RestoreDC.
#include "DeviceContext.h"

#include <algorithm>
#include <span>
#include <utility>

#include "GdiState.h"
#include "dlr/common/Assert.h"
#include "dlr/gdi/RectList.h"

namespace dlr::gdi {

namespace {

// The integer form of a DC's handle is the owner under which its selected objects are retained.
std::uintptr_t handleValue(const void* h) { return reinterpret_cast<std::uintptr_t>(h); }

// Views a DC as its attributes alone, so that copying or releasing them leaves out the target, the
// saved stack and the clip cache.
const DcAttributes& attributes(const DeviceContext& dc) { return dc; }

// Takes one more reference to each object that `s` names, for the DC `owner`. Each state, current
// or saved, holds its own references, and releaseState gives them back. The bitmap may be null.
void retainState(GdiState& gdi, const DcAttributes& s, std::uintptr_t owner) {
  gdi.retain(s.pen, owner);
  gdi.retain(s.brush, owner);
  gdi.retain(s.font, owner);
  if (s.bitmap) gdi.retain(s.bitmap, owner);
}

void releaseState(GdiState& gdi, const DcAttributes& s) { gdi.releaseSelected(s); }

// Points a memory DC at the pixels of its bitmap.
void attachBitmap(GdiState& gdi, DeviceContext& dc, HBITMAP bitmap) {
  // Takes no reference: the caller must already hold one on `bitmap` for this DC, and must release
  // the old bitmap itself.
  dc.bitmap = bitmap;
  dc.clipChanged();
  const GdiObject* o = gdi.object(bitmap, ObjectKind::Bitmap);
  // The default bitmap, a checked one, or one a saved state keeps alive.
  DLR_ASSERT(o != nullptr);
  dc.target.surface = o ? o->pixels : nullptr;
  dc.target.origin = POINT{0, 0};
  dc.target.clip.clear();
  if (dc.target.surface) {
    // One rectangle covering the whole bitmap, which lets refreshClip use the list as it stands
    // unless the clip is narrowed or the bitmap is empty.
    dc.target.clip.push_back(RECT{0, 0, dc.target.surface->width(), dc.target.surface->height()});
  }
  dc.monochrome = o && o->bitsPixel == 1;
}

// Releases every object a DC names, current or saved.
void releaseAll(GdiState& gdi, const DeviceContext& dc) {
  releaseState(gdi, attributes(dc));
  for (const DcAttributes& s : dc.saved) releaseState(gdi, s);
}

// The table takes ownership, but the object itself does not move, so `raw` can still be used to
// select the default objects.
HDC addDC(GdiState& gdi, std::unique_ptr<DeviceContext> dc) {
  DeviceContext* raw = dc.get();
  std::uintptr_t h = gdi.dcs().add(std::move(dc));
  gdi.selectDefaults(*raw);
  return reinterpret_cast<HDC>(h);
}

}  // namespace

void DeviceContext::reset() {
  // Assigned from a new one's: a list copied from an empty one keeps its
  // room.
  static const DcAttributes freshAttributes;
  static_cast<DcAttributes&>(*this) = freshAttributes;
  // Gives up this DC's share of the surface, so that an idle DC does not keep pixels alive.
  target.surface.reset();
  target.origin = POINT{0, 0};
  target.clip.clear();
  target.window = nullptr;
  memory = false;
  monochrome = false;
  saved.clear();
  clipCache.valid = false;
  clipCache.surface = nullptr;
  clipCache.result.clear();
}

HDC createDC(DcTarget target) {
  GdiState* gdi = currentGdi();
  if (!gdi) return nullptr;
  std::unique_ptr<DeviceContext> dc = gdi->newDc();
  dc->target = std::move(target);
  return addDC(*gdi, std::move(dc));
}

HDC createDC(const std::shared_ptr<Surface>& surface, POINT origin, std::span<const RECT> clip, HWND window) {
  GdiState* gdi = currentGdi();
  if (!gdi) return nullptr;
  std::unique_ptr<DeviceContext> dc = gdi->newDc();
  dc->target.surface = surface;
  dc->target.origin = origin;
  // Copies the caller's rectangles, which need not outlive the call; assign reuses whatever room a
  // recycled list has.
  dc->target.clip.assign(clip.begin(), clip.end());
  dc->target.window = window;
  return addDC(*gdi, std::move(dc));
}

bool releaseDC(HDC hdc) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  // Memory DCs are refused here and end in DeleteDC, which in turn refuses the others.
  if (!dc || dc->memory) return false;
  // Must come before the removal, since the objects to release are read from the DC, its saved
  // states included.
  releaseAll(*gdi, *dc);
  gdi->recycleDc(gdi->dcs().remove(hdc));
  return true;
}

DeviceContext* lookupDC(HDC hdc) {
  GdiState* gdi = currentGdi();
  return gdi ? gdi->dc(hdc) : nullptr;
}

std::vector<RECT> effectiveClip(const DeviceContext& dc) {
  if (!dc.target.surface) return {};
  RECT whole{0, 0, dc.target.surface->width(), dc.target.surface->height()};
  std::vector<RECT> base = rects::disjoint(dc.target.clip);
  rects::clipTo(base, whole);
  if (!dc.clipNarrowed) return base;
  return rects::intersect(base, rects::disjoint(dc.clip));
}

// Works the clip out afresh to compare, which undoes the saving of the cache; hence its use in
// assertions only.
bool keptClipIsCurrent(const DeviceContext& dc) {
  const DeviceContext::ClipCache& c = dc.clipCache;
  return rects::same(c.targetAsIs ? dc.target.clip : c.result, effectiveClip(dc));
}

// The DC is const, but its cache is mutable. The size is recorded beside the surface because a
// surface can be resized with no call to clipChanged; cachedClip compares both.
const std::vector<RECT>& refreshClip(const DeviceContext& dc) {
  DeviceContext::ClipCache& c = dc.clipCache;
  const Surface* s = dc.target.surface.get();
  c.surface = s;
  c.width = s ? s->width() : 0;
  c.height = s ? s->height() : 0;
  c.valid = true;
  // A window's DC is one rectangle inside its surface: that is its effective
  // clip as it stands, with nothing to work out or copy.
  const std::vector<RECT>& t = dc.target.clip;
  // Each condition rules out a step of effectiveClip: one rectangle is already disjoint, lying
  // inside the surface it needs no cutting, and without narrowing there is nothing to intersect.
  c.targetAsIs = s && !dc.clipNarrowed && t.size() == 1 && !rects::empty(t[0]) && t[0].left >= 0 && t[0].top >= 0 &&
                 t[0].right <= c.width && t[0].bottom <= c.height;
  if (!c.targetAsIs) c.result = effectiveClip(dc);
  DLR_ASSERT(keptClipIsCurrent(dc));
  return c.targetAsIs ? t : c.result;
}

const LOGFONTA* fontDescription(HFONT font) {
  GdiState* gdi = currentGdi();
  const GdiObject* o = gdi ? gdi->object(font, ObjectKind::Font) : nullptr;
  return o ? &o->font : nullptr;
}

// The caller shares ownership, so the pixels stay alive while it holds the pointer.
std::shared_ptr<Surface> bitmapSurface(HBITMAP bitmap) {
  GdiState* gdi = currentGdi();
  const GdiObject* o = gdi ? gdi->object(bitmap, ObjectKind::Bitmap) : nullptr;
  return o ? o->pixels : nullptr;
}

}  // namespace dlr::gdi

using dlr::gdi::currentGdi;
using dlr::gdi::DeviceContext;
using dlr::gdi::GdiObject;
using dlr::gdi::GdiState;
using dlr::gdi::ObjectKind;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  GdiState* gdi = currentGdi();
  // A null `hdc` is accepted. One that is given only has to be live; nothing is copied from it.
  if (!gdi || (hdc && !gdi->dc(hdc))) return nullptr;
  std::unique_ptr<DeviceContext> dc = gdi->newDc();
  dc->memory = true;
  DeviceContext* raw = dc.get();
  HDC h = dlr::gdi::addDC(*gdi, std::move(dc));
  // The reference balances the release that SelectObject or DeleteDC makes later. It needs the
  // handle as owner, so it can only follow addDC.
  gdi->retain(gdi->defaultBitmap(), dlr::gdi::handleValue(h));
  dlr::gdi::attachBitmap(*gdi, *raw, gdi->defaultBitmap());
  return h;
}

BOOL WINAPI DeleteDC(HDC hdc) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  if (!dc || !dc->memory) return FALSE;
  dlr::gdi::releaseAll(*gdi, *dc);
  gdi->recycleDc(gdi->dcs().remove(hdc));
  return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  if (!dc) return 0;
  // The copy takes its own references, so an object stays held by the saved state even after
  // another is selected in its place. The result is the new depth, which RestoreDC accepts as a
  // level.
  dc->saved.push_back(dlr::gdi::attributes(*dc));
  dlr::gdi::retainState(*gdi, dc->saved.back(), dlr::gdi::handleValue(hdc));
  return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  if (!dc) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // Negative values count back from the newest state: with a depth of 3, -1 is level 3 and -3 is
  // level 1. Zero and anything beyond the stack are refused before the DC is touched.
  int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > depth) return FALSE;
  // Drop the states saved after the one asked for.
  while (static_cast<int>(dc->saved.size()) > level) {
    dlr::gdi::releaseState(*gdi, dc->saved.back());
    dc->saved.pop_back();
  }
  DLR_ASSERT(!dc->saved.empty());
  dlr::gdi::DcAttributes s = std::move(dc->saved.back());
  dc->saved.pop_back();
  // The saved state's references pass to the current state.
  dlr::gdi::releaseState(*gdi, dlr::gdi::attributes(*dc));
  // Overwrites the current handles, so their references had to be released first. Retaining the
  // restored ones again would leave them counted twice.
  static_cast<dlr::gdi::DcAttributes&>(*dc) = std::move(s);
  dc->clipChanged();
  // A memory DC draws into the bitmap it had then.
  if (dc->memory) dlr::gdi::attachBitmap(*gdi, *dc, dc->bitmap);
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  GdiObject* o = gdi ? gdi->object(h) : nullptr;
  if (!dc || !o) return nullptr;
  std::uintptr_t owner = dlr::gdi::handleValue(hdc);
  auto swap = [&](auto& slot) -> HGDIOBJ {
    HGDIOBJ old = slot;
    // Selecting what is already selected changes no reference count.
    if (old == h) return old;
    // The new object is retained before the old one is released, and the slot changes last.
    GdiState::retain(*o, owner);
    gdi->release(old);
    slot = static_cast<std::remove_reference_t<decltype(slot)>>(h);
    return old;
  };
  switch (o->kind) {
    case ObjectKind::Pen:
      return swap(dc->pen);
    case ObjectKind::Brush:
      return swap(dc->brush);
    case ObjectKind::Font:
      return swap(dc->font);
    case ObjectKind::Bitmap: {
      // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time.
      if (!dc->memory) return nullptr;
      // The same owner is let through because a saved state of this DC may hold the bitmap: select
      // A, SaveDC, select B, then select A again.
      if (!o->stock && o->selections > 0 && o->ownerDc != owner) return nullptr;
      HGDIOBJ old = dc->bitmap;
      if (old == h) return old;
      GdiState::retain(*o, owner);
      gdi->release(old);
      // Unlike the other kinds, a bitmap also changes the surface, the clip and the monochrome
      // flag, so setting the slot alone would not do.
      dlr::gdi::attachBitmap(*gdi, *dc, static_cast<HBITMAP>(h));
      return old;
    }
  }
  return nullptr;
}

// The handle is returned without a new reference, so it stays the DC's own selection.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  GdiState* gdi = currentGdi();
  DeviceContext* dc = gdi ? gdi->dc(hdc) : nullptr;
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->pen;
    case OBJ_BRUSH:
      return dc->brush;
    case OBJ_FONT:
      return dc->font;
    case OBJ_BITMAP:
      return dc->bitmap;
    default:
      return nullptr;
  }
}

// Counts window and memory DCs alike, and answers 0 when there is no GDI state.
DWORD WINAPI DlrGdiLiveDCCount(void) {
  GdiState* gdi = currentGdi();
  return gdi ? static_cast<DWORD>(gdi->dcs().size()) : 0;
}

namespace dlr::gdi {

bool isDC(HDC hdc) { return lookupDC(hdc) != nullptr; }

// Null means either that the handle is not live or that its target names no window; isDC tells the
// two apart.
HWND windowOfDC(HDC hdc) {
  const DeviceContext* dc = lookupDC(hdc);
  return dc ? dc->target.window : nullptr;
}

}  // namespace dlr::gdi

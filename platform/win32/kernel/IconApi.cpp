// Icons, cursors and bitmaps from modules: LoadIcon, LoadCursor,
// LoadImage, LoadBitmap, CopyIcon, DestroyIcon, GetIconInfo, and the
// accessors the window system uses to show them.
#include <algorithm>

#include <win32/gdi.h>
#include <win32/user.h>
#include "KernelState.h"
#include "SystemIcons.h"
#include "dlr/gdi/Dib.h"
#include "dlr/gdi/Gdi.h"
#include "dlr/kernel/Icons.h"
#include "dlr/kernel/Kernel.h"

using dlr::kernel::currentKernel;
using dlr::kernel::IconImage;
using dlr::kernel::IconObject;
using dlr::kernel::KernelState;
using dlr::kernel::Module;
using dlr::kernel::ResId;

namespace {

// Turns module resources and the system's numbered images into icon, cursor and bitmap handles,
// and reads back what lies behind a handle. Icons and cursors pass through loadIconOrCursor, where
// a null module selects the built-in images and any other module is searched for resources;
// bitmaps take their own path through loadBitmap. The objects are kept in the current KernelState,
// and shared ones are remembered under a key so that a repeated load finds the same handle. The
// load and query calls report a failure through the last error, while the accessors at the end
// just return an empty result. Without a current kernel the result is empty and no error is set.
constexpr std::uint16_t kRtCursor = 1;
constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtGroupCursor = 12;
constexpr std::uint16_t kRtGroupIcon = 14;
constexpr UINT kLoadFromFile = 0x0010;  // LR_LOADFROMFILE: files are not read

// Returns a null HICON so that a loader can record the error and leave in one statement; the
// bitmap loader casts the null to its own handle type.
HICON failWith(KernelState& k, DWORD error) {
  k.setLastError(error);
  return nullptr;
}

// GetSystemMetrics gives 0 for a metric it cannot answer, so zero and below take the fallback and
// callers get a usable side.
int systemSize(int metric, int fallback) {
  int v = GetSystemMetrics(metric);
  return v > 0 ? v : fallback;
}

// Loads icon or cursor group `name` of a module with every image it lists.
// cx, cy 0: the size of the group's first image.
HICON loadFromModule(KernelState& k, HMODULE h, LPCSTR name, bool cursor, int cx, int cy, bool shared) {
  Module* m = k.module(h);
  if (!m) return failWith(k, ERROR_INVALID_HANDLE);
  if (!name) return failWith(k, ERROR_INVALID_PARAMETER);
  // Tells the two misses apart: a module with no groups of this kind at all, and one that has some
  // but not under this name.
  bool typeFound = false;
  int group = dlr::kernel::findResource(m->entries, ResId::fromOrdinal(cursor ? kRtGroupCursor : kRtGroupIcon),
                                        dlr::kernel::resIdFromArgument(name), 0, &typeFound);
  if (group < 0) return failWith(k, typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  auto entries = dlr::kernel::parseIconGroup(k.entryBytes(*m, static_cast<std::size_t>(group)), cursor);
  if (!entries || entries->empty()) return failWith(k, ERROR_BAD_FORMAT);
  // One missing side replaces both. A request for 16 by 0 on a group whose first image is 32 by 32
  // becomes 32 by 32, not 16 by 32.
  if (cx <= 0 || cy <= 0) {
    cx = (*entries)[0].width;
    cy = (*entries)[0].height;
  }
  // Tested after the default is filled in, so the limit holds for a size taken from the group as
  // well as for the caller's.
  if (cx > dlr::kernel::kMaxIconSide || cy > dlr::kernel::kMaxIconSide) return failWith(k, ERROR_INVALID_PARAMETER);

  const auto handle = reinterpret_cast<std::uintptr_t>(h ? h : k.executable());
  // The size is part of the key, so one group loaded shared at 32 by 32 and at 16 by 16 gives two
  // objects. The key can be built only once the size is settled: a request for size 0 must meet
  // the same entry as one that names the first image's size.
  const KernelState::SharedKey key{handle, cursor ? kRtGroupCursor : kRtGroupIcon, static_cast<std::size_t>(group), cx,
                                   cy};
  if (shared) {
    if (HICON known = k.sharedIcon(key)) return known;
  }

  auto images = std::make_shared<dlr::kernel::IconImages>();
  const std::uint16_t language = m->entries[static_cast<std::size_t>(group)].language;
  for (const dlr::kernel::IconGroupEntry& e : *entries) {
    // The group holds only ids, so each image is a resource of its own, looked up in the language
    // the group was found in.
    int index = dlr::kernel::findResource(m->entries, ResId::fromOrdinal(cursor ? kRtCursor : kRtIcon),
                                          ResId::fromOrdinal(e.id), language);
    // An image that is missing or cannot be decoded is left out; the load fails only when none
    // remains.
    if (index < 0) continue;
    auto img = dlr::kernel::decodeIconImage(k.entryBytes(*m, static_cast<std::size_t>(index)), cursor);
    if (img) images->images.push_back(std::move(*img));
  }
  if (images->images.empty()) return failWith(k, ERROR_BAD_FORMAT);

  auto icon = std::make_unique<IconObject>();
  icon->isIcon = !cursor;
  icon->images = std::move(images);
  icon->width = cx;
  icon->height = cy;
  icon->shared = shared;
  // Only a shared icon records its module, with the same handle value as in its key.
  icon->module = shared ? handle : 0;
  HICON result = k.addIcon(std::move(icon));
  if (shared) k.rememberShared(key, result);
  return result;
}

// Icon and cursor ids overlap, so the kind must be known before the lookup: 32513 is the hand here
// but the I-beam in systemCursorFor.
std::optional<dlr::kernel::SystemIcon> systemIconOf(std::uintptr_t id) {
  using dlr::kernel::SystemIcon;
  switch (id) {
    case 32512:
      return SystemIcon::Application;
    case 32513:
      return SystemIcon::Hand;
    case 32514:
      return SystemIcon::Question;
    case 32515:
      return SystemIcon::Exclamation;
    case 32516:
      return SystemIcon::Asterisk;
    case 32517:
      return SystemIcon::Application;  // IDI_WINLOGO
    default:
      return std::nullopt;
  }
}

// Several ids fold onto one shape, so a shape does not lead back to its id: 32514 and 32650 both
// give Wait.
std::optional<dlr::host::SystemCursor> systemCursorFor(std::uintptr_t id) {
  using dlr::host::SystemCursor;
  switch (id) {
    case 32512:
      return SystemCursor::Arrow;
    case 32513:
      return SystemCursor::IBeam;
    case 32514:
      return SystemCursor::Wait;
    case 32515:
      return SystemCursor::Cross;
    case 32516:
      return SystemCursor::Arrow;  // IDC_UPARROW
    case 32642:                    // the four sizing cursors
    case 32643:
    case 32644:
    case 32645:
    case 32646:
      return SystemCursor::SizeAll;
    case 32648:
      return SystemCursor::No;
    case 32649:
      return SystemCursor::Hand;
    case 32650:
      return SystemCursor::Wait;  // IDC_APPSTARTING
    case 32651:
      return SystemCursor::Help;
    default:
      return std::nullopt;
  }
}

// The system's icons and cursors are shared objects of no module.
HICON loadSystem(KernelState& k, LPCSTR name, bool cursor) {
  // A null name passes this test as id 0, which neither table knows, so it ends in the same error
  // further down.
  if (!IS_INTRESOURCE(name)) return failWith(k, ERROR_RESOURCE_NAME_NOT_FOUND);
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  // Module 0 keeps these keys apart from those of loaded modules. The id stands where the group
  // index would, and the size stays 0 because there is one object per id.
  const KernelState::SharedKey key{0, cursor ? kRtGroupCursor : kRtGroupIcon, id, 0, 0};
  if (HICON known = k.sharedIcon(key)) return known;
  auto icon = std::make_unique<IconObject>();
  icon->shared = true;
  if (cursor) {
    auto which = systemCursorFor(id);
    if (!which) return failWith(k, ERROR_RESOURCE_NAME_NOT_FOUND);
    icon->isIcon = false;
    // The object carries a shape and a nominal size but no images, so callers that need pixels
    // must expect none.
    icon->systemCursor = *which;
    icon->width = systemSize(SM_CXCURSOR, 32);
    icon->height = systemSize(SM_CYCURSOR, 32);
  } else {
    auto which = systemIconOf(id);
    if (!which) return failWith(k, ERROR_RESOURCE_NAME_NOT_FOUND);
    const int big = systemSize(SM_CXICON, 32);
    const int small = systemSize(SM_CXSMICON, 16);
    auto images = std::make_shared<dlr::kernel::IconImages>();
    // std::unique removes only neighbouring duplicates, hence the sort first. With the usual
    // metrics the list 16, 32, 48, 32, 16 shrinks to 16, 32, 48, and each size is drawn once.
    std::vector<int> sizes{16, 32, 48, big, small};
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    for (int s : sizes) images->images.push_back(dlr::kernel::drawSystemIcon(*which, s));
    icon->images = std::move(images);
    icon->width = icon->height = big;
  }
  HICON result = k.addIcon(std::move(icon));
  k.rememberShared(key, result);
  return result;
}

HICON loadIconOrCursor(HINSTANCE hInstance, LPCSTR name, bool cursor, int cx, int cy, bool shared) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  // Size and sharing are not passed on: a system image is shared and has its standard size,
  // whatever was asked for.
  if (!hInstance) return loadSystem(*k, name, cursor);
  return loadFromModule(*k, hInstance, name, cursor, cx, cy, shared);
}

// Nothing is cached here: each successful call creates a new bitmap object.
HBITMAP loadBitmap(HINSTANCE hInstance, LPCSTR name, int cx, int cy) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  // The system's own bitmaps (OBM_...) are not provided.
  if (!hInstance) return reinterpret_cast<HBITMAP>(failWith(*k, ERROR_RESOURCE_NAME_NOT_FOUND));
  Module* m = k->module(hInstance);
  if (!m) return reinterpret_cast<HBITMAP>(failWith(*k, ERROR_INVALID_HANDLE));
  if (!name) return reinterpret_cast<HBITMAP>(failWith(*k, ERROR_INVALID_PARAMETER));
  bool typeFound = false;
  int index = dlr::kernel::findResource(m->entries, ResId::fromOrdinal(kRtBitmap), dlr::kernel::resIdFromArgument(name),
                                        0, &typeFound);
  if (index < 0) {
    k->setLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  auto image = dlr::gdi::dib::decodePacked(k->entryBytes(*m, static_cast<std::size_t>(index)));
  if (!image) {
    k->setLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  // Unlike icons, each side defaults by itself: a 100 by 80 image asked for at 50 by 0 becomes 50
  // by 80, without keeping its proportions.
  if (cx <= 0) cx = image->width;
  if (cy <= 0) cy = image->height;
  if (cx == image->width && cy == image->height) {
    return dlr::gdi::createBitmapFromPixels(image->width, image->height, image->pixels.data());
  }
  // Multiplied in 64 bits, since 65536 by 65536 would overflow an int. The limit is 2^25 pixels,
  // so 8192 by 4096 still passes.
  if (static_cast<std::int64_t>(cx) * cy > dlr::gdi::dib::kMaxPixels) {
    k->setLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(cx) * cy);
  for (int y = 0; y < cy; ++y) {
    // Picks the nearest source row at or before the scaled position. Stretching 4 rows to 6 reads
    // rows 0, 0, 1, 2, 2, 3; as y stays below cy, the result stays below the image height.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * image->height / cy);
    for (int x = 0; x < cx; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * image->width / cx);
      scaled[static_cast<std::size_t>(y) * cx + x] = image->pixels[static_cast<std::size_t>(sy) * image->width + sx];
    }
  }
  return dlr::gdi::createBitmapFromPixels(cx, cy, scaled.data());
}

}  // namespace

HICON dlr::kernel::loadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  return loadIconOrCursor(hInstance, lpIconName, false, systemSize(SM_CXICON, 32), systemSize(SM_CYICON, 32), true);
}

HCURSOR dlr::kernel::loadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  return loadIconOrCursor(hInstance, lpCursorName, true, systemSize(SM_CXCURSOR, 32), systemSize(SM_CYCURSOR, 32),
                          true);
}

HBITMAP dlr::kernel::loadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  return loadBitmap(hInstance, lpBitmapName, 0, 0);
}

HANDLE dlr::kernel::loadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  // Negative sides are refused here, so for the loaders below a side that is not positive can only
  // be 0, meaning the image's own size.
  if ((fuLoad & kLoadFromFile) || cx < 0 || cy < 0) return failWith(*k, ERROR_INVALID_PARAMETER);
  switch (type) {
    case IMAGE_BITMAP:
      return loadBitmap(hInst, name, cx, cy);
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
      const bool cursor = type == IMAGE_CURSOR;
      // Only sides left at 0 take the system metric. Without this flag the zeros go on to
      // loadFromModule, which uses the group's first image.
      if (fuLoad & LR_DEFAULTSIZE) {
        if (cx == 0) cx = systemSize(cursor ? SM_CXCURSOR : SM_CXICON, 32);
        if (cy == 0) cy = systemSize(cursor ? SM_CYCURSOR : SM_CYICON, 32);
      }
      return loadIconOrCursor(hInst, name, cursor, cx, cy, (fuLoad & LR_SHARED) != 0);
    }
    default:
      return failWith(*k, ERROR_INVALID_PARAMETER);
  }
}

// The copy points to the same decoded images, so no pixels are duplicated. The shared mark and the
// module are not carried over, and the copy is not remembered under a key, so later loads never
// return it.
HICON dlr::kernel::copyIcon(HICON hIcon) {
  KernelState* k = currentKernel();
  if (!k) return nullptr;
  const IconObject* icon = k->icon(hIcon);
  if (!icon) return failWith(*k, ERROR_INVALID_HANDLE);
  auto copy = std::make_unique<IconObject>();
  copy->isIcon = icon->isIcon;
  copy->systemCursor = icon->systemCursor;
  copy->images = icon->images;
  copy->width = icon->width;
  copy->height = icon->height;
  return k->addIcon(std::move(copy));
}

BOOL dlr::kernel::destroyIcon(HICON hIcon) {
  KernelState* k = currentKernel();
  if (!k) return FALSE;
  if (!k->destroyIcon(hIcon)) {
    k->setLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL dlr::kernel::destroyCursor(HCURSOR hCursor) { return dlr::kernel::destroyIcon(hCursor); }

// Both bitmaps are made anew on each call and belong to the caller, who must delete them. The
// structure is filled only after both exist, so a failed call leaves it untouched.
BOOL dlr::kernel::getIconInfo(HICON hIcon, PICONINFO piconinfo) {
  KernelState* k = currentKernel();
  if (!k) return FALSE;
  const IconObject* icon = k->icon(hIcon);
  if (!icon || !piconinfo) {
    k->setLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const bool isIcon = icon->isIcon;
  const auto* sized = k->sizedIcon(hIcon, icon->width, icon->height);
  if (!sized) {
    // A cursor the desktop draws has no pixels here.
    k->setLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const IconImage& img = sized->image;
  std::vector<std::uint32_t> color(img.color.size());
  std::vector<std::uint32_t> mask(img.mask.size());
  // One index runs over both arrays, so the image must have a mask entry for each colour pixel.
  // Alpha is dropped, 0x80FF0000 becoming 0x00FF0000, and the mask turns into white where the
  // screen is kept and black elsewhere.
  for (std::size_t i = 0; i < color.size(); ++i) {
    color[i] = img.color[i] & 0xFFFFFF;
    mask[i] = img.mask[i] ? 0xFFFFFF : 0;
  }
  HBITMAP hbmColor = dlr::gdi::createBitmapFromPixels(img.width, img.height, color.data());
  HBITMAP hbmMask = dlr::gdi::createBitmapFromPixels(img.width, img.height, mask.data());
  // One of the two may have been created before the other failed; it is deleted here or it would
  // leak.
  if (!hbmColor || !hbmMask) {
    if (hbmColor) DeleteObject(hbmColor);
    if (hbmMask) DeleteObject(hbmMask);
    k->setLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  piconinfo->fIcon = isIcon ? TRUE : FALSE;
  piconinfo->xHotspot = static_cast<DWORD>(img.hotX);
  piconinfo->yHotspot = static_cast<DWORD>(img.hotY);
  piconinfo->hbmMask = hbmMask;
  piconinfo->hbmColor = hbmColor;
  return TRUE;
}

namespace dlr::kernel {

// The pointer leads into an image the kernel state holds, so the caller must not free it. It is
// null for an unknown handle and for an object without pixels.
const host::Image* iconImage(HICON icon) {
  KernelState* k = currentKernel();
  const IconObject* o = k ? k->icon(icon) : nullptr;
  if (!o) return nullptr;
  const auto* sized = k->sizedIcon(icon, o->width, o->height);
  return sized ? &sized->host : nullptr;
}

const host::Image* iconImageForSize(HICON icon, int cx, int cy) {
  KernelState* k = currentKernel();
  const auto* sized = k ? k->sizedIcon(icon, cx, cy) : nullptr;
  return sized ? &sized->host : nullptr;
}

// loadSystem sets the shape and copyIcon carries it over, so a copied system cursor still reports
// it.
std::optional<host::SystemCursor> systemCursorOf(HCURSOR cursor) {
  KernelState* k = currentKernel();
  const IconObject* o = k ? k->icon(cursor) : nullptr;
  if (!o) return std::nullopt;
  return o->systemCursor;
}

// Reads the nominal size from the object itself and needs no pixels, so it also answers for system
// cursors.
std::optional<IconSize> iconSize(HICON icon) {
  KernelState* k = currentKernel();
  const IconObject* o = k ? k->icon(icon) : nullptr;
  if (!o) return std::nullopt;
  return IconSize{o->isIcon, o->width, o->height};
}

// The colour and mask members are views into the kernel state's image, not copies, and must not
// outlive it.
std::optional<gdi::IconBits> iconBits(HICON icon, int cx, int cy) {
  KernelState* k = currentKernel();
  const auto* sized = k ? k->sizedIcon(icon, cx, cy) : nullptr;
  if (!sized) return std::nullopt;
  const IconImage& img = sized->image;
  return gdi::IconBits{img.width, img.height, img.color, img.mask, img.hasAlpha};
}

}  // namespace dlr::kernel

// Presenting in the x11 host: each window's last frame is a pixmap on the
// server, its background. Where the server makes pixmaps over shared
// memory, that pixmap is the surface's own memory; else changed rectangles
// go into it from that memory, through a shared staging buffer or the
// socket, converted for a visual of 16 or 15 bits.
#include "X11Host.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace dlr::host::x11 {
namespace {

// Updates up to this many pixels (a needle's sweep, a caret, a list's
// rows) go through shared memory; whole frames through the socket.
constexpr std::size_t kStagingPixels = std::size_t{1} << 16;

// The part of r inside a width x height surface, or nothing.
std::optional<Rect> withinSurface(const Rect& r, int width, int height) {
  const int x0 = std::max(0, r.x);
  const int y0 = std::max(0, r.y);
  const int x1 = static_cast<int>(std::min<std::int64_t>(width, std::int64_t{r.x} + r.w));
  const int y1 = static_cast<int>(std::min<std::int64_t>(height, std::int64_t{r.y} + r.h));
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The window shows its background there.
void clearArea(xcb_connection_t* c, xcb_window_t window, const Rect& r) {
  xcb_clear_area(c, 0, window, static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                 static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h));
}

}  // namespace

void X11Host::releasePixmap(XSurface& s) {
  if (s.pixmap && !s.pixmapOf && !xcb_connection_has_error(c_)) xcb_free_pixmap(c_, s.pixmap);
  s.pixmap = 0;
  s.pixmapWidth = s.pixmapHeight = 0;
  s.pixmapInSegment = false;
  s.pixmapOf = nullptr;
}

void X11Host::ensurePixmap(XSurface& s, int width, int height) {
  if (s.pixmap && !s.pixmapInSegment && s.pixmapWidth == width && s.pixmapHeight == height) return;
  releasePixmap(s);
  s.pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, depth_, s.pixmap, s.window, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  s.pixmapWidth = width;
  s.pixmapHeight = height;
}

bool X11Host::attachSegment(std::size_t bytes, bool readOnly, xcb_shm_seg_t& segment, void*& memory,
                            SegmentPixmap* pixmap) {
  if (!shmWorks_) return false;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
#ifdef MADV_POPULATE_WRITE
  // Every page is written at once: one call, not a fault a page. When the
  // system cannot give the pages now, the caller keeps ordinary memory; an
  // older kernel knows no such call.
  if (madvise(memory, bytes, MADV_POPULATE_WRITE) != 0 && errno != EINVAL) {
    shmdt(memory);
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
#endif
  // A remote server cannot reach our memory: the failure turns shared
  // memory off for good.
  segment = xcb_generate_id(c_);
  const xcb_void_cookie_t attached = xcb_shm_attach_checked(c_, segment, id, static_cast<std::uint8_t>(readOnly));
  // The pixmap is asked for in the same round trip: its answer comes last.
  std::optional<xcb_void_cookie_t> made;
  if (pixmap && sharedPixmaps_) {
    pixmap->id = xcb_generate_id(c_);
    made = xcb_shm_create_pixmap_checked(c_, pixmap->id, pixmap->window, static_cast<std::uint16_t>(pixmap->width),
                                         static_cast<std::uint16_t>(pixmap->height), depth_, segment, 0);
  }
  xcb_generic_error_t* pixmapError = made ? xcb_request_check(c_, *made) : nullptr;
  xcb_generic_error_t* error = xcb_request_check(c_, attached);
  // Gone with the last detach, also if we crash or the display is lost now.
  shmctl(id, IPC_RMID, nullptr);
  checkConnection();
  if (pixmap && (pixmapError || error)) pixmap->id = 0;
  if (pixmapError && !error) sharedPixmaps_ = false;  // presents put into a pixmap of ours, for good
  std::free(pixmapError);
  if (error) {
    std::free(error);
    shmdt(memory);
    shmWorks_ = false;
    return false;
  }
  return true;
}

bool X11Host::ensureStaging() {
  if (staging_) return true;
  xcb_shm_seg_t segment = 0;
  void* memory = nullptr;
  if (!attachSegment(kStagingPixels * 4, true, segment, memory)) {
    shmWorks_ = false;  // nor will it later
    return false;
  }
  stagingSegment_ = segment;
  staging_ = static_cast<std::uint32_t*>(memory);
  return true;
}

std::unique_ptr<SurfacePixels> X11Host::surfacePixels(SurfaceId id, int width, int height) {
  XSurface* s = find(id);
  // Rows converted for a narrow visual are of another size: those keep
  // their own memory and the staging buffer.
  if (!s || s->kind != SurfaceKind::TopLevel || narrowFormat_ || width <= 0 || height <= 0 || width > kMaxExtent ||
      height > kMaxExtent) {
    return nullptr;
  }
  checkConnection();
  xcb_shm_seg_t segment = 0;
  void* memory = nullptr;
  // The server makes pixmaps only over segments it may write to; we never
  // draw into ours.
  SegmentPixmap pixmap{s->window, width, height};
  if (!attachSegment(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, !sharedPixmaps_, segment,
                     memory, &pixmap)) {
    return nullptr;
  }
  auto lent = std::make_unique<SharedPixels>(this, segment, static_cast<std::uint32_t*>(memory), width, height);
  lent->pixmap = pixmap.id;
  lent_.push_back(lent.get());
  return lent;
}

void X11Host::returnPixels(SharedPixels& memory) {
  std::erase(lent_, &memory);
  if (xcb_connection_has_error(c_)) return;
  // A window still showing the pixmap keeps it until another background
  // replaces it; the segment lives on in the server for it.
  bool shown = false;
  for (auto& [id, s] : surfaces_) {
    if (s.pixmapOf != &memory) continue;
    s.pixmapOf = nullptr;
    shown = true;
  }
  if (memory.pixmap && !shown) xcb_free_pixmap(c_, memory.pixmap);
  // The server does requests in order: the detach comes after every put
  // that reads the segment, and the segment itself lives on in the
  // server's own mapping until then. Ours may go at once.
  xcb_shm_detach(c_, memory.segment);
}

SharedPixels::~SharedPixels() {
  if (host) host->returnPixels(*this);
  shmdt(pixels);
}

void X11Host::waitForStaging() {
  if (stagingUsed_ == 0) return;
  // A round trip: once its answer is here, every put before it is done.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  checkConnection();
  stagingUsed_ = 0;
}

void X11Host::putShared(XSurface& s, const SharedPixels& memory, int x, int y, int w, int h) {
  xcb_shm_put_image(c_, s.pixmap, s.gc, static_cast<std::uint16_t>(memory.width),
                    static_cast<std::uint16_t>(memory.height), static_cast<std::uint16_t>(x),
                    static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                    memory.segment, 0);
}

// Puts the w x h pixels just written at the staging buffer's free end into
// the surface's pixmap at (x, y), and takes them out of the free space.
void X11Host::putStaged(XSurface& s, int x, int y, int w, int h) {
  stagingSequence_ =
      xcb_shm_put_image(c_, s.pixmap, s.gc, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, 0,
                        static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, stagingSegment_,
                        static_cast<std::uint32_t>(stagingUsed_ * 4))
          .sequence;
  stagingUsed_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

// How many rows of rowBytes one plain put request may carry.
int X11Host::rowsPerPut(std::size_t rowBytes) {
  if (maxRequestBytes_ == 0) maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(c_)} * 4;
  return std::max<int>(1, static_cast<int>((maxRequestBytes_ - 64) / rowBytes));
}

void X11Host::upload(XSurface& s, const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
  if (narrowFormat_) return uploadNarrow(s, pixels, stride, x, y, w, h);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  if (count <= kStagingPixels && ensureStaging()) {
    if (stagingUsed_ + count > kStagingPixels) waitForStaging();
    std::uint32_t* to = staging_ + stagingUsed_;
    for (int row = 0; row < h; ++row) {
      std::memcpy(to + static_cast<std::size_t>(row) * w, pixels + static_cast<std::size_t>(y + row) * stride + x,
                  rowBytes);
    }
    putStaged(s, x, y, w, h);
    return;
  }
  const int rowsPerRequest = rowsPerPut(rowBytes);
  std::vector<std::uint32_t> rows;
  for (int top = y; top < y + h; top += rowsPerRequest) {
    const int n = std::min(rowsPerRequest, y + h - top);
    const std::uint32_t* from = pixels + static_cast<std::size_t>(top) * stride + x;
    if (w != stride) {
      rows.resize(static_cast<std::size_t>(w) * n);
      for (int row = 0; row < n; ++row) {
        std::memcpy(rows.data() + static_cast<std::size_t>(row) * w, from + static_cast<std::size_t>(row) * stride,
                    rowBytes);
      }
      from = rows.data();
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, s.pixmap, s.gc, static_cast<std::uint16_t>(w),
                  static_cast<std::uint16_t>(n), static_cast<std::int16_t>(x), static_cast<std::int16_t>(top), 0,
                  depth_, static_cast<std::uint32_t>(static_cast<std::size_t>(n) * rowBytes),
                  reinterpret_cast<const std::uint8_t*>(from));
  }
}

// upload() for a visual of 16 or 15 bits: the same two paths, with rows
// converted on the way.
void X11Host::uploadNarrow(XSurface& s, const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::size_t rowBytes = x11::PixelFormat::rowBytes(w);
  auto convertRows = [&](std::uint8_t* to, int top, int n) {
    for (int row = 0; row < n; ++row) {
      narrowFormat_->convert(pixels + static_cast<std::size_t>(top + row) * stride + x, to + row * rowBytes, w);
    }
  };
  // The staging buffer keeps 4 bytes a pixel: the padded 2-byte rows fit.
  if (count <= kStagingPixels && ensureStaging()) {
    if (stagingUsed_ + count > kStagingPixels) waitForStaging();
    convertRows(reinterpret_cast<std::uint8_t*>(staging_ + stagingUsed_), y, h);
    putStaged(s, x, y, w, h);
    return;
  }
  const int rowsPerRequest = rowsPerPut(rowBytes);
  std::vector<std::uint8_t> rows;
  for (int top = y; top < y + h; top += rowsPerRequest) {
    const int n = std::min(rowsPerRequest, y + h - top);
    rows.assign(rowBytes * static_cast<std::size_t>(n), 0);
    convertRows(rows.data(), top, n);
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, s.pixmap, s.gc, static_cast<std::uint16_t>(w),
                  static_cast<std::uint16_t>(n), static_cast<std::int16_t>(x), static_cast<std::int16_t>(top), 0,
                  depth_, static_cast<std::uint32_t>(rows.size()), rows.data());
  }
}

// The pixmap is the memory itself: showing a rectangle is clearing it to
// the background. The server also repaints what was covered from there,
// so a window uncovered while the program draws may show part of the next
// frame until its present, which comes before the program waits again.
void X11Host::presentInPlace(XSurface& s, const SharedPixels& memory, std::span<const Rect> dirty) {
  if (s.pixmap != memory.pixmap) {
    const xcb_pixmap_t old = s.pixmap;
    const bool oldOurs = old && !s.pixmapOf;
    xcb_change_window_attributes(c_, s.window, XCB_CW_BACK_PIXMAP, &memory.pixmap);
    xcb_clear_area(c_, 0, s.window, 0, 0, 0, 0);
    // Freed once the new background is set.
    if (oldOurs) xcb_free_pixmap(c_, old);
    s.pixmap = memory.pixmap;
    s.pixmapWidth = memory.width;
    s.pixmapHeight = memory.height;
    s.pixmapInSegment = true;
    s.pixmapOf = &memory;
  } else {
    for (const Rect& r : dirty) {
      if (const std::optional<Rect> in = withinSurface(r, memory.width, memory.height)) clearArea(c_, s.window, *in);
    }
  }
  xcb_flush(c_);
}

void X11Host::present(SurfaceId id, const std::uint32_t* pixels, int width, int height, std::span<const Rect> dirty) {
  XSurface* s = find(id);
  if (!s || !pixels || width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) return;
  checkConnection();
  // Pixels in the surface's lent memory are put from there, unconverted.
  // The server reads them when it gets to the put, and the program may have
  // drawn again by then: a put may carry newer pixels than the frame it was
  // sent for, never older ones, and every pixel drawn after it is in a
  // later present's rectangles, whose put comes after it. So the pixmap
  // ends with the last frame, as with copies.
  const SharedPixels* shared = nullptr;
  for (const SharedPixels* lent : lent_) {
    if (lent->pixels == pixels && lent->width == width && lent->height == height) shared = lent;
  }
  if (shared && shared->pixmap) return presentInPlace(*s, *shared, dirty);
  const bool fresh = !(s->pixmap && !s->pixmapInSegment && s->pixmapWidth == width && s->pixmapHeight == height);
  ensurePixmap(*s, width, height);
  auto put = [&](int x, int y, int w, int h) {
    if (shared) {
      putShared(*s, *shared, x, y, w, h);
    } else {
      upload(*s, pixels, width, x, y, w, h);
    }
  };
  if (fresh) {
    put(0, 0, width, height);
    xcb_change_window_attributes(c_, s->window, XCB_CW_BACK_PIXMAP, &s->pixmap);
    xcb_clear_area(c_, 0, s->window, 0, 0, 0, 0);
  } else {
    for (const Rect& r : dirty) {
      const std::optional<Rect> in = withinSurface(r, width, height);
      if (!in) continue;
      put(in->x, in->y, in->w, in->h);
      clearArea(c_, s->window, *in);  // the new pixels
    }
  }
  xcb_flush(c_);
}

}  // namespace dlr::host::x11

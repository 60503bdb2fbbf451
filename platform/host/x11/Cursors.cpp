// The x11 host's cursors: the desktop's arrow, the theme's system cursors
// loaded at first use, and cursors made from an image (kept while it stays
// the same), set on every window.
#include "X11Host.h"

#include <xcb/render.h>
#include <xcb/xcb_renderutil.h>

namespace dlr::host::x11 {

void X11Host::applyCursor(xcb_cursor_t cursor) {
  if (cursor == currentCursor_) return;
  currentCursor_ = cursor;
  for (auto& [id, s] : surfaces_) xcb_change_window_attributes(c_, s.window, XCB_CW_CURSOR, &cursor);
  xcb_flush(c_);
}

void X11Host::setCursor(SystemCursor cursor) {
  checkConnection();
  // The arrow is the desktop's own: the window shows its parent's (the
  // root's) cursor, in the theme and size the desktop chose for it. A
  // server that draws the cursor itself then draws none of ours on top of
  // each drag step's pixels.
  if (cursor == SystemCursor::Arrow) {
    applyCursor(XCB_NONE);
    return;
  }
  const auto index = static_cast<std::size_t>(cursor);
  if (index >= systemCursors_.size()) return;
  if (!systemCursors_[index]) {
    if (!cursorContextTried_) {
      cursorContextTried_ = true;
      if (xcb_cursor_context_new(c_, screen_, &cursorContext_) < 0) cursorContext_ = nullptr;
    }
    if (!cursorContext_) return;
    // The theme's names, with the core cursor font's as the fallback.
    static constexpr std::array<const char*, 8> kNames{"left_ptr", "xterm", "watch",          "crosshair",
                                                       "hand2",    "fleur", "crossed_circle", "question_arrow"};
    const xcb_cursor_t loaded = xcb_cursor_load_cursor(cursorContext_, kNames[index]);
    if (loaded == XCB_NONE) return;
    systemCursors_[index] = loaded;
  }
  applyCursor(systemCursors_[index]);
}

void X11Host::setCursorImage(const Image& image) {
  if (!validImage(image, kMaxCursorSide)) return;
  checkConnection();
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  const int hotX = std::clamp(image.hotX, 0, image.width - 1);
  const int hotY = std::clamp(image.hotY, 0, image.height - 1);
  // The system sets the cursor on every pointer move: reuse an unchanged one.
  if (imageCursor_ && imageCursorSource_.width == image.width && imageCursorSource_.height == image.height &&
      imageCursorSource_.hotX == hotX && imageCursorSource_.hotY == hotY &&
      std::equal(image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count),
                 imageCursorSource_.argb.begin())) {
    applyCursor(imageCursor_);
    return;
  }
  const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c_);
  const xcb_render_pictforminfo_t* argb =
      formats ? xcb_render_util_find_standard_format(formats, XCB_PICT_STANDARD_ARGB_32) : nullptr;
  if (!argb) return;
  // The render extension takes premultiplied alpha.
  std::vector<std::uint32_t> premultiplied(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = image.argb[i];
    const std::uint32_t a = p >> 24;
    auto channel = [&](int shift) { return (((p >> shift) & 0xff) * a + 127) / 255; };
    premultiplied[i] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  const xcb_pixmap_t pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, 32, pixmap, screen_->root, static_cast<std::uint16_t>(image.width),
                    static_cast<std::uint16_t>(image.height));
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, pixmap, 0, nullptr);
  xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(image.width),
                static_cast<std::uint16_t>(image.height), 0, 0, 0, 32,
                static_cast<std::uint32_t>(premultiplied.size() * 4),
                reinterpret_cast<const std::uint8_t*>(premultiplied.data()));
  const xcb_render_picture_t picture = xcb_generate_id(c_);
  xcb_render_create_picture(c_, picture, pixmap, argb->id, 0, nullptr);
  const xcb_cursor_t cursor = xcb_generate_id(c_);
  xcb_render_create_cursor(c_, cursor, picture, static_cast<std::uint16_t>(hotX), static_cast<std::uint16_t>(hotY));
  xcb_render_free_picture(c_, picture);
  xcb_free_gc(c_, gc);
  xcb_free_pixmap(c_, pixmap);
  applyCursor(cursor);
  if (imageCursor_) xcb_free_cursor(c_, imageCursor_);
  imageCursor_ = cursor;
  imageCursorSource_.width = image.width;
  imageCursorSource_.height = image.height;
  imageCursorSource_.hotX = hotX;
  imageCursorSource_.hotY = hotY;
  imageCursorSource_.argb.assign(image.argb.begin(), image.argb.begin() + static_cast<std::ptrdiff_t>(count));
  xcb_flush(c_);
}

}  // namespace dlr::host::x11

// The least any X client can spend on a drag: a window that takes each
// pointer event and, with --draw, answers it with one small put-image, as
// a program that draws must. bench/desktop.sh measures it beside the peers
// (FLOOR=1) so the program's cost per move can be set against what the
// kernel and the X server charge every client for one wake-up.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint16_t kWindowSize = 300;
constexpr std::uint16_t kPatch = 32;  // about the box round two needles
constexpr std::int16_t kPatchAt = 134;

struct FreeEvent {
  void operator()(xcb_generic_event_t* e) const { std::free(e); }
};

}  // namespace

int main(int argc, char** argv) {
  const bool draw = argc > 1 && std::strcmp(argv[1], "--draw") == 0;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fputs("dialora_xcb_floor: cannot open the display\n", stderr);
    xcb_disconnect(c);
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  const std::array<std::uint32_t, 2> values{screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                                                     XCB_EVENT_MASK_BUTTON_RELEASE |
                                                                     XCB_EVENT_MASK_POINTER_MOTION};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWindowSize, kWindowSize, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                    values.data());
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, window, 0, nullptr);
  xcb_map_window(c, window);
  xcb_flush(c);

  std::array<std::uint32_t, std::size_t{kPatch} * kPatch> patch{};
  while (std::unique_ptr<xcb_generic_event_t, FreeEvent> e{xcb_wait_for_event(c)}) {
    if (!draw || (e->response_type & 0x7f) != XCB_MOTION_NOTIFY) continue;
    const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(e.get());
    const std::uint32_t shade = 0x010101U * static_cast<std::uint8_t>(motion->event_x * 7);
    patch.fill(shade);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kPatch, kPatch, kPatchAt, kPatchAt, 0, screen->root_depth,
                  sizeof patch, reinterpret_cast<const std::uint8_t*>(patch.data()));
    xcb_flush(c);
  }
  xcb_disconnect(c);
  return 0;
}

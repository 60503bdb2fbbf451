/*
 * Puts a plain window on the screen through an X connection of its own, held from construction to
 * destruction. If the display cannot be opened, both members stay zero and the other methods do
 * nothing.
 */
#include "driver/CoverWindow.h"

#include <X11/Xlib.h>

namespace dlr::e2e {

CoverWindow::CoverWindow(const std::string& display, int x, int y, int width, int height, unsigned long rgb) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  display_ = d;
  XSetWindowAttributes attributes{};
  // Override-redirect keeps a window manager from moving or framing it.
  attributes.override_redirect = True;
  attributes.background_pixel = rgb;
  window_ = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(d, window_);
  XSync(d, False);
}

CoverWindow::~CoverWindow() {
  auto* d = static_cast<Display*>(display_);
  if (!d) return;
  if (window_) XDestroyWindow(d, window_);
  XCloseDisplay(d);
}

void CoverWindow::remove() {
  auto* d = static_cast<Display*>(display_);
  if (!d || !window_) return;
  XDestroyWindow(d, window_);
  XSync(d, False);
  // Zero keeps the destructor from destroying the window twice.
  window_ = 0;
}

}  // namespace dlr::e2e

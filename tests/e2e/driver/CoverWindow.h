// A window of another client over a part of the screen (override-redirect,
// filled with one colour), to make the windows under it need drawing again
// once it goes.
#pragma once

#include <string>

namespace dlr::e2e {

class CoverWindow {
 public:
  // Shows it at once over x, y, width, height of `display`.
  CoverWindow(const std::string& display, int x, int y, int width, int height, unsigned long rgb);
  ~CoverWindow();
  CoverWindow(const CoverWindow&) = delete;
  CoverWindow& operator=(const CoverWindow&) = delete;

  bool shown() const { return window_ != 0; }
  // Takes it off the screen (the server has done so on return).
  void remove();

 private:
  void* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace dlr::e2e

// Where the parts of Dialora's main dialog are on the screen and how its
// texts look, worked out in the test's own process: the program's template
// (embedded in the test too) is laid out by the system layer on an in-memory
// screen of the Xvfb screen's size and dpi, with the same fonts. The tests
// then look for those parts on screenshots of the real program.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dlr::e2e {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  int midX() const { return (left + right) / 2; }
  int midY() const { return (top + bottom) / 2; }
  bool operator==(const ScreenRect&) const = default;
  friend void PrintTo(const ScreenRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
  }
};

// A text as the dialog's font draws it: ink coverage 0..1 per pixel,
// cropped to the inked box.
struct TextPicture {
  std::string text;
  int width = 0;
  int height = 0;
  std::vector<float> coverage;
  float at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * width + x]; }
};

// A message box of the program laid out in the model: each non-empty line
// of its text, where it is drawn (relative to the box window's top-left
// corner) and how it looks in the box's font.
struct BoxLine {
  ScreenRect where;
  TextPicture picture;
};
struct MessageBoxModel {
  int width = 0;  // the box window's size
  int height = 0;
  std::vector<BoxLine> lines;
};

class MainDialogModel {
 public:
  // Starts the system layer on an in-memory screen and creates the dialog
  // there; null with a reason when that fails.
  static std::unique_ptr<MainDialogModel> create(int screenWidth, int screenHeight, int dpi, std::string& error);
  ~MainDialogModel();
  MainDialogModel(const MainDialogModel&) = delete;
  MainDialogModel& operator=(const MainDialogModel&) = delete;

  // The dialog's whole window, on the screen.
  const ScreenRect& window() const { return window_; }
  // A control's client area on the screen (the dials: the dial itself).
  ScreenRect client(int id) const;
  // The combo box: the whole closed box, and its edit field.
  const ScreenRect& comboBox() const { return comboBox_; }
  const ScreenRect& comboField() const { return comboField_; }
  int listItemHeight() const { return listItemHeight_; }

  // The text drawn in the dialog's font (cached).
  const TextPicture& picture(const std::string& text);

  // The box that MessageBoxA shows over the main dialog with this text,
  // caption and type; empty with a reason when it does not come up.
  MessageBoxModel messageBox(const std::string& text, const std::string& caption, unsigned type, std::string& error);

 private:
  MainDialogModel() = default;
  bool build(int screenWidth, int screenHeight, int dpi, std::string& error);
  // The text drawn in a font (an HFONT).
  static TextPicture pictureIn(void* font, const std::string& text);

  void* dialog_ = nullptr;  // HWND, kept for its font
  void* host_ = nullptr;    // the in-memory screen's host, to answer boxes
  ScreenRect window_;
  std::map<int, ScreenRect> clients_;
  ScreenRect comboBox_;
  ScreenRect comboField_;
  int listItemHeight_ = 0;
  std::map<std::string, TextPicture> pictures_;
};

}  // namespace dlr::e2e

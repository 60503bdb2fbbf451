/*
 * Lays the dialog out on an in-memory host, records where its parts are, and draws texts through
 * the same system layer to get reference pictures. create runs build, which must succeed before
 * the recorded rectangles mean anything, and the destructor stops the system layer. Ink comes from
 * a fresh bitmap in pictureIn or from a window already drawn in inkOf, and both end in croppedInk.
 * messageBox works from inside the modal loop of MessageBoxA, through the host's idle handler.
 */
#include "app/MainDialogModel.h"

#include <algorithm>
#include <map>
#include <vector>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include <win32/user.h>
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"
#include "resource.h"

namespace dlr::e2e {
namespace {

// The dialog is only measured, so it needs no behaviour: TRUE lets the system set the starting
// focus, and FALSE leaves other messages to the default handling.
INT_PTR CALLBACK plainDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

ScreenRect clientOnScreen(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return ScreenRect{origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
}

ScreenRect windowOnScreen(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return ScreenRect{r.left, r.top, r.right, r.bottom};
}

// The box of an ink map (w x h, 0 paper to 1 full ink) that holds ink.
TextPicture croppedInk(const std::vector<float>& ink, int w, int h) {
  TextPicture pic;
  // The bounds start inside out, so the first inked pixel sets all four and a map without ink
  // leaves right at 0. right and bottom lie one past the ink: a single pixel at (3, 5) gives 3, 5,
  // 4, 6.
  int left = w, top = h, right = 0, bottom = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (ink[static_cast<std::size_t>(y) * w + x] > 0.02f) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  // No ink, as for a text of spaces: the picture keeps width 0, which findText turns down with a
  // reason.
  if (right <= left || bottom <= top) return pic;
  pic.width = right - left;
  pic.height = bottom - top;
  pic.coverage.resize(static_cast<std::size_t>(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      pic.coverage[static_cast<std::size_t>(y) * pic.width + x] = ink[static_cast<std::size_t>(top + y) * w + left + x];
    }
  }
  return pic;
}

// The ink of a window's client rectangle, drawn dark on its light
// background, cropped to the inked box.
TextPicture inkOf(HWND window, const RECT& r) {
  HDC dc = GetDC(window);
  const int w = std::max(0, static_cast<int>(r.right - r.left));
  const int h = std::max(0, static_cast<int>(r.bottom - r.top));
  std::vector<int> green(static_cast<std::size_t>(w) * h);
  std::map<int, int> count;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int g = GetGValue(GetPixel(dc, r.left + x, r.top + y));
      green[static_cast<std::size_t>(y) * w + x] = g;
      ++count[g];
    }
  }
  ReleaseDC(window, dc);
  TextPicture pic;
  if (count.empty()) return pic;
  // The most frequent green level is taken as the background, so the paper must outweigh any
  // single shade of ink.
  const int g0 =
      std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const float range = static_cast<float>(g0 > 0 ? g0 : 1);
  std::vector<float> full(green.size());
  // Ink is how far a pixel went from the background toward black: with g0 240, a level of 60 gives
  // 180 / 240 = 0.75. Lighter pixels clamp to 0.
  for (std::size_t i = 0; i < green.size(); ++i) full[i] = std::clamp((g0 - green[i]) / range, 0.0f, 1.0f);
  return croppedInk(full, w, h);
}

}  // namespace

std::unique_ptr<MainDialogModel> MainDialogModel::create(int screenWidth, int screenHeight, int dpi,
                                                         std::string& error) {
  std::unique_ptr<MainDialogModel> model(new MainDialogModel);
  // On failure the half-built model is destroyed here, and its destructor stops the system layer
  // that build started.
  if (!model->build(screenWidth, screenHeight, dpi, error)) return nullptr;
  return model;
}

MainDialogModel::~MainDialogModel() { System::stop(); }

bool MainDialogModel::build(int screenWidth, int screenHeight, int dpi, std::string& error) {
  auto host = std::make_unique<host::HeadlessHost>(screenWidth, screenHeight, dpi);
  // Taken before the move, since the system layer owns the host afterwards. messageBox casts it
  // back to the same type.
  host_ = host.get();
  System::start(std::move(host));
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr, plainDialogProc, 0);
  if (!dialog) {
    error = "the main dialog's template did not make a dialog";
    return false;
  }
  dialog_ = dialog;
  window_ = windowOnScreen(dialog);
  // client knows only the ids listed here and gives an empty rectangle for others.
  for (int id : {IDC_STATIC_VALUE, IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_BOX_COMBO, IDC_EDIT_VALUE, IDC_COMBO_VALUE,
                 IDC_LINK_UPDATES, IDOK, IDCANCEL}) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
      error = "the template has no control " + std::to_string(id);
      return false;
    }
    clients_[id] = clientOnScreen(control);
  }
  HWND combo = GetDlgItem(dialog, IDC_COMBO_VALUE);
  comboBox_ = windowOnScreen(combo);
  HWND field = GetWindow(combo, GW_CHILD);
  if (!field) {
    error = "the combo box has no edit field";
    return false;
  }
  comboField_ = clientOnScreen(field);
  listItemHeight_ = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
  // An error comes back as CB_ERR, which is -1, so this check covers it too.
  if (listItemHeight_ <= 0) {
    error = "the combo box reports no item height";
    return false;
  }
  return true;
}

ScreenRect MainDialogModel::client(int id) const {
  auto it = clients_.find(id);
  return it == clients_.end() ? ScreenRect{} : it->second;
}

const TextPicture& MainDialogModel::picture(const std::string& text) {
  // Map nodes do not move when others are added, so a returned reference stays valid as long as
  // the model.
  if (auto it = pictures_.find(text); it != pictures_.end()) return it->second;
  TextPicture& pic = pictures_[text];
  pic = pictureIn(reinterpret_cast<void*>(SendMessageA(static_cast<HWND>(dialog_), WM_GETFONT, 0, 0)), text);
  return pic;
}

// MessageBoxA returns only once the box is closed, so the measuring happens in the idle handler
// while the box waits for input. error must be empty on entry, as any text in it discards the
// model.
MessageBoxModel MainDialogModel::messageBox(const std::string& text, const std::string& caption, unsigned type,
                                            std::string& error) {
  auto* host = static_cast<host::HeadlessHost*>(host_);
  MessageBoxModel model;
  bool seen = false;
  host->setIdleHandler([&] {
    if (seen) return false;
    seen = true;
    HWND box = GetActiveWindow();
    HWND textWindow = nullptr;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char buffer[512] = "";
      GetWindowTextA(c, buffer, sizeof buffer);
      if (text == buffer) textWindow = c;
    }
    // If the dialog itself is still active, no box opened. The child must hold the whole text, so
    // the text has to fit the 511 characters the buffer can take.
    if (box == static_cast<HWND>(dialog_) || textWindow == nullptr) {
      error = "no box with the text came up";
    } else {
      const ScreenRect b = windowOnScreen(box);
      const ScreenRect t = clientOnScreen(textWindow);
      model.width = b.width();
      model.height = b.height();
      // Line by line: each ends where the text up to it ends, as the box's
      // static text lays it out.
      HFONT font = reinterpret_cast<HFONT>(SendMessageA(textWindow, WM_GETFONT, 0, 0));
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, font);
      int top = 0;
      std::size_t start = 0;
      // For "ab\ncd" the first round measures "ab" and the second the whole text, whose bottom is
      // the second line's. start then becomes 6, past the size of 5, and the loop ends.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // An empty last line would count for nothing: measured as a space.
        std::string upTo = text.substr(0, end);
        if (end == start) upTo += ' ';
        RECT r{0, 0, t.width(), 0};
        DrawTextA(dc, upTo.c_str(), static_cast<int>(upTo.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        const std::string line = text.substr(start, end - start);
        if (!line.empty()) {
          // The line as the box itself drew it: where a glyph lands depends
          // on the lines before it, so a picture of the line alone may not
          // match.
          TextPicture pic = inkOf(textWindow, RECT{0, top, t.width(), r.bottom});
          pic.text = line;
          model.lines.push_back(
              BoxLine{ScreenRect{t.left - b.left, t.top - b.top + top, t.right - b.left, t.top - b.top + r.bottom},
                      std::move(pic)});
        }
        // An empty line is not recorded but still moves top down, so the lines after it keep their
        // places.
        top = r.bottom;
        start = end + 1;
      }
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    // Return presses the default button and ends the modal loop. It is sent after an error too, or
    // MessageBoxA would not return.
    host->key(VK_RETURN);
    return true;
  });
  MessageBoxA(static_cast<HWND>(dialog_), text.c_str(), caption.c_str(), type);
  // The handler refers to locals of this call, so it must be gone before they are.
  host->setIdleHandler(nullptr);
  if (!seen) error = "the box did not wait for input";
  if (!error.empty()) return MessageBoxModel{};
  return model;
}

TextPicture MainDialogModel::pictureIn(void* font, const std::string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, static_cast<HFONT>(font));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // Glyphs may reach past their measured extent; the margin catches that ink and croppedInk
  // removes the spare paper. An extent of 30 x 13 gives a bitmap of 38 x 21.
  constexpr int kMargin = 4;
  const int w = extent.cx + 2 * kMargin;
  const int h = extent.cy + 2 * kMargin;
  HDC screen = GetDC(nullptr);
  // Made for the screen's DC, as a new memory DC holds a monochrome bitmap and one made for it
  // would lose the grey edges of the glyphs.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, kMargin, kMargin, text.c_str(), static_cast<int>(text.size()));

  // Black on white: the ink is how far each pixel went from white.
  std::vector<float> full(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      full[static_cast<std::size_t>(y) * w + x] = (255 - GetGValue(GetPixel(dc, x, y))) / 255.0f;
  }
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteDC(dc);
  TextPicture pic = croppedInk(full, w, h);
  pic.text = text;
  return pic;
}

}  // namespace dlr::e2e

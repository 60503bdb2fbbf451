#include "app/MainDialogModel.h"

#include <algorithm>

#include "host/headless/HeadlessHost.h"
#include "resource.h"
#include "win32/System.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace dlr::e2e {
namespace {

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

}  // namespace

std::unique_ptr<MainDialogModel> MainDialogModel::create(int screenWidth, int screenHeight, int dpi,
                                                         std::string& error) {
  std::unique_ptr<MainDialogModel> model(new MainDialogModel);
  if (!model->build(screenWidth, screenHeight, dpi, error)) return nullptr;
  return model;
}

MainDialogModel::~MainDialogModel() { System::stop(); }

bool MainDialogModel::build(int screenWidth, int screenHeight, int dpi, std::string& error) {
  System::start(std::make_unique<host::HeadlessHost>(screenWidth, screenHeight, dpi));
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr, plainDialogProc, 0);
  if (!dialog) {
    error = "the main dialog's template did not make a dialog";
    return false;
  }
  dialog_ = dialog;
  window_ = windowOnScreen(dialog);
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
  if (auto it = pictures_.find(text); it != pictures_.end()) return it->second;
  TextPicture& pic = pictures_[text];
  pic.text = text;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(static_cast<HWND>(dialog_), WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  constexpr int kMargin = 4;
  const int w = extent.cx + 2 * kMargin;
  const int h = extent.cy + 2 * kMargin;
  HDC screen = GetDC(nullptr);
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
  int left = w, top = h, right = 0, bottom = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float ink = (255 - GetGValue(GetPixel(dc, x, y))) / 255.0f;
      full[static_cast<std::size_t>(y) * w + x] = ink;
      if (ink > 0.02f) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (right > left && bottom > top) {
    pic.width = right - left;
    pic.height = bottom - top;
    pic.coverage.resize(static_cast<std::size_t>(pic.width) * pic.height);
    for (int y = 0; y < pic.height; ++y) {
      for (int x = 0; x < pic.width; ++x)
        pic.coverage[static_cast<std::size_t>(y) * pic.width + x] = full[(top + y) * w + left + x];
    }
  }
  return pic;
}

}  // namespace dlr::e2e

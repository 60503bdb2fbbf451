/*
 * Builds the dialog that the link label tests run on and gives them ways to drive it and measure
 * what it draws. SetUp creates the dialog from its template and subclasses it, and the other
 * helpers rely on that window until TearDown destroys it. Input goes through the simulated host
 * and is pumped before a helper returns, so pixels can be read straight afterwards. Colour checks
 * build on clientPixels, which reads the window point by point.
 */
#include "HyperlinkLabelFixture.h"

namespace dlr::test {

namespace {

// TRUE for WM_INITDIALOG accepts the default focus; FALSE for the rest leaves it to the default
// dialog handling.
INT_PTR CALLBACK plainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

// The font still belongs to the dialog, so callers must not delete it. A null result means the
// system font.
HFONT dialogFont(HWND dialog) { return reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0)); }

void LinkLabelTest::SetUp() {
  HeadlessTest::SetUp();
  HWND hwnd =
      ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LINKS), nullptr, plainDialogProc, 0);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(dialog.SubclassWindow(hwnd));
  pump();
}

void LinkLabelTest::TearDown() {
  // The handler may hold references to a test's locals, so it goes before the pumping below can
  // call it.
  host().setIdleHandler(nullptr);
  if (dialog.m_hWnd != nullptr) dialog.DestroyWindow();
  pump();
  HeadlessTest::TearDown();
}

HWND LinkLabelTest::createStatic(int id, DWORD style, const RECT& rect, const char* text, HFONT font) {
  HWND h = ::CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, dialog.m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (h != nullptr && font != nullptr) ::SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return h;
}

// A null source window means screen coordinates, and the rectangle is mapped as two points. With
// the parent's client origin at 100,100, a left top of 120,130 becomes 20,30.
RECT LinkLabelTest::rectInParent(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Text beyond 511 characters is cut off.
std::string LinkLabelTest::textOf(HWND window) {
  char text[512] = "";
  const int n = ::GetWindowTextA(window, text, sizeof text);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

LOGFONTA LinkLabelTest::logFontOf(HFONT font) {
  LOGFONTA lf{};
  ::GetObjectA(font, sizeof lf, &lf);
  return lf;
}

SIZE LinkLabelTest::extentOf(HFONT font, const std::string& text) {
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  return size;
}

// Row by row from the top left, so the pixel x,y is at index y * width + x.
std::vector<COLORREF> LinkLabelTest::clientPixels(HWND window) {
  RECT c{};
  ::GetClientRect(window, &c);
  std::vector<COLORREF> out;
  for (int y = 0; y < c.bottom; ++y) {
    for (int x = 0; x < c.right; ++x) out.push_back(windowPixel(window, x, y));
  }
  return out;
}

int LinkLabelTest::countColour(HWND window, COLORREF colour) {
  int n = 0;
  for (COLORREF c : clientPixels(window)) n += c == colour;
  return n;
}

// A run ends at the row's end. Pixels match, match, other, match give runs of 1, 2, 0, 1 and a
// best of 2.
int LinkLabelTest::longestRun(HWND window, COLORREF colour) {
  RECT c{};
  ::GetClientRect(window, &c);
  int best = 0;
  for (int y = 0; y < c.bottom; ++y) {
    int run = 0;
    for (int x = 0; x < c.right; ++x) {
      run = windowPixel(window, x, y) == colour ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best;
}

POINT LinkLabelTest::onScreen(HWND window, int x, int y) const {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  return p;
}

bool LinkLabelTest::saveDialog(const std::string& file) {
  RECT r{};
  if (!::GetWindowRect(dialog.m_hWnd, &r)) return false;
  return host().savePng(file, host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
}

void LinkLabelTest::moveTo(HWND window, int x, int y) {
  const POINT p = onScreen(window, x, y);
  host().moveTo(p.x, p.y);
  pump();
}

// Call this before the code that opens a modal box, since that call does not return until the box
// closes. At the first idle moment the handler passes the active window to look, then presses
// Return to close it. The flag is set before look runs, so later or nested idle calls do nothing.
void LinkLabelTest::whenBoxIsUp(std::function<void(HWND box)> look) {
  bool done = false;
  host().setIdleHandler([this, look = std::move(look), done]() mutable {
    if (done) return false;
    done = true;
    look(::GetActiveWindow());
    host().key(VK_RETURN);
    return true;
  });
}

// Direct children in Z order, topmost first; a child without text gives an empty string.
std::vector<std::string> LinkLabelTest::childTexts(HWND box) {
  std::vector<std::string> out;
  for (HWND c = ::GetWindow(box, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(textOf(c));
  return out;
}

}  // namespace dlr::test

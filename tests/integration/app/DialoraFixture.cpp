/*
 * Runs a dialog's real modal loop and drives it from the host's idle handler, one queued step per
 * idle call, then compares screen pixels with needle lines computed apart from the dialog. Steps
 * are queued first; each run function then installs the handler, enters the loop and calls
 * finishRun, which checks the script and clears it. At the first idle call attach puts
 * recordNotices in front of the dialog's procedure, and the shared step counter ties each notice
 * to the step that caused it. Pixel sets are in screen coordinates, so sets from different helpers
 * compare directly.
 */
#include "DialoraFixture.h"

#include <cmath>

#include <win32/gdi.h>
#include "anglebox/AngleMath.h"

using namespace dlr::anglebox;

namespace dialora_test {

// Converts from 0x00RRGGBB to COLORREF, which keeps red in the low byte: 0x00FF0080 comes back as
// RGB(255, 0, 128), or 0x008000FF. A point off the screen gives CLR_INVALID, which equals no real
// colour.
COLORREF Screen::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  const std::uint32_t p = pixels[static_cast<size_t>(y) * width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The dialog's procedure, subclassed: keeps every WM_ANGLE_CHANGED that
// reaches it, then hands each message on.
LRESULT CALLBACK recordNotices(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<DialoraTest*>(::GetWindowLongPtrA(hwnd, GWL_USERDATA));
  if (self == nullptr || self->dialogProc_ == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  // Stored before the hook and the dialog see the message, so both run with the notice already in
  // the list.
  if (message == WM_ANGLE_CHANGED) self->notices_.push_back(Notice{wParam, lParam, self->stepsRun_});
  if (self->onDialogMessage) self->onDialogMessage(message, wParam, lParam);
  return ::CallWindowProcA(self->dialogProc_, hwnd, message, wParam, lParam);
}

void DialoraTest::SetUp() {
  HeadlessTest::SetUp();
  // The application object is global and outlives each test, so its window pointer is reset on
  // both sides of a test.
  theApp.m_pMainWnd = NULL;
}

void DialoraTest::TearDown() {
  // The handler captures this fixture, so it is removed before the base class tears down.
  host().setIdleHandler(nullptr);
  theApp.m_pMainWnd = NULL;
  HeadlessTest::TearDown();
}

// Resets what the last run left but keeps steps_, because the script is queued before the run
// starts.
void DialoraTest::installIdleScript(CDialog* modal) {
  modal_ = modal;
  next_ = 0;
  stepsRun_ = 0;
  dialog_ = nullptr;
  dialogProc_ = nullptr;
  notices_.clear();
  lines_.clear();
  host().setIdleHandler([this] {
    // The window does not exist yet when the handler is installed, so attaching waits for the
    // first idle call. If it fails, dialog_ stays null and the next check ends the run.
    if (dialog_ == nullptr) attach();
    // A step that failed fatally ends the run: the loop ends, DoModal
    // gives -1 and the window goes.
    if (next_ >= steps_.size() || dialog_ == nullptr || HasFatalFailure()) return false;
    // A copy, because an action may itself call step(), and growing the vector would move the
    // function being run.
    std::function<void()> action = steps_[next_++];
    // Counted before the action runs, so notices sent during the first step, or handled before the
    // second, carry step 1.
    ++stepsRun_;
    // A person's actions are further apart than a double click: a press in
    // one step and a press in the next are two single clicks.
    host().advance(::GetDoubleClickTime() + 1);
    action();
    return !HasFatalFailure();
  });
}

void DialoraTest::attach() {
  // The program's dialog is the active window once its loop waits.
  HWND active = modal_ != nullptr ? modal_->m_hWnd : ::GetActiveWindow();
  char text[32] = "";
  ::GetWindowTextA(active, text, sizeof text);
  // The title and a known control together tell the main dialog from some other window that
  // happens to be active.
  if (active == nullptr || std::string(text) != "Dialora" || ::GetDlgItem(active, IDC_BOX_STATIC) == nullptr) {
    ADD_FAILURE() << "the main dialog is not up when its loop waits";
    return;
  }
  // The order matters: the user data must hold this fixture before the procedure is swapped, since
  // recordNotices finds the fixture through it.
  dialog_ = active;
  ::SetWindowLongPtrA(dialog_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  dialogProc_ =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(dialog_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&recordNotices)));
}

void DialoraTest::finishRun() {
  host().setIdleHandler(nullptr);
  onDialogMessage = nullptr;
  modal_ = nullptr;
  // Notices, the step count and dialog_ are left as they are, so a test can still read them after
  // the run; installIdleScript resets them.
  EXPECT_EQ(next_, steps_.size()) << "the dialog ended before its script did";
  EXPECT_FALSE(::IsWindow(dialog_)) << "the dialog's window outlived its run";
  steps_.clear();
  // The main window's end posted the program's quit; take it and whatever
  // else is left, so that a later run starts on an empty queue.
  pump();
}

void DialoraTest::closeWithEscape(std::function<void()> last) {
  // An ASSERT that fails inside last returns only from last, so Esc is still sent.
  step([this, last = std::move(last)] {
    if (last) last();
    host().key(VK_ESCAPE);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

INT_PTR DialoraTest::runDialog() {
  installIdleScript(nullptr);
  INT_PTR result = 0;
  {
    // The inner scope destroys the dialog object before finishRun checks the window and drains the
    // queue.
    CDialoraDlg dlg(NULL);
    theApp.m_pMainWnd = &dlg;
    result = dlg.DoModal();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
  // The pointer referred to the stack object that has just gone.
  theApp.m_pMainWnd = NULL;
  finishRun();
  return result;
}

INT_PTR DialoraTest::runDialog(CDialog& dlg) {
  // Passing the dialog lets attach use its own handle instead of asking for the active window.
  installIdleScript(&dlg);
  const INT_PTR result = dlg.DoModal();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  finishRun();
  return result;
}

int DialoraTest::runProgram() {
  // Must come before AfxWinMain, which returns only once the program has ended.
  installIdleScript(nullptr);
  const int result = AfxWinMain();
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  finishRun();
  return result;
}

// Gives null when the control is not backed by a CAngleBox, as FromHandle then yields a plain
// temporary CWnd.
CAngleBox* DialoraTest::box(int id) const { return dynamic_cast<CAngleBox*>(CWnd::FromHandle(item(id))); }

std::string DialoraTest::textOf(HWND window) {
  char text[256] = "";
  const int n = ::GetWindowTextA(window, text, sizeof text);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

RECT DialoraTest::windowRect(HWND window) const {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

RECT DialoraTest::clientRect(HWND window) const {
  RECT r{};
  ::GetClientRect(window, &r);
  return r;
}

POINT DialoraTest::onScreen(HWND window, int x, int y) const {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  return p;
}

POINT DialoraTest::boxCentre(int id) const {
  const RECT c = clientRect(item(id));
  // Integer halves: a client width of 101 gives 50. hubArea and inInnerFace compute the same
  // centre and must stay in step with this.
  return onScreen(item(id), (c.left + c.right) / 2, (c.top + c.bottom) / 2);
}

POINT DialoraTest::nearCentre(int id, int dx, int dy) const {
  const POINT c = boxCentre(id);
  return POINT{c.x + dx, c.y + dy};
}

POINT DialoraTest::alongAngle(int id, double degrees, double radius) const {
  const POINT c = boxCentre(id);
  const double a = degrees * 3.141592653589793 / 180.0;
  // Sine is subtracted because screen y grows downwards. Rounding shifts the direction a little:
  // 10 degrees at radius 40 gives the offset (39, -7), which lies at about 10.2 degrees, so
  // expected angles should be worked out from the point, not from the degrees passed in.
  return POINT{static_cast<LONG>(std::lround(c.x + radius * std::cos(a))),
               static_cast<LONG>(std::lround(c.y - radius * std::sin(a)))};
}

POINT DialoraTest::middleOf(HWND window) const {
  const RECT r = windowRect(window);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<WPARAM> DialoraTest::noticeIdsOfStep(int k) const {
  std::vector<WPARAM> ids;
  for (const Notice& n : notices_) {
    if (n.step == k) ids.push_back(n.id);
  }
  return ids;
}

std::vector<WPARAM> DialoraTest::noticeIds() const {
  std::vector<WPARAM> ids;
  for (const Notice& n : notices_) ids.push_back(n.id);
  return ids;
}

Screen DialoraTest::screen() const {
  auto& h = const_cast<DialoraTest*>(this)->host();
  Screen s;
  s.width = h.screenSize().w;
  s.height = h.screenSize().h;
  s.pixels.assign(static_cast<size_t>(s.width) * s.height, dlr::host::HeadlessHost::kDesktopPixel);
  const auto& order = h.zOrder();
  // Bottom-most first, so that the surfaces above cover it.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const auto* surface = h.surface(*it);
    if (surface == nullptr || !surface->visible) continue;
    const auto& r = surface->rect;
    // The loops are clipped to the screen, while the source index still counts from the surface's
    // own corner: with r.x at -10, screen column 0 reads surface column 10.
    for (int y = std::max(0, r.y); y < std::min(s.height, r.y + r.h); ++y) {
      for (int x = std::max(0, r.x); x < std::min(s.width, r.x + r.w); ++x) {
        s.pixels[static_cast<size_t>(y) * s.width + x] =
            surface->pixels[static_cast<size_t>(y - r.y) * r.w + (x - r.x)] & 0xFFFFFF;
      }
    }
  }
  return s;
}

PointSet DialoraTest::changed(const Screen& before, const Screen& after) {
  PointSet out;
  for (int y = 0; y < std::min(before.height, after.height); ++y) {
    for (int x = 0; x < std::min(before.width, after.width); ++x) {
      const size_t i = static_cast<size_t>(y) * before.width + x;
      if (before.pixels[i] != after.pixels[i]) out.insert(Pixel{y, x});
    }
  }
  return out;
}

PointSet DialoraTest::needleLine(int id, int angle) const {
  const HWND window = item(id);
  const RECT c = clientRect(window);
  // The cached points are client-relative, so moving the window does not make them stale; only
  // size and angle matter.
  const auto key = std::make_tuple(c.right, c.bottom, angle);
  auto found = lines_.find(key);
  if (found == lines_.end()) {
    // Drawn by the system's own line rule on a bitmap of the dial's size,
    // from the end points that the dial's arithmetic gives.
    const Needle needle = NeedleEnd(IRect{c.left, c.top, c.right, c.bottom}, angle);
    std::vector<POINT> points;
    HDC screenDc = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screenDc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screenDc, c.right, c.bottom);
    ::ReleaseDC(nullptr, screenDc);
    if (dc == nullptr || bitmap == nullptr) {
      ADD_FAILURE() << "no memory bitmap for the needle's pixels";
      if (bitmap) ::DeleteObject(bitmap);
      if (dc) ::DeleteDC(dc);
      // Nothing is cached on failure, so a later call tries again.
      return {};
    }
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    ::PatBlt(dc, 0, 0, c.right, c.bottom, BLACKNESS);
    // White on a black bitmap, so every white pixel read back belongs to the line.
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
    ::MoveToEx(dc, needle.center.x, needle.center.y, nullptr);
    ::LineTo(dc, needle.end.x, needle.end.y);
    for (int y = 0; y < c.bottom; ++y) {
      for (int x = 0; x < c.right; ++x) {
        if (::GetPixel(dc, x, y) == kWhite) points.push_back(POINT{x, y});
      }
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    found = lines_.emplace(key, std::move(points)).first;
  }
  PointSet out;
  // Mapped to the screen on each call, from wherever the window is now.
  for (const POINT& p : found->second) out.insert(pixelAt(onScreen(window, p.x, p.y)));
  return out;
}

PointSet DialoraTest::hubArea(int id) const {
  const RECT c = clientRect(item(id));
  const int cx = (c.left + c.right) / 2;
  const int cy = (c.top + c.bottom) / 2;
  PointSet out;
  // Half-open ranges: a centre at 50 covers 48 to 51, the same square that inInnerFace leaves out.
  for (int y = cy - 2; y < cy + 2; ++y) {
    for (int x = cx - 2; x < cx + 2; ++x) out.insert(pixelAt(onScreen(item(id), x, y)));
  }
  return out;
}

namespace {

// Inside the inner ends of the ticks (and their two-pixel pen), outside
// the hub: where only the disc and the needle show.
bool inInnerFace(const RECT& c, int x, int y) {
  const int w = c.right - c.left;
  const int cx = (c.left + c.right) / 2;
  const int cy = (c.top + c.bottom) / 2;
  if (x >= cx - 2 && x < cx + 2 && y >= cy - 2 && y < cy + 2) return false;
  // The first two divisions are whole-number ones: widths of 100 and 101 both give 50 - 10 - 2.5 =
  // 37.5, so a point 37 pixels right of the centre is inside and one at 38 is not.
  const double inner = w / 2 - w / 10 - 2.5;
  return std::hypot(x - cx, y - cy) < inner;
}

}  // namespace

PointSet DialoraTest::needleShaft(int id, int angle) const {
  const HWND window = item(id);
  const RECT c = clientRect(window);
  PointSet out;
  for (const Pixel& p : needleLine(id, angle)) {
    // The face test needs client coordinates, but the screen point is what goes into the result.
    POINT local{p.x, p.y};
    ::ScreenToClient(window, &local);
    if (inInnerFace(c, local.x, local.y)) out.insert(p);
  }
  return out;
}

// Reads the screen as it is now, unlike Screen::at, which reads a saved picture.
COLORREF DialoraTest::pixel(int x, int y) const { return const_cast<DialoraTest*>(this)->screenPixel(x, y); }

int DialoraTest::countColour(const PointSet& points, COLORREF colour) const {
  int n = 0;
  for (const Pixel& p : points) n += pixel(p.x, p.y) == colour;
  return n;
}

std::vector<COLORREF> DialoraTest::boxPixels(int id) const {
  const RECT c = clientRect(item(id));
  std::vector<COLORREF> out;
  for (int y = 0; y < c.bottom; ++y) {
    for (int x = 0; x < c.right; ++x) {
      const POINT p = onScreen(item(id), x, y);
      out.push_back(pixel(p.x, p.y));
    }
  }
  return out;
}

PointSet DialoraTest::pixelsOfColour(int id, COLORREF colour) const {
  const HWND window = item(id);
  const RECT c = clientRect(window);
  PointSet out;
  for (int y = 0; y < c.bottom; ++y) {
    for (int x = 0; x < c.right; ++x) {
      const POINT p = onScreen(window, x, y);
      // Limited to the same region as needleShaft, so equality of the two sets means exactly one
      // needle shows, with no remains of an older one.
      if (inInnerFace(c, x, y) && pixel(p.x, p.y) == colour) out.insert(pixelAt(p));
    }
  }
  return out;
}

int DialoraTest::buddyOf(int id) {
  // Any other ID falls through to the combo's value control.
  return id == IDC_BOX_STATIC ? IDC_STATIC_VALUE : id == IDC_BOX_EDIT ? IDC_EDIT_VALUE : IDC_COMBO_VALUE;
}

PointSet DialoraTest::changedOutside(const Screen& before, const Screen& after, HWND except) const {
  const RECT r = windowRect(except);
  PointSet out;
  for (const Pixel& p : changed(before, after)) {
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) out.insert(p);
  }
  return out;
}

void DialoraTest::expectNeedleMoved(int id, const Screen& before, const Screen& after, int from, int to,
                                    const std::string& what) const {
  const PointSet oldLine = needleLine(id, from);
  const PointSet newLine = needleLine(id, to);
  // Pixels on both lines are inverted twice and end up unchanged, so only those on exactly one
  // line are expected. With from equal to to the set is empty, and nothing outside the buddy may
  // change.
  PointSet expected;
  for (const Pixel& p : oldLine) {
    if (!newLine.count(p)) expected.insert(p);
  }
  for (const Pixel& p : newLine) {
    if (!oldLine.count(p)) expected.insert(p);
  }
  const PointSet seen = changedOutside(before, after, item(buddyOf(id)));
  EXPECT_EQ(seen, expected) << what;
  // Nothing of the two needles and their hubs is left out either.
  PointSet allowed = oldLine;
  allowed.insert(newLine.begin(), newLine.end());
  const PointSet hub = hubArea(id);
  allowed.insert(hub.begin(), hub.end());
  for (const Pixel& p : seen) {
    EXPECT_TRUE(allowed.count(p)) << what << ": pixel off both needles at " << p.x << ", " << p.y;
    // Inverting works both ways: navy RGB(0, 0, 128) becomes RGB(255, 255, 127) under the new
    // needle, and the same XOR turns it back where the old one was.
    EXPECT_EQ(after.at(p.x, p.y), before.at(p.x, p.y) ^ kWhite) << what << ": not an XOR of white";
  }
}

}  // namespace dialora_test

// Window geometry: client areas from styles, coordinate mapping, moving and
// sizing, hit-testing of frames.
#include <gmock/gmock.h>

#include <vector>

#include "core/Internal.h"
#include "core/SystemClasses.h"
#include "dlr/gdi/Surface.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Creates windows with known styles and positions and checks the rectangles, pixels and hit-test
// codes that follow from them. Many expected numbers are sums of the frame parts: 1 for a border,
// 2 for a client edge, 3 for a dialog frame, 4 for a sizing border, 18 for a caption and 16 for a
// vertical scroll bar. Windows are changed both by the program's calls and by the desktop, and the
// host's surfaces are checked along with the window rectangles.
class Geometry : public HeadlessTest {
 protected:
  MessageRecorder rec;
};

TEST_F(Geometry, TheClientAreaLiesInsideTheFrameTheStylesAskFor) {
  // A caption gives a top of 3 + 18 = 21 and a bottom of 80 - 3 = 77; border and client edge add
  // up to 1 + 2 = 3; the scroll bar takes 16 from the right, 100 - 16 = 84.
  struct Case {
    const char* name;
    DWORD style;
    DWORD exStyle;
    RECT client;  // in window coordinates, for a 100 x 80 window
  } cases[] = {
      {"bare popup", WS_POPUP, 0, {0, 0, 100, 80}},
      {"border", WS_POPUP | WS_BORDER, 0, {1, 1, 99, 79}},
      {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 98, 78}},
      {"border and client edge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 97, 77}},
      {"caption", WS_POPUP | WS_CAPTION, 0, {3, 21, 97, 77}},
      {"modal frame (extended style)", WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 97, 77}},
      {"thick frame", WS_POPUP | WS_THICKFRAME, 0, {4, 4, 96, 76}},
      {"overlapped gets a caption", WS_OVERLAPPED, 0, {3, 21, 97, 77}},
      {"vertical scroll bar", WS_POPUP | WS_VSCROLL, 0, {0, 0, 84, 80}},
      // 0x80 is DS_MODALFRAME only for dialogs; here it is a class's own bit.
      {"class style bit 0x80", WS_POPUP | 0x80, 0, {0, 0, 100, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = rec.create(c.style, 200, 100, 100, 80, nullptr, 0, c.exStyle);
    ASSERT_NE(w, nullptr);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, c.client.right - c.client.left);
    EXPECT_EQ(client.bottom, c.client.bottom - c.client.top);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 200 + c.client.left);
    EXPECT_EQ(origin.y, 100 + c.client.top);
    // AdjustWindowRectEx is the way back (it leaves scroll bars out).
    if (!(c.style & WS_VSCROLL)) {
      RECT r{0, 0, client.right, client.bottom};
      // The style is read back from the window because creation can add to it: the overlapped case
      // passes no caption and still gets one.
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), FALSE, c.exStyle);
      EXPECT_EQ(r.right - r.left, 100);
      EXPECT_EQ(r.bottom - r.top, 80);
    }
    DestroyWindow(w);
  }
}

LRESULT CALLBACK plainDialogProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(h, m, wp, lp); }

TEST_F(Geometry, DialogsTakeTheirFrameFromDsModalFrame) {
  dlr::user::SystemClassOptions options;
  // Marks the class as a dialog class, which makes bit 0x80 of the style count as the modal frame:
  // 100 - 2 * 3 = 94 and 80 - 2 * 3 = 74.
  options.dialog = true;
  ASSERT_NE(dlr::user::registerSystemClass("DlrGeometryDialog", plainDialogProc, 0, nullptr, nullptr, 30, options), 0);
  HWND d = CreateWindowExA(0, "DlrGeometryDialog", "", WS_POPUP | DS_MODALFRAME, 0, 0, 100, 80, nullptr, nullptr,
                           nullptr, nullptr);
  RECT client;
  GetClientRect(d, &client);
  EXPECT_EQ(client.right, 94);
  EXPECT_EQ(client.bottom, 74);
}

TEST_F(Geometry, PointsMapBetweenWindowsAndTheScreen) {
  HWND top = rec.create(WS_POPUP | WS_BORDER, 100, 50, 300, 200);
  // The parent's client area starts at (101, 51), so the child's window is at (111, 71) and its
  // own client area, inside one more border, at (112, 72).
  HWND child = rec.create(WS_CHILD | WS_BORDER, 10, 20, 50, 50, top);
  // Without a border its client area starts at (101 + 100, 51 + 100) = (201, 151).
  HWND other = rec.create(WS_CHILD, 100, 100, 50, 50, top);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 111);  // 100 + border + 10
  EXPECT_EQ(r.top, 71);
  EXPECT_EQ(r.right, 161);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 112);
  EXPECT_EQ(p.y, 72);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  POINT pts[2] = {{0, 0}, {5, 6}};
  const int delta = MapWindowPoints(child, other, pts, 2);
  // The offset is packed into two words and can be negative, here -89 and -79, so each is cast to
  // a signed short.
  EXPECT_EQ(static_cast<short>(LOWORD(delta)), 112 - 201);
  EXPECT_EQ(static_cast<short>(HIWORD(delta)), 72 - 151);
  EXPECT_EQ(pts[1].x, 5 + 112 - 201);
  // Null stands for the screen; only the first point is mapped back, -89 + 201 = 112.
  MapWindowPoints(other, nullptr, pts, 1);
  EXPECT_EQ(pts[0].x, 112);
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  EXPECT_EQ(screen.right, 1280);
  EXPECT_EQ(screen.bottom, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
}

TEST_F(Geometry, SetWindowPosMovesSizesAndTellsTheWindow) {
  HWND top = rec.create(WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 300, 200);
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  pump();
  rec.clear();
  ASSERT_TRUE(SetWindowPos(child, nullptr, 20, 30, 60, 70, SWP_NOZORDER));
  EXPECT_THAT(rec.sequence(child, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              ElementsAre(WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE));
  // WM_MOVE gives the client position in the parent's client area, WM_SIZE the client size; the
  // child has no frame, so both equal the numbers asked for.
  EXPECT_EQ(rec.last(WM_MOVE, child)->lParam, MAKELPARAM(20, 30));
  EXPECT_EQ(rec.last(WM_SIZE, child)->lParam, MAKELPARAM(60, 70));
  rec.clear();
  MoveWindow(child, 25, 30, 60, 70, TRUE);  // moved only
  EXPECT_EQ(rec.count(WM_MOVE, child), 1);
  EXPECT_EQ(rec.count(WM_SIZE, child), 0);
  rec.clear();
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(rec.count(WM_MOVE, child) + rec.count(WM_SIZE, child), 0);
  // The changing message may change what happens.
  rec.handler = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) {
      // lParam points to the position being worked out, and edits to it are taken: the width asked
      // for as 90 becomes 40, and the move to (0, 0) is dropped.
      auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
      wp->cx = 40;
      wp->flags |= SWP_NOMOVE;
    }
    return std::nullopt;
  };
  SetWindowPos(child, nullptr, 0, 0, 90, 90, SWP_NOZORDER);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 101 + 25);
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(r.bottom - r.top, 90);
  // The handler acts on any window, so it must go before the popup is moved.
  rec.handler = nullptr;
  // A top-level window moves its host surface.
  SetWindowPos(top, nullptr, 400, 300, 250, 150, SWP_NOZORDER);
  const auto* surface = host().surface(host().surfaceAt(401, 301));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->rect.x, 400);
  EXPECT_EQ(surface->rect.y, 300);
  EXPECT_EQ(surface->rect.w, 250);
  EXPECT_EQ(surface->rect.h, 150);
  pump();
  EXPECT_EQ(screenPixel(100, 100), dlr::gdi::colorFromPixel(dlr::host::HeadlessHost::kDesktopPixel));
}

// A window manager's maximize or resize: a window without a sizing border
// keeps its size and its pixels, the rest of the larger surface shows the
// face colour; one with a sizing border takes the size and hears of it.
TEST_F(Geometry, TheDesktopsResizeIsTakenOnlyByAWindowWithASizingBorder) {
  HWND fixed = rec.create(WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 300, 200);
  pump();
  const dlr::host::SurfaceId id = host().surfaceAt(150, 150);
  ASSERT_FALSE(host().surface(id)->resizable);
  const COLORREF inside = screenPixel(250, 250);
  rec.clear();
  host().resizeByDesktop(id, 500, 400);
  pump();
  RECT r;
  GetWindowRect(fixed, &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_EQ(rec.count(WM_SIZE, fixed), 0);
  EXPECT_EQ(screenPixel(250, 250), inside);
  // The surface now covers 100 to 600 by 100 to 500, the window 100 to 400 by 100 to 300: the
  // points lie in the first column to its right, in the first row below it and in the surface's
  // last corner.
  for (POINT p : {POINT{400, 150}, POINT{150, 300}, POINT{599, 499}}) {
    EXPECT_EQ(screenPixel(p.x, p.y), GetSysColor(COLOR_3DFACE)) << p.x << ", " << p.y;
  }
  // Larger than the screen, it keeps no more than the screen shows.
  host().resizeByDesktop(id, 3000, 2500);
  pump();
  // The window record shows the size of the pixel buffer, which is capped at the screen although
  // the desktop asked for 3000 by 2500.
  const dlr::user::Window* w = dlr::user::currentUser()->window(fixed);
  ASSERT_TRUE(w && w->backing);
  EXPECT_EQ(w->backing->width(), 1280);
  EXPECT_EQ(w->backing->height(), 1024);
  // Back to its own size: nothing beyond it is left.
  host().resizeByDesktop(id, 300, 200);
  pump();
  EXPECT_EQ(screenPixel(400, 150), dlr::gdi::colorFromPixel(dlr::host::HeadlessHost::kDesktopPixel));
  EXPECT_EQ(screenPixel(250, 250), inside);

  HWND sizable = rec.create(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, 700, 100, 300, 200);
  pump();
  const dlr::host::SurfaceId sizableId = host().surfaceAt(750, 150);
  ASSERT_TRUE(host().surface(sizableId)->resizable);
  rec.clear();
  host().resizeByDesktop(sizableId, 400, 250);
  pump();
  GetWindowRect(sizable, &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 250);
  ASSERT_NE(rec.last(WM_SIZE, sizable), nullptr);
  // The sizing border takes 4 on each side: 400 - 8 = 392 and 250 - 8 = 242.
  EXPECT_EQ(rec.last(WM_SIZE, sizable)->lParam, MAKELPARAM(392, 242));
  // The style changed later tells the host too.
  SetWindowLongA(sizable, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  EXPECT_FALSE(host().surface(sizableId)->resizable);
}

TEST_F(Geometry, DefaultHitTestingFollowsTheFrame) {
  HWND w = rec.create(WS_POPUP | WS_CAPTION | WS_VSCROLL, 100, 100, 200, 150, nullptr, 0, WS_EX_CLIENTEDGE);
  // The window covers 100 to 300 by 100 to 250. Down from the top come 3 of frame, 18 of caption
  // up to y = 121, 2 of client edge, then the client area from 123. The scroll bar takes x from
  // 279 to 295, and x = 300 is already outside.
  struct Case {
    POINT pt;
    LRESULT expected;
  } cases[] = {
      {{50, 50}, HTNOWHERE},           {{100, 100}, HTBORDER}, {{150, 101}, HTBORDER},
      {{150, 110}, HTCAPTION},         {{150, 121}, HTBORDER}, {{150, 200}, HTCLIENT},
      {{284, 200}, 7 /* HTVSCROLL */}, {{299, 249}, HTBORDER}, {{300, 200}, HTNOWHERE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)), c.expected) << c.pt.x << "," << c.pt.y;
  }
}

TEST_F(Geometry, CreateWindowDefaults) {
  HWND over = rec.create(WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  RECT r;
  GetWindowRect(over, &r);
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_GT(r.bottom - r.top, 0);
  EXPECT_LE(r.right, 1280);
  // For a popup the default values become 0, while the overlapped window above gets a real size.
  HWND popup = rec.create(WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  GetWindowRect(popup, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 0);
  // Nonsense sizes are clamped, not allocated.
  HWND huge = rec.create(WS_POPUP, 0, 0, 1 << 30, -5);
  GetWindowRect(huge, &r);
  // A width of 1 << 30 is cut to at most 16384, and a negative height becomes 0.
  EXPECT_LE(r.right - r.left, 16384);
  EXPECT_EQ(r.bottom - r.top, 0);
}

}  // namespace

// Painting: update regions, WM_PAINT order and clipping, window DCs, the
// caret, and what is presented to the host.
#include <gmock/gmock.h>

#include <map>
#include <vector>

#include <win32/gdi.h>
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Checks how invalid areas become paint messages and then pixels, down to what is presented to the
// host. The fixture's handler answers WM_PAINT by filling the client area with the colour
// registered for the window, and notes the rectangle BeginPaint reported. A typical test creates
// windows through painter(), pumps once to settle the first paints, clears what was recorded,
// causes one change and pumps again. The verdict then comes from the order of messages, the noted
// rectangles and the pixel colours. Other tests peek for WM_PAINT directly, to see when a paint is
// owed without performing it.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Windows that paint their whole client area in a colour of their own,
// through BeginPaint, so that only the update region changes on the screen.
class Painting : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    rec.handler = [this](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // A window without an entry in colours is declined here, which tests use to get windows that
      // are not painted by this handler.
      if (m != WM_PAINT || !colours.count(h)) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paintRects.push_back(ps.rcPaint);
      RECT all;
      GetClientRect(h, &all);
      // The colour is looked up at paint time: a test changes the entry before invalidating, and
      // pixels of the new colour then show what was really repainted.
      fill(dc, all, colours[h]);
      EndPaint(h, &ps);
      return 0;
    };
  }
  HWND painter(COLORREF c, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    HWND made = rec.create(style, x, y, w, h, parent);
    colours[made] = c;
    return made;
  }
  std::vector<HWND> paintOrder() const {
    std::vector<HWND> out;
    // Covers everything since the last rec.clear(); a window painted twice appears twice.
    for (const RecordedMessage& m : rec.messages) {
      if (m.message == WM_PAINT) out.push_back(m.hwnd);
    }
    return out;
  }

  MessageRecorder rec;
  std::map<HWND, COLORREF> colours;
  // One rcPaint for each paint the handler did. rec.clear() does not empty it, so tests clear it
  // on its own.
  std::vector<RECT> paintRects;
};

TEST_F(Painting, PaintFollowsInvalidationAndStopsOnceValidated) {
  HWND w = painter(kGreen, WS_POPUP | WS_VISIBLE, 100, 100, 50, 40);
  pump();
  EXPECT_EQ(rec.count(WM_PAINT, w), 1);
  EXPECT_EQ(windowPixel(w, 10, 10), kGreen);
  // A second pump without a change must bring no paint, because BeginPaint has validated the
  // window.
  pump();
  EXPECT_EQ(rec.count(WM_PAINT, w), 1);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));

  InvalidateRect(w, nullptr, FALSE);
  EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.bottom, 40);
  pump();
  EXPECT_EQ(rec.count(WM_PAINT, w), 2);
  pump();
  EXPECT_EQ(rec.count(WM_PAINT, w), 2);
}

TEST_F(Painting, AWindowThatDoesNotValidateIsAskedAgain) {
  HWND w = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  rec.forwardToDefault = false;  // WM_PAINT answered without BeginPaint
  MSG msg;
  // Taking WM_PAINT with PM_REMOVE does not settle it: it is generated from the update region,
  // which still stands, so it comes back on every look.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, w);
    DispatchMessageA(&msg);
  }
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(Painting, AnUpdateRegionKeptWhileHiddenIsPaintedOnceShown) {
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  HWND child = painter(kRed, WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, parent);
  pump();
  rec.clear();
  // Invalidated, then made invisible without any redrawing: its update
  // region stays, and no paint comes while it is hidden, however often
  // the queue is looked at.
  InvalidateRect(child, nullptr, FALSE);
  SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) & ~WS_VISIBLE);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  SetWindowLongA(child, GWL_STYLE, GetWindowLongA(child, GWL_STYLE) | WS_VISIBLE);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, child);
  pump();
  // Only the child: changing the style bits exposed nothing of the parent, which therefore owes no
  // paint.
  EXPECT_THAT(paintOrder(), ElementsAre(child));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Painting, ALoneWindowOwingAPaintIsFoundOnlyWhereItShows) {
  HWND top = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  HWND middle = painter(kGreen, WS_CHILD | WS_VISIBLE, 10, 10, 60, 60, top);
  HWND inner = painter(kRed, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, middle);
  HWND other = painter(kBlue, WS_POPUP | WS_VISIBLE, 300, 100, 20, 20);
  pump();
  // Sets `on` first, then clears `off`. Calling it with the two swapped undoes the change, given
  // that the bits were in the opposite state before.
  auto setStyle = [](HWND h, LONG on, LONG off) {
    SetWindowLongA(h, GWL_STYLE, (GetWindowLongA(h, GWL_STYLE) | on) & ~off);
  };
  struct Case {
    const char* name;
    HWND changed;  // gets `on` and loses `off` while the paint is owed
    LONG on, off;
    HWND filter;
    bool found;
  };
  const Case cases[] = {
      {"all shown", nullptr, 0, 0, nullptr, true},
      {"its parent hidden", middle, 0, WS_VISIBLE, nullptr, false},
      {"its top-level window minimized", top, WS_MINIMIZE, 0, nullptr, false},
      {"itself as the filter", nullptr, 0, 0, inner, true},
      {"an ancestor as the filter", nullptr, 0, 0, top, true},
      {"the desktop as the filter", nullptr, 0, 0, GetDesktopWindow(), true},
      {"another window as the filter", nullptr, 0, 0, other, false},
      {"a hidden ancestor as the filter", middle, 0, WS_VISIBLE, middle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The paint is owed before the style changes, so a case tells whether an existing debt is
    // found, not whether one is collected.
    InvalidateRect(inner, nullptr, FALSE);
    if (c.changed) setStyle(c.changed, c.on, c.off);
    MSG msg;
    const BOOL got = PeekMessageA(&msg, c.filter, WM_PAINT, WM_PAINT, PM_NOREMOVE);
    EXPECT_EQ(got != FALSE, c.found);
    if (got) EXPECT_EQ(msg.hwnd, inner);
    if (c.changed) setStyle(c.changed, c.off, c.on);
    // Drops the debt, found or not, so that it cannot leak into the next case.
    ValidateRect(inner, nullptr);
  }
}

TEST_F(Painting, ParentsPaintBeforeTheirChildren) {
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND first = painter(kRed, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
  HWND second = painter(kBlue, WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, parent);
  HWND inner = painter(kGreen, WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, first);
  pump();
  // The walk is depth first: inner, a child of first, comes before first's sibling second.
  EXPECT_THAT(paintOrder(), ElementsAre(parent, first, inner, second));
  rec.clear();
  InvalidateRect(parent, nullptr, TRUE);
  pump();
  // Without WS_CLIPCHILDREN the parent paints over its children, so they
  // are repainted after it.
  EXPECT_THAT(paintOrder(), ElementsAre(parent, first, inner, second));
  EXPECT_EQ(windowPixel(first, 1, 1), kRed);
  EXPECT_EQ(windowPixel(inner, 1, 1), kGreen);
  // (80, 80) lies between the children, which start at x 10 and x 100 and are 50 wide.
  EXPECT_EQ(windowPixel(parent, 80, 80), kWhite);
}

TEST_F(Painting, ClipChildrenKeepsTheParentOffItsChildren) {
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 200, 200);
  HWND child = painter(kRed, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
  pump();
  rec.clear();
  colours[parent] = kBlue;
  InvalidateRect(parent, nullptr, TRUE);
  pump();
  // The parent kept off the child this time, so the child owes no repaint.
  EXPECT_THAT(paintOrder(), ElementsAre(parent));
  EXPECT_EQ(windowPixel(parent, 5, 5), kBlue);
  EXPECT_EQ(windowPixel(child, 5, 5), kRed);
  // GetDC on the parent is clipped the same way.
  HDC dc = GetDC(parent);
  // Covers the child's place as well, at (10, 10) to (60, 60), so a DC without the clipping would
  // turn the child green.
  fill(dc, RECT{0, 0, 200, 200}, kGreen);
  ReleaseDC(parent, dc);
  pump();
  // Green also shows that no WM_PAINT followed the DC drawing, since the handler would have made
  // the parent blue.
  EXPECT_EQ(windowPixel(parent, 5, 5), kGreen);
  EXPECT_EQ(windowPixel(child, 5, 5), kRed);
}

TEST_F(Painting, ThePaintIsClippedToTheUpdateRegion) {
  HWND w = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  pump();
  paintRects.clear();
  colours[w] = kBlue;
  // Right and bottom are exclusive: (29, 24) is the last pixel inside, while (30, 24) and (10, 25)
  // are just outside.
  RECT part{10, 20, 30, 25};
  InvalidateRect(w, &part, FALSE);
  pump();
  ASSERT_EQ(paintRects.size(), 1u);
  EXPECT_EQ(paintRects[0].left, 10);
  EXPECT_EQ(paintRects[0].top, 20);
  EXPECT_EQ(paintRects[0].right, 30);
  EXPECT_EQ(paintRects[0].bottom, 25);
  EXPECT_EQ(windowPixel(w, 10, 20), kBlue);
  EXPECT_EQ(windowPixel(w, 29, 24), kBlue);
  EXPECT_EQ(windowPixel(w, 30, 24), kWhite);
  EXPECT_EQ(windowPixel(w, 10, 25), kWhite);
  EXPECT_EQ(windowPixel(w, 50, 50), kWhite);
}

TEST_F(Painting, GetDcDrawingReachesTheScreenAndOnlyDirtyPixelsArePresented) {
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = painter(kBlue, WS_CHILD | WS_VISIBLE, 50, 50, 60, 60, parent);
  pump();
  const int paints = rec.count(WM_PAINT);
  // Forgets what the first paints presented, so that only the DC drawing is counted.
  host().resetPresentStats();
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  fill(dc, RECT{5, 5, 15, 10}, kRed);
  // Drawing outside the client area is clipped away.
  fill(dc, RECT{-30, -30, -20, -20}, kRed);
  ReleaseDC(child, dc);
  pump();
  EXPECT_EQ(rec.count(WM_PAINT), paints);
  EXPECT_EQ(windowPixel(child, 5, 5), kRed);
  EXPECT_EQ(windowPixel(child, 14, 9), kRed);
  EXPECT_EQ(windowPixel(child, 15, 9), kBlue);
  // The second fill, at -30 to -20 in a child placed at (50, 50), would have hit 20 to 30 in the
  // parent; this pixel is in the middle of it.
  EXPECT_EQ(windowPixel(parent, 25, 25), kWhite);
  EXPECT_EQ(host().presentCalls(), 1);
  EXPECT_EQ(host().presentedPixels(), 10 * 5);
  // Nothing new, nothing presented.
  pump();
  EXPECT_EQ(host().presentCalls(), 1);
}

TEST_F(Painting, HidingAChildRepaintsWhatItCovered) {
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = painter(kRed, WS_CHILD | WS_VISIBLE, 50, 60, 30, 20, parent);
  pump();
  rec.clear();
  paintRects.clear();
  ShowWindow(child, SW_HIDE);
  pump();
  EXPECT_THAT(paintOrder(), ElementsAre(parent));
  ASSERT_EQ(paintRects.size(), 1u);
  // The child stood at (50, 60) and was 30 by 20, so its hiding exposes 50 to 80 across and 60 to
  // 80 down.
  EXPECT_EQ(paintRects[0].left, 50);
  EXPECT_EQ(paintRects[0].top, 60);
  EXPECT_EQ(paintRects[0].right, 80);
  EXPECT_EQ(paintRects[0].bottom, 80);
  EXPECT_EQ(windowPixel(parent, 55, 65), kWhite);
  // A hidden window collects no paint; showing it paints it whole.
  rec.clear();
  InvalidateRect(child, nullptr, TRUE);
  pump();
  EXPECT_EQ(rec.count(WM_PAINT, child), 0);
  ShowWindow(child, SW_SHOW);
  pump();
  EXPECT_EQ(rec.count(WM_PAINT, child), 1);
  EXPECT_EQ(rec.count(WM_ERASEBKGND, child), 1);
  // Read through the parent: (55, 65) there is (5, 5) in the child shown again.
  EXPECT_EQ(windowPixel(parent, 55, 65), kRed);
}

TEST_F(Painting, UpdateWindowPaintsAtOnce) {
  HWND w = painter(kWhite, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  pump();
  rec.clear();
  UpdateWindow(w);  // nothing to paint
  EXPECT_EQ(rec.count(WM_PAINT), 0);
  colours[w] = kRed;
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(rec.count(WM_PAINT), 1);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  pump();
  EXPECT_EQ(screenPixel(20, 20), kRed);
}

TEST_F(Painting, RedrawWindowFlags) {
  // Two entries of one kind stand for parent and child, since the sequence is taken over all
  // windows.
  struct Case {
    const char* name;
    UINT flags;
    std::vector<UINT> atOnce;     // messages during the call, parent and child
    std::vector<UINT> afterPump;  // messages when the queue runs
  } cases[] = {
      {"invalidate", RDW_INVALIDATE, {}, {WM_PAINT, WM_PAINT}},
      {"invalidate, no children", RDW_INVALIDATE | RDW_NOCHILDREN, {}, {WM_PAINT}},
      {"update now", RDW_INVALIDATE | RDW_UPDATENOW, {WM_PAINT, WM_PAINT}, {}},
      {"update now, no children", RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN, {WM_PAINT}, {}},
      {"erase now", RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW, {WM_ERASEBKGND, WM_ERASEBKGND}, {WM_PAINT, WM_PAINT}},
      {"internal paint", RDW_INTERNALPAINT | RDW_NOCHILDREN, {}, {WM_PAINT}},
      {"invalidate and validate", RDW_INVALIDATE | RDW_VALIDATE, {}, {}},
  };
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  painter(kRed, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
  pump();
  const std::vector<UINT> kinds = {WM_PAINT, WM_ERASEBKGND};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.clear();
    paintRects.clear();
    RedrawWindow(parent, nullptr, nullptr, c.flags);
    // Only messages sent inside RedrawWindow can be recorded by now; the clear after it separates
    // them from those the queue brings.
    EXPECT_EQ(rec.sequence(nullptr, kinds), c.atOnce);
    rec.clear();
    // Paints what is still owed, so the next case starts with both windows valid.
    pump();
    EXPECT_EQ(rec.sequence(nullptr, kinds), c.afterPump);
  }
  // An internal paint comes with nothing to update.
  RedrawWindow(parent, nullptr, nullptr, RDW_INTERNALPAINT | RDW_NOCHILDREN);
  paintRects.clear();
  pump();
  ASSERT_EQ(paintRects.size(), 1u);
  EXPECT_TRUE(IsRectEmpty(&paintRects[0]));
}

TEST_F(Painting, AParentsInvalidationRepaintsTheFrameOfAChildItCrosses) {
  struct Case {
    const char* name;
    RECT inParent;
    std::vector<UINT> child;  // the child's paint messages when the queue runs (BeginPaint draws the frame)
  } cases[] = {
      {"across the child's border", {0, 0, 30, 30}, {WM_PAINT, WM_NCPAINT}},
      {"the whole child", {0, 0, 200, 200}, {WM_PAINT, WM_NCPAINT}},
      {"inside its client area", {20, 20, 40, 40}, {WM_PAINT}},
      {"beside it", {100, 100, 150, 150}, {}},
  };
  HWND parent = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  // The child covers 10 to 60 with a one-pixel border. The rectangle 0 to 30 cuts that border, 20
  // to 40 stays within the client area, and 100 to 150 misses the child.
  HWND child = painter(kRed, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 50, parent);
  pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.clear();
    RedrawWindow(parent, &c.inParent, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    pump();
    EXPECT_EQ(rec.sequence(child, {WM_NCPAINT, WM_PAINT}), c.child);
  }
}

TEST_F(Painting, TheEraseUsesTheClassBrush) {
  HBRUSH redBrush = CreateSolidBrush(kRed);
  WNDCLASSA wc{};
  // The default procedure handles everything: BeginPaint in it causes the erase, so the colour can
  // only come from the class.
  wc.lpfnWndProc = DefWindowProcA;
  wc.hbrBackground = redBrush;
  wc.lpszClassName = "RedBackground";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // A class may name a system colour instead of a brush: its index plus one, so that index 0 is
  // not taken for no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "FaceBackground";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND red =
      CreateWindowExA(0, "RedBackground", "", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr, nullptr, nullptr, nullptr);
  HWND face = CreateWindowExA(0, "FaceBackground", "", WS_POPUP | WS_VISIBLE, 40, 0, 30, 30, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(red, nullptr);
  ASSERT_NE(face, nullptr);
  pump();
  EXPECT_EQ(screenPixel(15, 15), kRed);
  EXPECT_EQ(screenPixel(55, 15), GetSysColor(COLOR_BTNFACE));
  // A class cannot be unregistered while a window of it exists, so the window goes first.
  DestroyWindow(red);
  UnregisterClassA("RedBackground", nullptr);
  DeleteObject(redBrush);
}

TEST_F(Painting, TheCaretBlinksByInvertingItsRectangle) {
  HWND w = painter(kWhite, WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
  pump();
  // At (20, 30) the caret covers x 20 to 21 and y 30 to 39, hence (21, 39) is inside and (22, 30)
  // outside.
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(20, 30));
  pump();
  EXPECT_EQ(windowPixel(w, 20, 30), kWhite);  // a new caret is hidden
  ASSERT_TRUE(ShowCaret(w));
  pump();
  EXPECT_EQ(windowPixel(w, 20, 30), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(w, 21, 39), RGB(0, 0, 0));
  EXPECT_EQ(windowPixel(w, 22, 30), kWhite);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  runFor(530);
  EXPECT_EQ(windowPixel(w, 20, 30), kWhite);
  runFor(530);
  EXPECT_EQ(windowPixel(w, 20, 30), RGB(0, 0, 0));
  // A paint under a shown caret leaves it shown over the new picture.
  colours[w] = kBlue;
  InvalidateRect(w, nullptr, FALSE);
  pump();
  // Inverting blue (0, 0, 255) gives (255, 255, 0); the white picture gave black.
  EXPECT_EQ(windowPixel(w, 20, 30), RGB(255, 255, 0));
  EXPECT_EQ(windowPixel(w, 50, 50), kBlue);
  // Hiding counts.
  HideCaret(w);
  HideCaret(w);
  // Two hides need two shows: after this one the caret is still hidden once.
  ShowCaret(w);
  pump();
  EXPECT_EQ(windowPixel(w, 20, 30), kBlue);
  // Spans three full intervals, 1590 ms, in which a hidden caret must not blink back.
  runFor(2000);
  EXPECT_EQ(windowPixel(w, 20, 30), kBlue);
  ShowCaret(w);
  pump();
  EXPECT_EQ(windowPixel(w, 20, 30), RGB(255, 255, 0));
  EXPECT_TRUE(DestroyCaret());
  pump();
  EXPECT_EQ(windowPixel(w, 20, 30), kBlue);
  EXPECT_FALSE(ShowCaret(w));
  POINT p;
  EXPECT_FALSE(GetCaretPos(&p));
}

TEST_F(Painting, FramedWindowsGetTheirFramePaintedAndAWindowDc) {
  HWND w = painter(kWhite, WS_POPUP | WS_CAPTION, 100, 100, 120, 80);
  rec.clear();
  ShowWindow(w, SW_SHOW);
  pump();
  // Activation draws the frame (once), the paint the client area.
  EXPECT_THAT(rec.sequence(w, {WM_NCPAINT, WM_PAINT}), ElementsAre(WM_NCPAINT, WM_PAINT));
  // Shown without activation, BeginPaint draws the frame first.
  HWND quiet = painter(kWhite, WS_POPUP | WS_CAPTION, 300, 100, 120, 80);
  // SW_SHOWNA does not activate, so no frame drawing comes ahead of WM_PAINT and the order turns
  // round.
  ShowWindow(quiet, SW_SHOWNA);
  pump();
  EXPECT_THAT(rec.sequence(quiet, {WM_NCPAINT, WM_PAINT}), ElementsAre(WM_PAINT, WM_NCPAINT));
  // The window DC reaches the frame; the client DC starts inside it.
  HDC whole = GetWindowDC(w);
  fill(whole, RECT{0, 0, 2, 2}, kRed);
  ReleaseDC(w, whole);
  HDC client = GetDC(w);
  // The same (0, 0) now means the client corner: 100 + 3 across and 100 + 3 + 18 down on the
  // screen.
  fill(client, RECT{0, 0, 1, 1}, kGreen);
  ReleaseDC(w, client);
  pump();
  EXPECT_EQ(screenPixel(100, 100), kRed);
  EXPECT_EQ(screenPixel(103, 121), kGreen);  // dialog frame 3, caption 18
  EXPECT_EQ(windowPixel(w, 0, 0), kGreen);
  saveScreen("framed");
}

}  // namespace

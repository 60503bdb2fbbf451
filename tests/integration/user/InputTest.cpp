// Pointer routing: hit-testing, transparency, capture, disabled windows,
// double clicks, cursors.
#include <gmock/gmock.h>

#include <vector>

#include <win32/kernel.h>
#include "core/CreateWindow.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Answers hit-tests the way a static control does: transparent to the
// pointer unless it has SS_NOTIFY.
std::optional<LRESULT> staticLikeHitTest(HWND h, UINT m, WPARAM, LPARAM) {
  // HTTRANSPARENT sends the search on to whatever lies beneath the point. The empty result below
  // leaves the message to its default handling.
  if (m == WM_NCHITTEST && !(GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
  return std::nullopt;
}

// Gives each test one visible 300 by 200 popup and a recorder that holds nothing from its
// creation. A test adds its own children to `top` and reads from the recorder which window got
// what.
class Input : public HeadlessTest {
 protected:
  // A popup at (100, 100) without a frame, so its client coordinates are
  // the screen's less 100.
  void SetUp() override {
    HeadlessTest::SetUp();
    top = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    // Creating and showing the window causes messages of its own. They are drained before the
    // record is cleared, so that later counts start from zero.
    pump();
    rec.clear();
  }
  MessageRecorder rec;
  HWND top = nullptr;
};

TEST_F(Input, PointerPassesThroughTransparentChildren) {
  // The label covers 110 to 210 on the screen and the window below it 150 to 250, in both
  // directions. So (160, 160) lies in both, as (50, 50) in the label and (10, 10) in the other,
  // while (120, 120) lies in the label alone and is (20, 20) in the parent.
  struct Case {
    const char* name;
    DWORD staticStyle;
    POINT screen;
    int receiver;  // 0 the static, 1 the window below it, 2 the parent
    POINT client;
  } cases[] = {
      {"notify static takes it", SS_NOTIFY, {160, 160}, 0, {50, 50}},
      {"plain static passes to the sibling below", 0, {160, 160}, 1, {10, 10}},
      {"plain static passes to the parent", 0, {120, 120}, 2, {20, 20}},
      {"notify static alone", SS_NOTIFY, {120, 120}, 0, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The static gets a recorder of its own because its handler answers HTTRANSPARENT for each
    // window without SS_NOTIFY. Set on `rec`, it would make the parent and the sibling transparent
    // too.
    MessageRecorder statics;
    statics.handler = staticLikeHitTest;
    // Created first, the label lies above its later sibling. The row with SS_NOTIFY at (160, 160)
    // depends on that order.
    HWND label = statics.create(WS_CHILD | WS_VISIBLE | c.staticStyle, 10, 10, 100, 100, top);
    HWND below = rec.create(WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, top);
    const HWND receivers[] = {label, below, top};
    pump();
    rec.clear();
    statics.clear();
    host().click(c.screen.x, c.screen.y);
    pump();
    const HWND expected = receivers[c.receiver];
    MessageRecorder& owner = c.receiver == 0 ? statics : rec;
    const RecordedMessage* down = owner.last(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->hwnd, expected);
    EXPECT_EQ(GET_X_LPARAM(down->lParam), c.client.x);
    EXPECT_EQ(GET_Y_LPARAM(down->lParam), c.client.y);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_LBUTTON));
    // Counted over both recorders, so a click delivered to a second window as well would fail
    // here.
    EXPECT_EQ(statics.count(WM_LBUTTONDOWN) + rec.count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(WindowFromPoint(c.screen), expected);
    // The label's style changes with the row, so both children are made anew and must not be left
    // to cover the next pair.
    DestroyWindow(label);
    DestroyWindow(below);
  }
}

// The point (130, 140) lies in the child, but while that is disabled the parent gets the click in
// its own coordinates, (30, 40). The same click after EnableWindow shows that the disabled state
// alone made the difference.
TEST_F(Input, ADisabledChildLeavesTheClickToItsParent) {
  HWND child = rec.create(WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 100, 100, top);
  pump();
  rec.clear();
  host().click(130, 140);
  pump();
  EXPECT_EQ(rec.count(WM_LBUTTONDOWN, child), 0);
  // A disabled child is passed over before it is asked, so its own hit-test answer plays no part.
  EXPECT_EQ(rec.count(WM_NCHITTEST, child), 0);
  const RecordedMessage* down = rec.last(WM_LBUTTONDOWN, top);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 40);
  EnableWindow(child, TRUE);
  rec.clear();
  host().click(130, 140);
  pump();
  EXPECT_EQ(rec.count(WM_LBUTTONDOWN, child), 1);
  EXPECT_EQ(rec.count(WM_LBUTTONDOWN, top), 0);
}

TEST_F(Input, ACapturedDragReportsNegativePositionsOutsideTheWindow) {
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, top);
  // The child takes the capture only while it handles the press. The whole drag is put in before
  // pump() runs, so the target of the two later moves has to be chosen after the press is handled,
  // not when the events arrive.
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == child && m == WM_LBUTTONDOWN) SetCapture(h);
    if (h == child && m == WM_LBUTTONUP) ReleaseCapture();
    return std::nullopt;
  };
  pump();
  rec.clear();
  host().moveTo(200, 200);
  host().press();
  host().moveTo(10, 20);  // far up and left, outside the top-level window
  host().moveTo(900, 700);
  pump();
  EXPECT_EQ(GetCapture(), child);
  EXPECT_TRUE(host().captured());
  // Positions are signed: 10 - 150 gives -140 and 20 - 150 gives -130. GET_X_LPARAM keeps the
  // sign, where LOWORD would read -140 as 65396.
  std::vector<std::pair<int, int>> moves;
  for (const RecordedMessage& m : rec.messages) {
    if (m.message == WM_MOUSEMOVE && m.hwnd == child)
      moves.emplace_back(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
  }
  // The client origin of the child is (150, 150) on the screen.
  EXPECT_THAT(moves, ElementsAre(std::make_pair(50, 50), std::make_pair(-140, -130), std::make_pair(750, 550)));
  EXPECT_EQ(rec.count(WM_MOUSEMOVE, top), 0);
  // The button goes up where the pointer last was, at x = 900, so the child still gets it through
  // the capture as 750.
  host().release();
  pump();
  const RecordedMessage* up = rec.last(WM_LBUTTONUP, child);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(GET_X_LPARAM(up->lParam), 750);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(host().captured());
  const RecordedMessage* changed = rec.last(WM_CAPTURECHANGED, child);
  ASSERT_NE(changed, nullptr);
  // Zero because the capture was released and no other window took it over.
  EXPECT_EQ(changed->lParam, 0);
}

// SetCapture returns the previous holder, null for the first call. The window that loses the
// capture is told which one has it now.
TEST_F(Input, CaptureChangesAreAnnounced) {
  HWND one = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  HWND two = rec.create(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top);
  EXPECT_EQ(SetCapture(one), nullptr);
  EXPECT_EQ(SetCapture(two), one);
  const RecordedMessage* lost = rec.last(WM_CAPTURECHANGED, one);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->lParam, reinterpret_cast<LPARAM>(two));
  // A destroyed capture window lets go of the capture.
  DestroyWindow(two);
  EXPECT_EQ(GetCapture(), nullptr);
  // The host has to let go as well, or the desktop would go on sending the pointer to a window
  // that is gone.
  EXPECT_FALSE(host().captured());
}

// The two clicks pair up at 100 ms apart on the same spot, but not at 600 ms or 5 pixels apart. In
// a class that does not ask for double clicks, the second press stays an ordinary WM_LBUTTONDOWN.
TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  struct Case {
    const char* name;
    const char* className;
    std::int64_t gapMs;
    int dx;
    std::vector<UINT> expected;
  } cases[] = {
      {"double click class",
       MessageRecorder::kDoubleClickClassName,
       100,
       0,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {"plain class",
       MessageRecorder::kClassName,
       100,
       0,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {"too slow",
       MessageRecorder::kDoubleClickClassName,
       600,
       0,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {"too far",
       MessageRecorder::kDoubleClickClassName,
       100,
       5,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, 0, 0, "", c.className);
    pump();
    rec.clear();
    host().click(150, 150);
    pump();
    host().advance(c.gapMs);
    host().click(150 + c.dx, 150);
    pump();
    EXPECT_EQ(rec.sequence(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.expected);
    DestroyWindow(w);
    // Longer than the 600 ms that already count as too slow, so the last click of one row cannot
    // pair with the first of the next.
    host().advance(1000);
  }
}

TEST_F(Input, SetCursorPrecedesEveryMouseMessage) {
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  pump();
  rec.clear();
  host().moveTo(120, 120);
  host().press();
  pump();
  // The press comes at the same point as the move, yet the hit-test and WM_SETCURSOR are repeated
  // for it.
  EXPECT_THAT(rec.sequence(child, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN}),
              ElementsAre(WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN));
  const RecordedMessage* set = rec.last(WM_SETCURSOR, child);
  EXPECT_EQ(set->wParam, reinterpret_cast<WPARAM>(child));
  // The low word is the hit-test result and the high word the mouse message about to follow.
  EXPECT_EQ(set->lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  // The default handling asks the parent first.
  EXPECT_EQ(rec.last(WM_SETCURSOR, top)->wParam, reinterpret_cast<WPARAM>(child));
  EXPECT_EQ(host().cursor(), dlr::host::SystemCursor::Arrow);
  host().release();
  pump();
}

// What SetCursor shows on the desktop: its own cursors by kind, a module's
// cursor as its image, the arrow for anything else.
TEST_F(Input, SetCursorShowsTheCursorItIsGiven) {
  HMODULE viewer = LoadLibraryA("winhlp32.exe");
  ASSERT_NE(viewer, nullptr);
  // The copy must outlive the module, which is freed on the next line, before the cursor is ever
  // shown.
  HCURSOR hand = CopyIcon(LoadCursorA(viewer, MAKEINTRESOURCEA(106)));
  FreeLibrary(viewer);
  ASSERT_NE(hand, nullptr);
  // A handle that was once valid and is now destroyed, to be shown below in place of a live one.
  HCURSOR gone = CopyIcon(hand);
  DestroyCursor(gone);

  SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(host().cursor(), dlr::host::SystemCursor::IBeam);
  EXPECT_FALSE(host().cursorIsImage());

  SetCursor(hand);
  EXPECT_TRUE(host().cursorIsImage());
  EXPECT_EQ(host().cursorImage().width, 32);

  // The image from the step before is still showing, so the fallback has to remove it as well as
  // choose the arrow.
  SetCursor(gone);
  EXPECT_FALSE(host().cursorIsImage());
  EXPECT_EQ(host().cursor(), dlr::host::SystemCursor::Arrow);
  SetCursor(nullptr);
  EXPECT_EQ(host().cursor(), dlr::host::SystemCursor::Arrow);
  DestroyCursor(hand);
}

TEST_F(Input, ParentsMayClaimTheCursorOfTheirChildren) {
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  int childSet = 0;
  // WM_SETCURSOR reaches the child first, which counts it and leaves it to the default handling.
  // That asks the parent, whose TRUE ends the matter. The move itself is still delivered to the
  // child.
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_SETCURSOR) return std::nullopt;
    if (h == top) return TRUE;  // the parent sets it and says so
    ++childSet;
    return std::nullopt;
  };
  pump();
  host().moveTo(120, 120);
  pump();
  // The child's own default handling stopped at the parent's answer.
  EXPECT_EQ(childSet, 1);
  EXPECT_EQ(rec.count(WM_SETCURSOR, top), 1);
  EXPECT_EQ(rec.count(WM_MOUSEMOVE, child), 1);
}

TEST_F(Input, FramesGetNonClientMessages) {
  HWND framed = rec.create(WS_POPUP | WS_VISIBLE | WS_CAPTION, 500, 100, 200, 150);
  pump();
  rec.clear();
  host().click(600, 110);  // on the caption strip
  pump();
  const RecordedMessage* down = rec.last(WM_NCLBUTTONDOWN, framed);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->wParam, static_cast<WPARAM>(HTCAPTION));
  // Non-client messages carry screen coordinates, not client ones, so the click's (600, 110)
  // arrives unchanged.
  EXPECT_EQ(down->lParam, MAKELPARAM(600, 110));
  EXPECT_EQ(rec.count(WM_LBUTTONDOWN, framed), 0);
  // Non-client double clicks come to every class.
  host().advance(1000);
  pump();
  rec.clear();
  // The pause of 1000 ms above keeps the earlier click from pairing with the first of these two.
  host().doubleClick(600, 110);
  pump();
  EXPECT_EQ(rec.count(WM_NCLBUTTONDBLCLK, framed), 1);
}

TEST_F(Input, ClickingTheOwnerOfAModalWindowActivatesTheModalOne) {
  HWND modal = rec.create(WS_POPUP | WS_VISIBLE, 600, 600, 100, 100, top);
  EnableWindow(top, FALSE);
  EXPECT_EQ(GetActiveWindow(), modal);
  // Activation is taken away first, so that only the click can bring the modal window back.
  SetActiveWindow(nullptr);
  rec.clear();
  host().click(150, 150);
  pump();
  EXPECT_EQ(rec.count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(host().beepCount(), 1);
}

TEST_F(Input, APopupStaysAboveItsOwnerAndIsNotActivated) {
  // The surface kind can be given only through these options, so the window is made by
  // createWindow directly and `rec` is handed over there.
  dlr::user::CreateOptions options;
  options.surfaceKind = dlr::host::SurfaceKind::Popup;
  HWND popup = dlr::user::createWindow(0, MessageRecorder::kClassName, "", WS_POPUP, 150, 150, 100, 100, top, nullptr,
                                       nullptr, &rec, options);
  ASSERT_NE(popup, nullptr);
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(host().surface(host().zOrder().front())->kind, dlr::host::SurfaceKind::Popup);
  // Activating the owner again leaves what it owns above it.
  SetActiveWindow(nullptr);
  // Activation goes away and comes back, so that the owner is really activated again while its
  // popup is showing.
  SetActiveWindow(top);
  pump();
  rec.clear();
  // The point (200, 200) lies in the popup and in its owner, so the stacking decides who gets the
  // click.
  host().click(200, 200);
  pump();
  EXPECT_EQ(rec.count(WM_LBUTTONDOWN, popup), 1);
  EXPECT_EQ(rec.count(WM_MOUSEACTIVATE, popup), 0);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(host().surfaceAt(200, 200), host().zOrder().front());
}

// The wheel goes to the window under the pointer (or the capture), not to
// the focus; each window that does not take it hands it to its parent.
TEST_F(Input, WheelGoesToTheWindowUnderThePointerAndOnToItsParents) {
  // The first three values index `receivers` below. kNobody has no entry there and must be dealt
  // with before the lookup.
  enum Receiver { kUnder, kFocus, kTop, kNobody };
  struct Case {
    const char* name;
    POINT screen;
    DWORD underStyle;
    bool focusHoldsCapture;
    Receiver first;
  } cases[] = {
      {"under the pointer, the focus elsewhere", {130, 130}, 0, false, kUnder},
      {"the capture wins over the pointer", {130, 130}, 0, true, kFocus},
      {"a disabled window: its parent", {130, 130}, WS_DISABLED, false, kTop},
      {"over the parent itself", {300, 250}, 0, false, kTop},
      {"outside every window", {20, 20}, 0, false, kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder inner;
    HWND under = inner.create(WS_CHILD | WS_VISIBLE | c.underStyle, 10, 10, 50, 50, top);
    HWND focus = inner.create(WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, top);
    // The focus sits away from the pointer, so a wheel sent to the focus by mistake would show up
    // in the wrong window.
    SetFocus(focus);
    if (c.focusHoldsCapture) SetCapture(focus);
    pump();
    rec.clear();
    inner.clear();
    host().moveTo(c.screen.x, c.screen.y);
    host().wheelDelta(-40, dlr::host::kModShift);
    pump();
    const HWND receivers[] = {under, focus, top};
    const int total = inner.count(WM_MOUSEWHEEL) + rec.count(WM_MOUSEWHEEL);
    if (c.first == kNobody) {
      EXPECT_EQ(total, 0);
    } else {
      const HWND first = receivers[c.first];
      const RecordedMessage* wheel = c.first == kTop ? rec.last(WM_MOUSEWHEEL, top) : inner.last(WM_MOUSEWHEEL, first);
      ASSERT_NE(wheel, nullptr);
      // A high-resolution part of a notch arrives as it is, with the keys
      // held and the pointer in screen coordinates.
      EXPECT_EQ(static_cast<short>(HIWORD(wheel->wParam)), -40);
      EXPECT_EQ(LOWORD(wheel->wParam), MK_SHIFT);
      EXPECT_EQ(wheel->lParam, MAKELPARAM(c.screen.x, c.screen.y));
      // Unhandled, it goes on to the parent once: two messages below the
      // top, one at the top.
      EXPECT_EQ(rec.count(WM_MOUSEWHEEL, top), 1);
      EXPECT_EQ(total, c.first == kTop ? 1 : 2);
    }
    if (c.focusHoldsCapture) ReleaseCapture();
    // The wheel event came with Shift held. It is let go here so that the key does not stay down
    // for the next row.
    host().keyUp(VK_SHIFT);
    DestroyWindow(under);
    DestroyWindow(focus);
    pump();
  }
}

TEST_F(Input, ANotchOfTheWheelScrollsThreeLines) {
  UINT lines = 0;
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3U);
  // Nowhere to write, or a parameter the system does not keep.
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoA(0x0069, 0, &lines, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A key that is down sets the top bit of its state, which makes the value negative. After the
// release GetKeyState is only checked for not being negative, because its lowest bit is a toggle
// that may stay set.
TEST_F(Input, KeyAndButtonStateIsKept) {
  host().keyDown(VK_SHIFT, dlr::host::kModShift);
  host().moveTo(150, 150);
  host().press(dlr::host::Button::Right);
  pump();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
  const RecordedMessage* down = rec.last(WM_RBUTTONDOWN, top);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->wParam, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT));
  host().release(dlr::host::Button::Right);
  host().keyUp(VK_SHIFT);
  pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 150);
}

}  // namespace

// What ending the capture sends: ReleaseCapture is followed by a pointer
// move to the window now under the pointer (so its hover state follows
// without a real move), and a window destroyed while it holds the capture
// loses it silently.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Two popups without frames side by side: A at (100, 100), B at (300, 100),
// each 100 x 100, so client points are the screen's less their origin.
class CaptureChange : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    a = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    b = rec.create(WS_POPUP | WS_VISIBLE, 300, 100, 100, 100);
    pump();
    rec.clear();
  }
  void moveTo(int x, int y) {
    host().moveTo(x, y);
    pump();
  }
  // The pointer messages and capture notices of one window, in order.
  std::vector<UINT> pointerOf(HWND h) const { return rec.sequence(h, {WM_SETCURSOR, WM_MOUSEMOVE, WM_CAPTURECHANGED}); }

  MessageRecorder rec;
  HWND a = nullptr;
  HWND b = nullptr;
};

TEST_F(CaptureChange, ReleaseCaptureMovesThePointerOverTheWindowBelowIt) {
  struct Case {
    const char* what;
    POINT start;  // where the pointer is when A takes the capture
    POINT end;    // where it is when the capture ends
    std::function<void()> release;
    std::vector<UINT> aInCall;  // A's messages inside the releasing call
    std::vector<UINT> aAfter;   // A's and B's messages once the queue ran
    std::vector<UINT> bAfter;
    POINT moveAt;  // the client point of the one move that follows, if any
  } cases[] = {
      {"released over another window",
       {150, 150},
       {350, 150},
       [] { ReleaseCapture(); },
       {WM_CAPTURECHANGED},
       {},
       {WM_SETCURSOR, WM_MOUSEMOVE},
       {50, 50}},
      {"released over the window that held it",
       {150, 150},
       {160, 170},
       [] { ReleaseCapture(); },
       {WM_CAPTURECHANGED},
       {WM_SETCURSOR, WM_MOUSEMOVE},
       {},
       {60, 70}},
      {"SetCapture(NULL) releases it too",
       {150, 150},
       {350, 150},
       [] { SetCapture(nullptr); },
       {WM_CAPTURECHANGED},
       {},
       {WM_SETCURSOR, WM_MOUSEMOVE},
       {50, 50}},
      {"released over the desktop", {150, 150}, {600, 600}, [] { ReleaseCapture(); }, {WM_CAPTURECHANGED}, {}, {}, {}},
      {"taken by another window: no move",
       {150, 150},
       {350, 150},
       [&] { SetCapture(b); },
       {WM_CAPTURECHANGED},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    moveTo(c.start.x, c.start.y);
    SetCapture(a);
    // Moves under the capture go to A wherever the pointer is.
    moveTo(c.end.x, c.end.y);
    rec.clear();
    c.release();
    EXPECT_THAT(pointerOf(a), ElementsAreArray(c.aInCall)) << c.what;
    EXPECT_THAT(pointerOf(b), ElementsAre()) << c.what;
    rec.clear();
    pump();
    EXPECT_THAT(pointerOf(a), ElementsAreArray(c.aAfter)) << c.what;
    EXPECT_THAT(pointerOf(b), ElementsAreArray(c.bAfter)) << c.what;
    if (const RecordedMessage* m = rec.last(WM_MOUSEMOVE)) {
      EXPECT_EQ(GET_X_LPARAM(m->lParam), c.moveAt.x) << c.what;
      EXPECT_EQ(GET_Y_LPARAM(m->lParam), c.moveAt.y) << c.what;
      EXPECT_EQ(LOWORD(rec.last(WM_SETCURSOR)->lParam), HTCLIENT) << c.what;
      EXPECT_EQ(HIWORD(rec.last(WM_SETCURSOR)->lParam), WM_MOUSEMOVE) << c.what;
    }
    // Only once: the queue stays quiet after it.
    rec.clear();
    pump();
    EXPECT_EQ(rec.count(WM_MOUSEMOVE), 0) << c.what;
    ReleaseCapture();
    pump();
  }
  // Without a capture there is nothing to release and nothing follows.
  moveTo(350, 150);
  rec.clear();
  EXPECT_TRUE(ReleaseCapture());
  pump();
  EXPECT_EQ(rec.count(WM_MOUSEMOVE), 0);
  EXPECT_EQ(rec.count(WM_CAPTURECHANGED), 0);
}

TEST_F(CaptureChange, TheMoveAfterAReleaseComesBeforeLaterInput) {
  moveTo(150, 150);
  SetCapture(a);
  moveTo(350, 150);
  ReleaseCapture();
  // A click that was already on its way (a move there, press, release)
  // lands after the move at the pointer's old place.
  host().click(360, 160);
  rec.clear();
  pump();
  EXPECT_THAT(rec.sequence(b, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              ElementsAre(WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP));
  std::vector<LPARAM> moves;
  for (const RecordedMessage& m : rec.messages) {
    if (m.hwnd == b && m.message == WM_MOUSEMOVE) moves.push_back(m.lParam);
  }
  EXPECT_THAT(moves, ElementsAre(MAKELPARAM(50, 50), MAKELPARAM(60, 60)));
}

TEST_F(CaptureChange, AWindowDestroyedWhileItHoldsTheCaptureLosesItSilently) {
  struct Case {
    const char* what;
    bool child;  // the capture is held by a child of the window destroyed
  } cases[] = {{"the window itself", false}, {"a child of it", true}};
  for (const Case& c : cases) {
    HWND top = rec.create(WS_POPUP | WS_VISIBLE, 100, 300, 100, 100);
    HWND holder = c.child ? rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top) : top;
    pump();
    moveTo(350, 150);
    SetCapture(holder);
    std::vector<HWND> captureInDestroy;
    rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (h == holder && (m == WM_DESTROY || m == WM_NCDESTROY)) captureInDestroy.push_back(GetCapture());
      return std::nullopt;
    };
    rec.clear();
    EXPECT_TRUE(DestroyWindow(top));
    rec.handler = nullptr;
    // It still held the capture in its last messages; no notice came.
    EXPECT_THAT(captureInDestroy, ElementsAre(holder, holder)) << c.what;
    EXPECT_EQ(rec.count(WM_CAPTURECHANGED), 0) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    pump();
    EXPECT_EQ(rec.count(WM_CAPTURECHANGED), 0) << c.what;
    EXPECT_EQ(rec.count(WM_MOUSEMOVE), 0) << c.what;
    // The pointer goes by position again.
    rec.clear();
    moveTo(360, 160);
    EXPECT_EQ(rec.count(WM_MOUSEMOVE, b), 1) << c.what;
  }
}

}  // namespace

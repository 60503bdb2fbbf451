// CWnd on the headless system: attaching and subclassing windows, the
// message map in front of the window's own procedure, temporary objects.
#include <afxwin.h>

#include <memory>

#include "FrameworkState.h"
#include "dlr/host/HeadlessHost.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

namespace {

using dlr::test::HeadlessTest;
using dlr::test::MessageRecorder;

// Runs CWnd objects against a recorder window whose handler answers the probe message with 42. The
// mapped handler adds one to that answer, so 43 means the message went through the object's map
// and on to the window's procedure, and 42 means it reached the procedure alone. Around this the
// tests follow an object through subclassing, detaching, destruction and temporary wrapping, and
// check the framework's handle maps. The final test starts and stops the system itself, because it
// looks at what survives from one run to the next.
constexpr UINT kProbe = WM_USER + 10;
constexpr UINT kUnmapped = WM_USER + 11;

class CProbeWnd : public CWnd {
 public:
  WPARAM probeWParam = 0;
  LPARAM probeLParam = 0;
  int destroyed = 0;
  int ncDestroyed = 0;
  int preSubclassed = 0;
  HWND preSubclassHwnd = nullptr;
  bool routedAtPreSubclass = false;
  std::vector<CPoint> moves;

 protected:
  void PreSubclassWindow() override {
    ++preSubclassed;
    preSubclassHwnd = m_hWnd;
    // Compares the window's procedure at the moment of the hook with the framework's, since by the
    // time SubclassWindow returns the two are equal and the order can no longer be seen.
    routedAtPreSubclass = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == AfxGetAfxWndProc();
  }
  void PostNcDestroy() override { ++ncDestroyed; }
  afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam) {
    probeWParam = wParam;
    probeLParam = lParam;
    // The window's own answer, one more.
    return Default() + 1;
  }
  afx_msg void OnDestroy() {
    ++destroyed;
    CWnd::OnDestroy();
  }
  afx_msg void OnMouseMove(UINT nFlags, CPoint point) {
    moves.push_back(point);
    CWnd::OnMouseMove(nFlags, point);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_MESSAGE(kProbe, OnProbe)
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// Deletes itself once its window is gone, as heap-made windows do.
class CSelfDeletingWnd : public CWnd {
 public:
  explicit CSelfDeletingWnd(bool* deleted) : m_pDeleted(deleted) {}
  ~CSelfDeletingWnd() override { *m_pDeleted = true; }

 protected:
  // Must be the last thing done with the object: no member may be touched afterwards, and the
  // object has to come from new. The flag it reports through belongs to the caller and has to
  // outlive it.
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_pDeleted;
};

class WndTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    rec.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == kProbe) return 42;
      return std::nullopt;
    };
    // The position and size are relied on further down. The popup has no border, so its client
    // area is the full 50 by 50 and its client origin is the screen point (100, 100).
    hwnd = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
    ASSERT_NE(hwnd, nullptr);
  }

  MessageRecorder rec;
  HWND hwnd = nullptr;
};

TEST_F(WndTest, SubclassedWindowGetsItsMapFirstAndDefaultReachesItsOwnProcedure) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  EXPECT_EQ(wnd.m_hWnd, hwnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
  // FromHandle finds the permanent object first and makes no temporary wrapper for a window that
  // has one.
  EXPECT_EQ(CWnd::FromHandle(hwnd), &wnd);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), AfxGetAfxWndProc());

  // Default passes the message being handled on with its own parameters.
  EXPECT_EQ(::SendMessageA(hwnd, kProbe, 7, -9), 43);
  EXPECT_EQ(wnd.probeWParam, 7u);
  EXPECT_EQ(wnd.probeLParam, -9);
  const auto* seen = rec.last(kProbe, hwnd);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->wParam, 7u);
  EXPECT_EQ(seen->lParam, -9);

  // A message without an entry goes to the window's procedure unchanged.
  rec.clear();
  ::SendMessageA(hwnd, kUnmapped, 3, 4);
  ASSERT_EQ(rec.count(kUnmapped, hwnd), 1);
  EXPECT_EQ(rec.last(kUnmapped, hwnd)->lParam, 4);
}

TEST_F(WndTest, PreSubclassWindowRunsAttachedButBeforeTheMessagesAreRouted) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  EXPECT_EQ(wnd.preSubclassed, 1);
  EXPECT_EQ(wnd.preSubclassHwnd, hwnd);
  EXPECT_FALSE(wnd.routedAtPreSubclass);
}

TEST_F(WndTest, UnsubclassWindowGivesTheWindowItsProcedureBack) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), &MessageRecorder::windowProc);
  EXPECT_EQ(::SendMessageA(hwnd, kProbe, 1, 2), 42);
  // Still the initial 0, so the object no longer saw the probe that the recorder answered.
  EXPECT_EQ(wnd.probeWParam, 0u);

  // The window can be taken over again, by another object.
  CProbeWnd other;
  ASSERT_TRUE(other.SubclassWindow(hwnd));
  EXPECT_EQ(::SendMessageA(hwnd, kProbe, 5, 6), 43);
  EXPECT_EQ(other.probeWParam, 5u);
}

TEST_F(WndTest, AnObjectThatLetGoWithoutRestoringStillReachesTheOldProcedure) {
  {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hwnd));
    // Detach clears the link between object and window but does not put the old procedure back.
    // The object then ends without a handle, so its destructor leaves the window alive.
    EXPECT_EQ(wnd.Detach(), hwnd);
  }
  ASSERT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(::SendMessageA(hwnd, kProbe, 0, 0), 42);
  CProbeWnd again;
  ASSERT_TRUE(again.SubclassWindow(hwnd));
  // 43 is the recorder's 42 plus one: the second object's Default still ends at the window's
  // original procedure, although the first never restored it.
  EXPECT_EQ(::SendMessageA(hwnd, kProbe, 0, 0), 43);
}

TEST_F(WndTest, AttachRefusesWhatItCannotOwn) {
  CProbeWnd wnd;
  EXPECT_FALSE(wnd.Attach(nullptr));
  HWND dead = rec.create(WS_POPUP, 0, 0, 10, 10);
  ::DestroyWindow(dead);
  EXPECT_FALSE(wnd.Attach(dead));
  EXPECT_FALSE(wnd.SubclassWindow(dead));
  // The hook did not run for the dead window, so a refusal comes before any of the object's own
  // setup code.
  EXPECT_EQ(wnd.preSubclassed, 0);

  ASSERT_TRUE(wnd.Attach(hwnd));
  CProbeWnd other;
  EXPECT_FALSE(other.Attach(hwnd));  // the window has an object
  EXPECT_FALSE(other.SubclassWindow(hwnd));
  HWND second = rec.create(WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(wnd.Attach(second));  // the object has a window
  // Refused on two counts: there is no parent to search, and wnd already holds hwnd.
  EXPECT_FALSE(wnd.SubclassDlgItem(1, nullptr));

  // Attached only: the window's messages do not pass the map.
  EXPECT_EQ(::SendMessageA(hwnd, kProbe, 1, 1), 42);
  EXPECT_EQ(wnd.probeWParam, 0u);
  EXPECT_EQ(wnd.Detach(), hwnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(WndTest, DestroyedWindowLetsGoOfItsObject) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(wnd.destroyed, 1);
  EXPECT_EQ(wnd.ncDestroyed, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  // The first call cleared m_hWnd, so a second one has nothing to destroy and reports failure.
  EXPECT_FALSE(wnd.DestroyWindow());

  // An object may delete itself once its window is gone.
  bool deleted = false;
  auto* heap = new CSelfDeletingWnd(&deleted);
  HWND h = rec.create(WS_POPUP, 0, 0, 10, 10);
  // After the window is destroyed the heap pointer dangles; only the local flag may be read, and
  // the test must not delete the object.
  ASSERT_TRUE(heap->SubclassWindow(h));
  ::DestroyWindow(h);
  EXPECT_TRUE(deleted);

  // An object that is only attached lets go in DestroyWindow.
  CWnd attached;
  HWND plain = rec.create(WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(attached.Attach(plain));
  // The window's procedure was never replaced, so its final messages do not pass through the
  // object. DestroyWindow has to clear m_hWnd itself.
  EXPECT_TRUE(attached.DestroyWindow());
  EXPECT_EQ(attached.m_hWnd, nullptr);
}

TEST_F(WndTest, AnObjectTakesItsWindowAlongWhenItGoes) {
  {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  }
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(WndTest, PointerPositionsOutsideTheWindowArriveNegative) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  // Without the capture, pointer moves outside the window would not be delivered to it.
  wnd.SetCapture();
  host().moveTo(origin.x - 10, origin.y - 20);
  pump();
  ASSERT_FALSE(wnd.moves.empty());
  // Coordinates travel as 16-bit halves of lParam and must be read as signed: -10 is sent as
  // 0xFFF6, which would be 65526 if taken as unsigned.
  EXPECT_EQ(wnd.moves.back(), CPoint(-10, -20));
  ::ReleaseCapture();
}

TEST_F(WndTest, AWindowWithoutAnObjectGetsATemporaryOne) {
  dlr::afx::FrameworkState* st = dlr::afx::state();
  ASSERT_NE(st, nullptr);
  const size_t before = st->windows().temporaryCount();
  CWnd* temp = CWnd::FromHandle(hwnd);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, hwnd);
  EXPECT_EQ(CWnd::FromHandle(hwnd), temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  // Grows by exactly one: the second lookup returned the same wrapper, and neither the permanent
  // lookup nor the null handle made another.
  EXPECT_EQ(st->windows().temporaryCount(), before + 1);
  // The wrapper works like any object for the window.
  temp->SetWindowText("via a wrapper");
  char text[32] = "";
  ::GetWindowTextA(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "via a wrapper");
  // Deletes every temporary wrapper, so temp must not be used from here on.
  CWnd::DeleteTempMap();
  EXPECT_EQ(st->windows().temporaryCount(), 0u);
  // The window is untouched by the wrapper's end.
  EXPECT_TRUE(::IsWindow(hwnd));
}

TEST_F(WndTest, WrappersGiveTheWindowsStateAndText) {
  CProbeWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  CString text;
  const CString longText(CString('x', 300));
  wnd.SetWindowText(longText);
  wnd.GetWindowText(text);
  EXPECT_EQ(text, longText);
  char small[8];
  // The 8-byte buffer takes 7 characters and the terminating zero; the return value leaves the
  // zero out.
  EXPECT_EQ(wnd.GetWindowText(small, sizeof small), 7);
  EXPECT_STREQ(small, "xxxxxxx");

  EXPECT_TRUE(wnd.GetStyle() & WS_POPUP);
  EXPECT_FALSE(wnd.IsIconic());
  EXPECT_TRUE(wnd.IsWindowEnabled());
  wnd.EnableWindow(FALSE);
  EXPECT_FALSE(wnd.IsWindowEnabled());
  wnd.EnableWindow();
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 50);
  EXPECT_EQ(client.Height(), 50);
  CRect window;
  wnd.GetWindowRect(window);
  EXPECT_EQ(window.TopLeft(), CPoint(100, 100));
  wnd.ScreenToClient(&window);
  EXPECT_EQ(window.TopLeft(), CPoint(0, 0));
  EXPECT_TRUE(wnd.SetWindowPos(NULL, 120, 130, 40, 30, SWP_NOZORDER));
  wnd.GetWindowRect(&window);
  // The right and bottom edges are position plus size: 120 + 40 = 160 and 130 + 30 = 160.
  EXPECT_EQ(window, CRect(120, 130, 160, 160));
  EXPECT_EQ(wnd.GetParent(), nullptr);

  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, hwnd, 77);
  CWnd* pChild = wnd.GetDlgItem(77);
  ASSERT_NE(pChild, nullptr);
  EXPECT_EQ(pChild->m_hWnd, child);
  EXPECT_EQ(pChild->GetDlgCtrlID(), 77);
  // The child is known only by a temporary wrapper, yet its parent comes back as the permanent
  // object.
  EXPECT_EQ(pChild->GetParent(), &wnd);
  EXPECT_EQ(wnd.GetDlgItem(78), nullptr);
}

TEST_F(WndTest, EveryCallOnAnObjectWithoutAWindowFailsQuietly) {
  CWnd none;
  CString text("stays");
  none.GetWindowText(text);
  // A failed read empties the string, so a caller cannot mistake old contents for a window's text.
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(none.SendMessage(WM_USER), 0);
  EXPECT_FALSE(none.PostMessage(WM_USER));
  EXPECT_FALSE(none.DestroyWindow());
  EXPECT_EQ(none.GetDlgItem(1), nullptr);
  EXPECT_EQ(none.GetDC(), nullptr);
  EXPECT_EQ(none.ReleaseDC(nullptr), 0);
  EXPECT_EQ(none.UnsubclassWindow(), nullptr);
  EXPECT_EQ(none.Detach(), nullptr);
  EXPECT_EQ(none.Default(), 0);
  // These calls return nothing to compare; the test is that they come back at all.
  none.Invalidate();
  none.UpdateWindow();
  none.CenterWindow();
}

}  // namespace

namespace {

// The framework's state belongs to one run of the system: objects let go of
// their handles when it ends, and the next run starts with nothing.
TEST(FrameworkStateLifetime, EndsWithTheSystemThatItBelongsTo) {
  // Both objects are declared outside the block so that they outlive the system and can be
  // inspected after it stops.
  CWnd attached;
  CGdiObject pen;
  {
    dlr::System::start(std::make_unique<dlr::host::HeadlessHost>());
    HWND hwnd = ::CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(attached.SubclassWindow(hwnd));
    ASSERT_TRUE(pen.Attach(::CreatePen(PS_SOLID, 1, 0)));
    // Leaves a temporary wrapper behind on purpose, so that the zero count in the next run proves
    // something.
    ASSERT_NE(CWnd::FromHandle(
                  ::CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)),
              nullptr);
    dlr::System::stop();
  }
  EXPECT_EQ(attached.m_hWnd, nullptr);
  EXPECT_EQ(pen.m_hObject, nullptr);
  dlr::System::start(std::make_unique<dlr::host::HeadlessHost>());
  ASSERT_NE(dlr::afx::state(), nullptr);
  EXPECT_EQ(dlr::afx::state()->windows().permanentCount(), 0u);
  EXPECT_EQ(dlr::afx::state()->windows().temporaryCount(), 0u);
  EXPECT_EQ(dlr::afx::state()->gdiObjects().permanentCount(), 0u);
  dlr::System::stop();
}

}  // namespace

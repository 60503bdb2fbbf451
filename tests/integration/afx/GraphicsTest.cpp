// CDC, CPaintDC and the graphics objects on the headless system: handles
// given back at the end, previous selections as objects, drawing.
#include <cstring>

#include "AfxTest.h"
#include "support/MessageRecorder.h"

namespace afxtest {
namespace {

using dlr::test::MessageRecorder;

// The counter and the flag outlive each paint, so a test can read them after the message loop has
// run the handler. No entry calls back into the test, and the handler returns early, with painted
// still FALSE, when the paint has no DC.
class CPaintingWnd : public CWnd {
 public:
  int paints = 0;
  BOOL painted = FALSE;

 protected:
  afx_msg void OnPaint() {
    ++paints;
    CBrush red(RGB(255, 0, 0));
    // Locals are destroyed in reverse order, so dc, declared after red, ends the paint before the
    // brush is deleted.
    CPaintDC dc(this);
    if (dc.GetSafeHdc() == NULL) return;
    CRect rc;
    GetClientRect(&rc);
    dc.FillRect(&rc, &red);
    // True when the object draws through the very handle that BeginPaint put in m_ps, not through
    // some other DC of the window.
    painted = dc.m_ps.hdc == dc.m_hDC;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

class GraphicsTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    // A popup without a border has a client area as large as the window, here 60 by 40, so the
    // pixel at (30, 20) that the paint test reads is its centre.
    hwnd = rec.create(WS_POPUP | WS_VISIBLE, 20, 20, 60, 40);
    ASSERT_NE(hwnd, nullptr);
    pump();
  }

  MessageRecorder rec;
  HWND hwnd = nullptr;
};

TEST_F(GraphicsTest, APaintDcPaintsTheUpdateAreaAndEndsThePaint) {
  CPaintingWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  // Both counts are taken after subclassing and before the invalidation, so a difference at the
  // end can come from the paint alone.
  const DWORD dcs = DlrGdiLiveDCCount();
  const DWORD objects = DlrGdiLiveObjectCount();
  wnd.Invalidate();
  pump();
  EXPECT_EQ(wnd.paints, 1);
  EXPECT_TRUE(wnd.painted);
  EXPECT_EQ(windowPixel(hwnd, 30, 20), RGB(255, 0, 0));
  RECT update{};
  // An empty update area means the paint validated the window. Were it still invalid, WM_PAINT
  // would keep coming and paints would go past 1.
  EXPECT_FALSE(::GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(DlrGdiLiveDCCount(), dcs);
  EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
}

TEST_F(GraphicsTest, AWindowDcIsGivenBackByTheObjectThatHoldsIt) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  const DWORD dcs = DlrGdiLiveDCCount();
  {
    CDC dc;
    // The object takes over a handle it did not obtain itself, and its destructor at the end of
    // the block must bring the count back from dcs + 1 to dcs.
    ASSERT_TRUE(dc.Attach(::GetDC(hwnd)));
    EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);
    EXPECT_EQ(DlrGdiLiveDCCount(), dcs + 1);
  }
  EXPECT_EQ(DlrGdiLiveDCCount(), dcs);
  {
    CClientDC client(wnd);
    EXPECT_NE(client.GetSafeHdc(), nullptr);
    CWindowDC whole(wnd);
    EXPECT_NE(whole.GetSafeHdc(), nullptr);
  }
  EXPECT_EQ(DlrGdiLiveDCCount(), dcs);
  // A temporary wrapper from GetDC leaves the releasing to ReleaseDC.
  CDC* temp = wnd->GetDC();
  ASSERT_NE(temp, nullptr);
  // The count is back to dcs after this call, before the wrapper is deleted. DeleteTempMap must
  // then leave it unchanged, so the DC is not given back twice.
  EXPECT_EQ(wnd->ReleaseDC(temp), 1);
  EXPECT_EQ(DlrGdiLiveDCCount(), dcs);
  CDC::DeleteTempMap();
  EXPECT_EQ(DlrGdiLiveDCCount(), dcs);
  // Detached, the handle is the caller's again.
  CDC held;
  ASSERT_TRUE(held.Attach(::GetDC(hwnd)));
  HDC hdc = held.Detach();
  EXPECT_EQ(held.GetSafeHdc(), nullptr);
  EXPECT_EQ(::ReleaseDC(hwnd, hdc), 1);
  EXPECT_FALSE(held.Attach(nullptr));
}

TEST_F(GraphicsTest, SelectingGivesThePreviousObjectBackAsAnObjectOfItsKind) {
  CClientDC dc(CWnd::FromHandle(hwnd));
  CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
  CBrush brush(RGB(0, 0, 255));
  ASSERT_NE(pen.m_hObject, nullptr);
  CPen* oldPen = dc.SelectObject(&pen);
  ASSERT_NE(oldPen, nullptr);
  EXPECT_EQ(oldPen->m_hObject, ::GetStockObject(BLACK_PEN));
  CBrush* oldBrush = dc.SelectObject(&brush);
  ASSERT_NE(oldBrush, nullptr);
  EXPECT_EQ(oldBrush->m_hObject, ::GetStockObject(WHITE_BRUSH));
  // The program's own objects come back as themselves.
  EXPECT_EQ(dc.SelectObject(oldPen), &pen);
  CGdiObject* previous = dc.SelectStockObject(NULL_BRUSH);
  EXPECT_EQ(previous, &brush);
  CGdiObject* nullBrush = dc.SelectStockObject(WHITE_BRUSH);
  ASSERT_NE(nullBrush, nullptr);
  // SelectStockObject returns the base type, so the cast shows that the temporary wrapper was made
  // as the class that fits the handle's kind.
  EXPECT_NE(dynamic_cast<CBrush*>(nullBrush), nullptr);
  // The cast picks the pen overload; a bare nullptr would not say which kind of object is meant.
  EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
  EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(::GetStockObject(WHITE_BRUSH))), nullptr);
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
}

// Stock objects never die, so their wrappers are kept: selecting one at
// every message makes nothing, yet every caller sees what a temporary
// wrapper gave.
TEST_F(GraphicsTest, StockObjectsComeBackAsOneLastingObjectOfTheirKind) {
  dlr::afx::FrameworkState* st = dlr::afx::state();
  ASSERT_NE(st, nullptr);
  HGDIOBJ whitePen = ::GetStockObject(WHITE_PEN);
  const DWORD objects = DlrGdiLiveObjectCount();
  const std::size_t temporaries = st->gdiObjects().temporaryCount();
  CGdiObject* white = nullptr;
  for (int message = 0; message < 3; ++message) {
    SCOPED_TRACE(message);
    CClientDC dc(CWnd::FromHandle(hwnd));
    dc.SelectStockObject(WHITE_PEN);
    CGdiObject* previous = dc.SelectStockObject(BLACK_PEN);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->m_hObject, whitePen);
    EXPECT_NE(dynamic_cast<CPen*>(previous), nullptr);
    if (white == nullptr) white = previous;
    // The same object within a message and after the idle time that ends it.
    EXPECT_EQ(previous, white);
    EXPECT_EQ(CGdiObject::FromHandle(whitePen), white);
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(whitePen)), white);
    EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(whitePen)), nullptr) << "a pen is no brush";
    EXPECT_EQ(st->gdiObjects().temporaryCount(), temporaries);
    pump();
    CGdiObject::DeleteTempMap();
  }

  // A program's own object holding a stock handle is the one found while it
  // holds it.
  CPen own;
  ASSERT_TRUE(own.CreateStockObject(WHITE_PEN));
  EXPECT_EQ(CGdiObject::FromHandle(whitePen), &own);
  own.Detach();
  EXPECT_EQ(CGdiObject::FromHandle(whitePen), white);

  // A kept wrapper the program let go of (DeleteObject detaches it) is kept
  // no more: it lives to the end of the message, the next ask gets another
  // that holds the handle.
  HGDIOBJ gray = ::GetStockObject(GRAY_BRUSH);
  CGdiObject* first = CGdiObject::FromHandle(gray);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->DeleteObject());
  EXPECT_EQ(first->m_hObject, nullptr);
  CGdiObject* second = CGdiObject::FromHandle(gray);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->m_hObject, gray);
  EXPECT_NE(dynamic_cast<CBrush*>(second), nullptr);
  EXPECT_EQ(::GetObjectType(gray), OBJ_BRUSH) << "the stock object lives on";
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(CGdiObject::FromHandle(gray), second);

  // Other handles still get temporaries.
  CPen made(PS_SOLID, 1, RGB(1, 2, 3));
  HGDIOBJ loose = made.Detach();
  CGdiObject* temp = CGdiObject::FromHandle(loose);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(st->gdiObjects().temporaryCount(), temporaries + 1);
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(st->gdiObjects().temporaryCount(), 0u);
  EXPECT_TRUE(::DeleteObject(loose));
  EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
}

TEST_F(GraphicsTest, GraphicsObjectsDeleteWhatTheyHold) {
  const DWORD objects = DlrGdiLiveObjectCount();
  {
    CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
    CBrush brush(RGB(4, 5, 6));
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfUnderline = TRUE;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    EXPECT_EQ(DlrGdiLiveObjectCount(), objects + 3);
    LOGFONT back{};
    EXPECT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(back.lfHeight, -13);
    EXPECT_EQ(back.lfUnderline, TRUE);
    EXPECT_STREQ(back.lfFaceName, "MS Sans Serif");
    LOGPEN lp{};
    EXPECT_GT(pen.GetLogPen(&lp), 0);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    // A handle belongs to one object.
    CGdiObject other;
    // If two objects could hold one handle, both destructors would try to delete it.
    EXPECT_FALSE(other.Attach(pen.m_hObject));
    // The refusal must not leave a new pen behind either: the count stays at three above the
    // start, one each for pen, brush and font.
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0));
    EXPECT_EQ(DlrGdiLiveObjectCount(), objects + 3);
  }
  EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
  CBrush brush;
  EXPECT_TRUE(brush.CreateSolidBrush(RGB(9, 9, 9)));
  EXPECT_TRUE(brush.DeleteObject());
  EXPECT_FALSE(brush.DeleteObject());
  EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
}

TEST_F(GraphicsTest, DrawingCallsReachTheWindow) {
  CClientDC dc(CWnd::FromHandle(hwnd));
  EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
  // Copy mode has to be back before the line is drawn: black XORed onto white leaves white, and
  // the pixel check at (2, 5) would fail.
  dc.SetROP2(R2_COPYPEN);
  dc.SelectStockObject(BLACK_PEN);
  EXPECT_EQ(dc.MoveTo(2, 5), CPoint(0, 0));
  // The line colours x from 2 to 11 at y 5.
  EXPECT_TRUE(dc.LineTo(12, 5));
  EXPECT_EQ(dc.GetPixel(2, 5), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(12, 5), RGB(255, 255, 255));  // the end point stays
  dc.SetPixel(CPoint(30, 30), RGB(0, 255, 0));
  EXPECT_EQ(dc.GetPixel(30, 30), RGB(0, 255, 0));
  EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
  dc.SetTextColor(RGB(0, 0, 128));
  EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 128));
  CSize extent = dc.GetTextExtent(CString("Dialora"));
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(extent.cy, 0);
  EXPECT_EQ(dc.GetTextExtent("", 0).cx, 0);
  EXPECT_TRUE(dc.TextOut(0, 0, CString("x")));
  CRect rc(0, 0, 60, 40);
  EXPECT_GT(dc.DrawText(CString("y"), &rc, DT_SINGLELINE), 0);
}

TEST_F(GraphicsTest, MenusAreWrappedAndANullMenuIsNone) {
  EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
  // Only a window with a system menu has one to wrap.
  EXPECT_EQ(CWnd::FromHandle(hwnd)->GetSystemMenu(FALSE), nullptr);
  ::SetWindowLongA(hwnd, GWL_STYLE, ::GetWindowLongA(hwnd, GWL_STYLE) | WS_CAPTION | WS_SYSMENU);
  CMenu* sys = CWnd::FromHandle(hwnd)->GetSystemMenu(FALSE);
  ASSERT_NE(sys, nullptr);
  // The menu's initial length is not assumed; the check below counts the two added items from
  // here.
  int before = sys->GetMenuItemCount();
  EXPECT_TRUE(sys->AppendMenu(MF_SEPARATOR));
  EXPECT_TRUE(sys->AppendMenu(MF_STRING, 0x0010, "&About Dialora..."));
  EXPECT_EQ(sys->GetMenuItemCount(), before + 2);
  CString text;
  sys->GetMenuString(0x0010, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&About Dialora...");
  EXPECT_EQ(CMenu::FromHandle(sys->m_hMenu), sys);
}

}  // namespace
}  // namespace afxtest

// The link label's look and behaviour: what attachment does to the static,
// fitting, colours, hover tracking, the hand cursor, the tooltip, and what
// the label owns.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "GdiState.h"
#include "HyperlinkLabelFixture.h"
#include "KernelState.h"
#include "dlr/kernel/Icons.h"

namespace dlr::test {
namespace {

// The tests attach a probe label to a static of the fixture's dialog and check what the window
// API, the presented pixels and the probe's view of the label's own state report; two of them work
// on a label that has no window. Attaching also pumps, so the dialog has been painted before the
// checks start. Measurements taken from the control beforehand serve as the baseline, because
// attachment may change its text, font, style and size. A label takes its control's window with it
// when it goes, so rectangles and texts have to be read while the label is in scope.
constexpr COLORREF kLink = RGB(0, 0, 255);
// Differs from kLink in all three channels, so counting the pixels of one colour tells the two
// looks apart. Tests that look at pixels set both colours themselves, since the default hover
// colour depends on the system highlight.
constexpr COLORREF kHover = RGB(51, 102, 153);

// The text of tool 1 of the label's tooltip.
std::string tipText(HWND toolTip, HWND label) {
  // Starts out empty, so a tooltip that writes nothing back yields an empty string instead of
  // garbage.
  char text[256] = "";
  TOOLINFOA ti{};
  // The common controls tell the versions of this structure apart by its size, so it has to be set
  // before the message is sent.
  ti.cbSize = sizeof ti;
  // A tool is found by its window and its id together; both have to match what the label
  // registered.
  ti.hwnd = label;
  ti.uId = 1;
  ti.lpszText = text;
  ::SendMessageA(toolTip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  return text;
}

// Looks the handle up in the kernel layer instead of using the cursor, so a destroyed handle can
// be asked about. A null handle counts as not alive and is not looked up.
bool cursorAlive(HCURSOR cursor) { return cursor != nullptr && kernel::currentKernel()->icon(cursor) != nullptr; }

TEST_F(LinkLabelTest, AttachmentMakesTheTemplateTextALinkInAnUnderlinedCopyOfItsFont) {
  HWND h = item(IDC_LINK_MAIN);
  const std::string text = textOf(h);
  const RECT before = rectInParent(h);
  // The template's static must start without the style; otherwise the check after attachment would
  // prove nothing.
  ASSERT_EQ(::GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY, 0);

  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  EXPECT_NE(::GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY, 0) << "the static sends click notices";
  EXPECT_STREQ(label.GetUrl(), text.c_str()) << "the target defaults to the text";
  EXPECT_EQ(textOf(h), text);

  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(h, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, label.ownFont());
  // The label has to underline a copy: the dialog's font is shared with the other controls.
  EXPECT_NE(font, dialogFont(dialog.m_hWnd));
  // Builds the expected font from the dialog's with the underline as the sole difference, so a
  // change in height, weight or face fails the comparison below.
  LOGFONTA expected = logFontOf(dialogFont(dialog.m_hWnd));
  expected.lfUnderline = TRUE;
  const LOGFONTA got = logFontOf(font);
  // Compares the whole structure, including the bytes of lfFaceName behind its terminating zero,
  // so logFontOf has to fill those the same way for both fonts.
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "face " << got.lfFaceName << ", height " << got.lfHeight;

  // Fitted to the text, top-left kept.
  const SIZE extent = extentOf(font, text);
  const RECT after = rectInParent(h);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, extent.cx);
  EXPECT_EQ(after.bottom - after.top, extent.cy);
  // Guards the fitting checks above: were the box as wide as the text already, they would pass
  // without any fitting.
  EXPECT_LT(extent.cx, before.right - before.left) << "the template's box is wider than its text";
}

// The two halves use different controls, because the first label's window is gone once its block
// ends.
TEST_F(LinkLabelTest, TextAndTargetStandInForEachOther) {
  // Empty text with a target set before attachment: the target is shown.
  {
    CProbeLabel label;
    label.SetUrl("https://example.invalid/new");
    ASSERT_TRUE(attach(label, IDC_LINK_EMPTY));
    EXPECT_EQ(textOf(item(IDC_LINK_EMPTY)), "https://example.invalid/new");
    EXPECT_STREQ(label.GetUrl(), "https://example.invalid/new");
    EXPECT_EQ(rectInParent(item(IDC_LINK_EMPTY)).right - rectInParent(item(IDC_LINK_EMPTY)).left,
              extentOf(label.ownFont(), "https://example.invalid/new").cx);
  }
  // A target set before attachment beats the text, which stays.
  {
    CProbeLabel label;
    label.SetUrl("https://example.invalid/other");
    ASSERT_TRUE(attach(label, IDC_LINK_RIGHT));
    EXPECT_EQ(textOf(item(IDC_LINK_RIGHT)), "Right link");
    EXPECT_STREQ(label.GetUrl(), "https://example.invalid/other");
  }
}

// No target is set and the template text is empty, so neither can stand in for the other. The
// extent of an empty text is zero wide, and the left edge stays where it was.
TEST_F(LinkLabelTest, BothEmptyLeavesAnEmptyLabelZeroPixelsWide) {
  HWND h = item(IDC_LINK_EMPTY);
  const RECT before = rectInParent(h);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_EMPTY));
  EXPECT_EQ(textOf(h), "");
  EXPECT_STREQ(label.GetUrl(), "");
  const RECT after = rectInParent(h);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, after.left);
  pump();  // an empty label paints without trouble
}

TEST_F(LinkLabelTest, SettingsMadeBeforeAttachmentAreUsedByIt) {
  HWND h = item(IDC_LINK_MAIN);
  const RECT before = rectInParent(h);
  CProbeLabel label;
  label.SetUnderline(FALSE);
  label.SetFitToText(FALSE);
  // Has to come before attachment, which would otherwise shrink the window to its text and lose
  // the template's rectangle.
  label.SetColors(RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9));
  label.SetVisited(TRUE);
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  // Even without an underline the label makes a font of its own; it does not fall back to using
  // the dialog's handle.
  EXPECT_EQ(logFontOf(label.ownFont()).lfUnderline, 0);
  EXPECT_STREQ(logFontOf(label.ownFont()).lfFaceName, logFontOf(dialogFont(dialog.m_hWnd)).lfFaceName);
  const RECT after = rectInParent(h);
  EXPECT_TRUE(::EqualRect(&after, &before)) << "not fitted";
  EXPECT_TRUE(label.GetVisited());
  EXPECT_EQ(label.GetVisitedColor(), RGB(4, 5, 6));

  // Fitting switched on later fits at once; off again leaves the size.
  label.SetFitToText(TRUE);
  const SIZE extent = extentOf(label.ownFont(), textOf(h));
  RECT fitted = rectInParent(h);
  EXPECT_EQ(fitted.right - fitted.left, extent.cx);
  EXPECT_EQ(fitted.bottom - fitted.top, extent.cy);
  ::SetWindowPos(h, nullptr, 0, 0, 300, 30, SWP_NOMOVE | SWP_NOZORDER);
  // The window was stretched to 300 by 30 just above, so a switch that fitted once more would show
  // as a change of width.
  label.SetFitToText(FALSE);
  fitted = rectInParent(h);
  EXPECT_EQ(fitted.right - fitted.left, 300);
  EXPECT_FALSE(label.GetFitToText());
}

TEST_F(LinkLabelTest, FittingKeepsTheEdgeItsAlignmentNames) {
  // A font whose text is 13 pixels high, for the worked heights.
  LOGFONTA lf{};
  // A negative height asks for the size of the characters without internal leading, which is why
  // 11 here goes with a text 13 pixels high.
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT font = ::CreateFontIndirectA(&lf);
  const char* text = "Middle link";
  ASSERT_EQ(extentOf(font, text).cy, 13);
  // The width depends on the font's glyphs, so the table states its horizontal edges in terms of
  // cx, while the vertical edges are plain numbers resting on the height of 13 asserted above.
  const int cx = extentOf(font, text).cx;
  // One fitting: the static's style, its rectangle before attachment and the rectangle expected
  // afterwards, both in the dialog's client coordinates.
  struct Case {
    const char* what;
    DWORD style;
    RECT box;
    RECT fitted;
  };
  // Centring moves both edges inwards by half the difference, rounded towards zero. For a box 20
  // high and a text 13 high that is 7 / 2 = 3, so 40..60 becomes 43..57. For a box 10 high it is
  // -3 / 2 = -1, so 40..50 grows to 39..51, one pixel less than the text needs.
  const Case cases[] = {
      {"left", SS_LEFT, {10, 10, 210, 30}, {10, 10, 10 + cx, 23}},
      {"right", SS_RIGHT, {10, 10, 210, 30}, {210 - cx, 10, 210, 23}},
      {"centred", SS_CENTER, {10, 10, 210, 30}, {10 + (200 - cx) / 2, 10, 210 - (200 - cx) / 2, 23}},
      {"centred image, 20 high", SS_LEFT | SS_CENTERIMAGE, {10, 40, 210, 60}, {10, 43, 10 + cx, 57}},
      {"centred image, 10 high", SS_LEFT | SS_CENTERIMAGE, {10, 40, 210, 50}, {10, 39, 10 + cx, 51}},
      {"right, centred image", SS_RIGHT | SS_CENTERIMAGE, {10, 40, 210, 60}, {210 - cx, 43, 210, 57}},
      {"centred both ways",
       SS_CENTER | SS_CENTERIMAGE,
       {20, 40, 220, 50},
       {20 + (200 - cx) / 2, 39, 220 - (200 - cx) / 2, 51}},
      {"too narrow, centred", SS_CENTER, {10, 10, 20, 30}, {10 + (10 - cx) / 2, 10, 20 - (10 - cx) / 2, 23}},
  };
  // With an odd difference the centred width misses cx by one. Were cx 57, 143 / 2 = 71 would give
  // 81..139, which is 58 wide. The box 10 wide would give -47 / 2 = -23, so -13..43, which is 56
  // wide.
  ASSERT_EQ((200 - cx) % 2, 1) << "an odd difference shows the rounding";
  std::vector<int> heights;
  for (const Case& c : cases) {
    // The id 2000 is used again in each round. That works because the label of the round before
    // took its window with it, which the last check of the loop confirms.
    HWND h = createStatic(2000, c.style, c.box, text, font);
    ASSERT_NE(h, nullptr);
    {
      CProbeLabel label;
      ASSERT_TRUE(attach(label, 2000));
      const RECT r = rectInParent(h);
      EXPECT_EQ(r.left, c.fitted.left) << c.what;
      EXPECT_EQ(r.top, c.fitted.top) << c.what;
      EXPECT_EQ(r.right, c.fitted.right) << c.what;
      EXPECT_EQ(r.bottom, c.fitted.bottom) << c.what;
      // Kept in the order of the table, so indexes 3 and 4 below are the two left-aligned rows
      // with a centred image. Inserting a case before them shifts these indexes.
      heights.push_back(r.bottom - r.top);
    }
    EXPECT_FALSE(::IsWindow(h)) << "the label's window goes with it";
  }
  // The worked values themselves, as the labels came out: 20 high gives
  // 14, 10 high gives 12, for a text 13 high.
  ASSERT_EQ(heights.size(), std::size(cases));
  EXPECT_EQ(heights[3], 14);
  EXPECT_EQ(heights[4], 12);
  ::DeleteObject(font);
}

TEST_F(LinkLabelTest, AControlWithoutAFontGetsTheSystemFontUnderlined) {
  HWND h = createStatic(2001, SS_LEFT, RECT{10, 10, 200, 40}, "No font", nullptr);
  // A static answers 0 when no font was set, which means that it draws in the system font. The
  // label has to handle this answer instead of copying a null font.
  ASSERT_EQ(::SendMessageA(h, WM_GETFONT, 0, 0), 0);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, 2001));
  ASSERT_NE(label.ownFont(), nullptr);
  LOGFONTA expected = logFontOf(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)));
  expected.lfUnderline = TRUE;
  const LOGFONTA got = logFontOf(label.ownFont());
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got.lfFaceName;
  // The static is left-aligned and starts at 10, and fitting keeps that edge, so the right edge
  // minus 10 is the fitted width.
  EXPECT_EQ(rectInParent(h).right - 10, extentOf(label.ownFont(), "No font").cx);

  // A rebuild asks the control again: now its own font, underline off.
  label.SetUnderline(FALSE);
  EXPECT_EQ(logFontOf(label.ownFont()).lfUnderline, 0);
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(h, WM_GETFONT, 0, 0)), label.ownFont());
}

TEST_F(LinkLabelTest, UnderlineCanBeSwitchedOffAndOnWithoutLeakingFonts) {
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  // Counted after attachment, so the label's first font is included. A rebuild that creates one
  // font and deletes one leaves the number as it is.
  const std::size_t live = gdi::currentGdi()->liveObjectCount();
  const RECT fitted = rectInParent(item(IDC_LINK_MAIN));
  // The underline is on by default, so starting with FALSE makes each of the three passes a real
  // change.
  for (BOOL on : {FALSE, TRUE, FALSE}) {
    label.SetUnderline(on);
    EXPECT_EQ(label.GetUnderline(), on);
    EXPECT_EQ(logFontOf(label.ownFont()).lfUnderline, on ? 1 : 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(item(IDC_LINK_MAIN), WM_GETFONT, 0, 0)), label.ownFont());
    // Compared with the dialog's font rather than with the previous copy, so an error that builds
    // up from rebuild to rebuild cannot hide.
    EXPECT_EQ(logFontOf(label.ownFont()).lfHeight, logFontOf(dialogFont(dialog.m_hWnd)).lfHeight);
  }
  EXPECT_EQ(gdi::currentGdi()->liveObjectCount(), live) << "each rebuild deletes the font before";
  const RECT after = rectInParent(item(IDC_LINK_MAIN));
  EXPECT_TRUE(::EqualRect(&after, &fitted)) << "a rebuild does not re-fit";
}

TEST_F(LinkLabelTest, SetUrlAfterAttachmentChangesTargetAndTipButNotTheText) {
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  const std::string text = textOf(h);
  ASSERT_NE(label.toolTipWindow(), nullptr);
  EXPECT_EQ(tipText(label.toolTipWindow(), h), text) << "the tip shows the target, first the text";

  // The text changes behind the label's back; setting the target fits the
  // window again to the text as it is now.
  ::SetWindowTextA(h, "Short");
  label.SetUrl("https://example.invalid/updates");
  EXPECT_STREQ(label.GetUrl(), "https://example.invalid/updates");
  EXPECT_EQ(textOf(h), "Short");
  EXPECT_EQ(tipText(label.toolTipWindow(), h), "https://example.invalid/updates");
  const RECT r = rectInParent(h);
  // The new target is longer than "Short", so a fit to the target instead of the text would give
  // another width.
  EXPECT_EQ(r.right - r.left, extentOf(label.ownFont(), "Short").cx);
}

TEST_F(LinkLabelTest, MessagesThroughTheLabelReachItsTooltip) {
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  ASSERT_NE(label.toolTipWindow(), nullptr);
  // The tooltip shows its tip once a relayed move rests over the tool.
  HWND h = item(IDC_LINK_MAIN);
  const POINT p = onScreen(h, 3, 3);
  // Built by hand, since no message loop delivers it: lParam holds the client point and the last
  // member holds the same point in screen coordinates.
  MSG msg{h, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, p};
  EXPECT_FALSE(label.PreTranslateMessage(&msg)) << "the label does not eat the message";
  // A tip appears after a delay, so the clock has to run on before the window can be visible.
  runFor(1500);
  EXPECT_TRUE(::IsWindowVisible(label.toolTipWindow()));
}

TEST_F(LinkLabelTest, HoverColourIsTheHighlightOfItsMoment) {
  // Read before the label is constructed, because its default hover colour is the highlight at
  // that moment.
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  CProbeLabel label;
  EXPECT_EQ(label.GetLinkColor(), RGB(0, 0, 238));
  EXPECT_EQ(label.GetVisitedColor(), RGB(85, 26, 139));
  EXPECT_EQ(label.GetHoverColor(), highlight);
  EXPECT_FALSE(label.GetVisited());
  EXPECT_TRUE(label.GetUnderline());
  EXPECT_TRUE(label.GetFitToText());
  EXPECT_EQ(label.GetLinkCursor(), nullptr);

  const INT element = COLOR_HIGHLIGHT;
  const COLORREF first = RGB(10, 20, 30);
  ASSERT_TRUE(::SetSysColors(1, &element, &first));
  // A hover colour of -1 stands for the current highlight. It is resolved in this call and stored
  // as a plain colour, so the second system change below has no effect on it.
  label.SetColors(kLink, kLink, static_cast<COLORREF>(-1));
  EXPECT_EQ(label.GetHoverColor(), first);
  EXPECT_EQ(label.GetLinkColor(), kLink);
  EXPECT_EQ(label.GetVisitedColor(), kLink);
  const COLORREF later = RGB(40, 50, 60);
  ASSERT_TRUE(::SetSysColors(1, &element, &later));
  EXPECT_EQ(label.GetHoverColor(), first) << "a later change is not followed";
  label.SetColors(kLink, kLink, kHover);
  EXPECT_EQ(label.GetHoverColor(), kHover);
}

TEST_F(LinkLabelTest, ColourRequestsChooseHoverOverVisitedOverLink) {
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  label.SetColors(RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));
  // One combination of the two states and the text colour it must give. The last two rows share a
  // colour because hovering wins whether or not the link was visited.
  struct Case {
    BOOL over;
    BOOL visited;
    COLORREF text;
  };
  const Case cases[] = {
      {FALSE, FALSE, RGB(1, 1, 1)},
      {FALSE, TRUE, RGB(2, 2, 2)},
      {TRUE, FALSE, RGB(3, 3, 3)},
      {TRUE, TRUE, RGB(3, 3, 3)},
  };
  HDC dc = ::GetDC(h);
  for (const Case& c : cases) {
    // Hovering lasts only while the label holds the capture.
    if (c.over) ::SetCapture(h);
    // Writes the flag directly instead of sending a mouse move, so each row sets its state without
    // depending on hover tracking.
    label.setOver(c.over);
    label.SetVisited(c.visited);
    ::SetTextColor(dc, RGB(200, 200, 200));
    ::SetBkMode(dc, OPAQUE);
    // The request goes to the parent, which reflects it to the label.
    const LRESULT brush =
        ::SendMessageA(dialog.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h));
    // The null brush paints nothing, which leaves the dialog's background visible behind the text.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(NULL_BRUSH));
    // The device context was set to a light grey and to OPAQUE just before the request, so these
    // values can only come from the label's answer, not from the row before.
    EXPECT_EQ(::GetTextColor(dc), c.text) << "over " << c.over << ", visited " << c.visited;
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
  }
  ::ReleaseDC(h, dc);
  label.setOver(FALSE);
  ::ReleaseCapture();
}

TEST_F(LinkLabelTest, HoverRedrawsAtOnceOnlyWhenItChanges) {
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  // Works off any paint still waiting, so that it is not counted as one caused by the first move.
  pump();
  RECT c{};
  ::GetClientRect(h, &c);
  // Sent rather than posted: the handler has finished when this returns, so a paint counted
  // afterwards happened inside the move. Negative coordinates are packed into 16 bits, -1 as
  // 0xFFFF, and have to be read back as signed.
  auto move = [&](int x, int y) { ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); };
  // Asks whether an update region is waiting without erasing the background or validating
  // anything, so the question does not alter what is being tested.
  auto pending = [&] { return ::GetUpdateRect(h, nullptr, FALSE) != FALSE; };

  int paints = label.paints;
  move(2, 2);
  EXPECT_TRUE(label.over());
  EXPECT_EQ(::GetCapture(), h);
  EXPECT_EQ(label.paints, paints + 1) << "painted inside the move, not queued";
  EXPECT_FALSE(pending());

  // The client rectangle excludes its right and bottom edges, so this is the last pixel inside,
  // and the next move goes to the first.
  move(c.right - 1, c.bottom - 1);
  move(0, 0);
  EXPECT_TRUE(label.over());
  EXPECT_EQ(label.paints, paints + 1) << "moves inside redraw nothing";
  EXPECT_FALSE(pending());

  // The right and the bottom edge are outside.
  const POINT edges[] = {{c.right, 2}, {2, c.bottom}, {-1, 2}, {2, -1}};
  for (const POINT& e : edges) {
    move(e.x, e.y);
    EXPECT_FALSE(label.over()) << e.x << ", " << e.y;
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(label.paints, paints + 2);
    EXPECT_FALSE(pending());
    move(2, 2);  // back in
    EXPECT_TRUE(label.over());
    // Restores the meaning of paints as the count before the pointer came in. Starting at 5,
    // entering gives 6, leaving 7 and entering again 8; the baseline becomes 7, and the next leave
    // must give 9.
    paints = label.paints - 1;
  }
}

TEST_F(LinkLabelTest, ThePointerHoversAndLeavesThroughTheCapture) {
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  label.SetColors(kLink, kLink, kHover);
  // Parks the pointer on the dialog first, so the label starts out in its link colour wherever the
  // pointer was before.
  moveTo(dialog.m_hWnd, 2, 2);
  pump();
  EXPECT_GT(countColour(h, kLink), 0);
  EXPECT_EQ(countColour(h, kHover), 0);

  moveTo(h, 4, 4);
  EXPECT_TRUE(label.over());
  EXPECT_EQ(::GetCapture(), h);
  // The capture has to reach the host as well, or moves beyond the window would not be delivered.
  EXPECT_TRUE(host().captured());
  EXPECT_EQ(countColour(h, kLink), 0);
  EXPECT_GT(countColour(h, kHover), 0);

  // Well outside: the capture still brings the move, which ends the hover.
  RECT c{};
  ::GetClientRect(h, &c);
  // This point lies outside the label, so without the capture the move would go to another window
  // and the hover would never end.
  moveTo(h, c.right + 20, c.bottom + 20);
  EXPECT_FALSE(label.over());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_GT(countColour(h, kLink), 0);
  EXPECT_EQ(countColour(h, kHover), 0);
}

TEST_F(LinkLabelTest, TextIsUnderlinedInLinkColourAndHoverInAndOutLeavesOnePaint) {
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  label.SetColors(kLink, kLink, kHover);
  moveTo(dialog.m_hWnd, 2, 2);
  const std::vector<COLORREF> linkLook = clientPixels(h);
  const int width = rectInParent(h).right - rectInParent(h).left;
  EXPECT_GT(countColour(h, kLink), 100);
  // A row of glyphs is broken by the gaps between letters, so a run this long has to be the
  // underline. A tenth of the width is allowed for the ends: 60 pixels would need a run of 54.
  EXPECT_GE(longestRun(h, kLink), width * 9 / 10) << "a solid underline under the whole text";
  ASSERT_TRUE(saveDialog("hyperlink_link.png"));

  moveTo(h, 4, 4);
  const std::vector<COLORREF> hoverLook = clientPixels(h);
  EXPECT_GE(longestRun(h, kHover), width * 9 / 10);
  EXPECT_EQ(countColour(h, kLink), 0);
  ASSERT_TRUE(saveDialog("hyperlink_hover.png"));

  // Drawn over a see-through brush: each redraw paints the dialog behind
  // first, so the edges of the text do not thicken.
  for (int i = 0; i < 10; ++i) {
    moveTo(dialog.m_hWnd, 2, 2);
    EXPECT_FALSE(label.over());
    moveTo(h, 4, 4);
    EXPECT_TRUE(label.over());
  }
  // The loop ends with the pointer over the label, so the hover picture is compared first and the
  // link picture after moving out once more.
  EXPECT_EQ(clientPixels(h), hoverLook);
  moveTo(dialog.m_hWnd, 2, 2);
  EXPECT_EQ(clientPixels(h), linkLook);
  // Around the label the dialog's face shows.
  const RECT r = rectInParent(h);
  // The rectangle excludes its right edge, so this pixel is one column clear of the label.
  EXPECT_EQ(windowPixel(dialog.m_hWnd, r.right + 1, r.top), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(LinkLabelTest, TheHandCursorComesFromTheHelpViewer) {
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  HCURSOR cursor = label.GetLinkCursor();
  ASSERT_NE(cursor, nullptr);

  char dir[MAX_PATH] = "";
  ASSERT_GT(::GetWindowsDirectoryA(dir, MAX_PATH), 0u);
  HMODULE viewer = ::LoadLibraryA((std::string(dir) + "\\winhlp32.exe").c_str());
  ASSERT_NE(viewer, nullptr);
  // Loaded from the module directly, as the reference that the label's copy is compared with.
  HCURSOR original = ::LoadCursorA(viewer, MAKEINTRESOURCEA(106));
  ASSERT_NE(original, nullptr);
  EXPECT_NE(original, cursor) << "the label keeps a copy of its own";
  const host::Image* mine = kernel::iconImage(cursor);
  const host::Image* theirs = kernel::iconImage(original);
  ASSERT_TRUE(mine != nullptr && theirs != nullptr);
  EXPECT_EQ(mine->argb, theirs->argb);
  // A copy with the right picture but another hot spot would point at a different pixel.
  EXPECT_EQ(mine->hotX, theirs->hotX);
  ::FreeLibrary(viewer);
  EXPECT_TRUE(cursorAlive(cursor)) << "the copy outlives the module";

  // Over the label the cursor is the hand.
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  // TRUE says that the message was handled, which stops further processing from setting another
  // cursor. The arrow set just before makes the change visible.
  EXPECT_EQ(::SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_EQ(::GetCursor(), cursor);
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  // The same check through the host's pointer instead of a message made by hand, again starting
  // from the arrow.
  moveTo(h, 5, 5);
  EXPECT_EQ(::GetCursor(), cursor);
}

// Points the layer's Windows directory at an empty folder for one test.
class EmptyWindowsDirectory {
 public:
  EmptyWindowsDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dialora-windir-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, hence the writable string, and returns null
    // on failure, which must not be assigned to a std::string.
    if (char* made = ::mkdtemp(pattern.data())) dir_ = made;
    ::setenv("DIALORA_WINDIR", dir_.c_str(), 1);
  }
  // Unsets the variable before removing the folder, so it does not name a folder that is already
  // gone.
  ~EmptyWindowsDirectory() {
    ::unsetenv("DIALORA_WINDIR");
    // Selects the overload that reports errors instead of throwing, since an exception must not
    // leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would unset the variable and remove the folder while the first object still relies on
  // them.
  EmptyWindowsDirectory(const EmptyWindowsDirectory&) = delete;
  EmptyWindowsDirectory& operator=(const EmptyWindowsDirectory&) = delete;

 private:
  std::string dir_;
};

TEST_F(LinkLabelTest, WithoutTheHelpViewerTheLabelSetsNoCursor) {
  // Declared before the label, so the empty folder is in place when attachment looks for the
  // viewer and stays there until the label is gone.
  EmptyWindowsDirectory empty;
  HWND h = item(IDC_LINK_MAIN);
  CProbeLabel label;
  ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
  EXPECT_EQ(label.GetLinkCursor(), nullptr);
  // Asking for the default again repeats the search, which must fail quietly in the same way.
  label.SetLinkCursor(nullptr);
  EXPECT_EQ(label.GetLinkCursor(), nullptr);
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  EXPECT_EQ(::SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), FALSE);
  EXPECT_EQ(::GetCursor(), arrow) << "no cursor set, no default handling";
}

TEST_F(LinkLabelTest, TheLabelOwnsTheCursorItHoldsLast) {
  // Made on the heap so that the test can choose when the label dies and look at the handles
  // afterwards.
  auto* label = new CProbeLabel;
  ASSERT_TRUE(attach(*label, IDC_LINK_MAIN));
  HCURSOR first = label->GetLinkCursor();
  ASSERT_NE(first, nullptr);

  // NULL loads the default again; the one before is dropped, not destroyed.
  label->SetLinkCursor(nullptr);
  HCURSOR second = label->GetLinkCursor();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(cursorAlive(first));

  // A handle replaces the one held without destroying it; the label
  // destroys the handle it was given.
  HCURSOR given = ::CopyIcon(first);
  // A copy is an unshared handle, so the label can destroy it without affecting the cursor it was
  // copied from.
  ASSERT_NE(given, nullptr);
  label->SetLinkCursor(given);
  EXPECT_EQ(label->GetLinkCursor(), given);
  EXPECT_TRUE(cursorAlive(second));
  delete label;
  EXPECT_FALSE(cursorAlive(given));
  // Handles that the label has let go of are no longer its concern, so the test destroys both of
  // them itself below.
  EXPECT_TRUE(cursorAlive(first));
  EXPECT_TRUE(cursorAlive(second));
  ::DestroyCursor(first);
  ::DestroyCursor(second);
}

TEST_F(LinkLabelTest, ALabelLeavesNoGraphicsObjectsOrCursorsBehind) {
  const std::size_t liveObjects = gdi::currentGdi()->liveObjectCount();
  // Declared outside the block so that the handle can still be looked up after the label has gone.
  HCURSOR cursor = nullptr;
  {
    CProbeLabel label;
    ASSERT_TRUE(attach(label, IDC_LINK_MAIN));
    label.SetColors(kLink, kLink, kHover);
    // Hovering in and out makes the label paint in both looks, so objects made while painting are
    // part of the count as well.
    moveTo(item(IDC_LINK_MAIN), 3, 3);
    moveTo(dialog.m_hWnd, 2, 2);
    cursor = label.GetLinkCursor();
    ASSERT_TRUE(cursorAlive(cursor));
    EXPECT_GT(gdi::currentGdi()->liveObjectCount(), liveObjects) << "the label's own font";
  }
  EXPECT_FALSE(cursorAlive(cursor));
  EXPECT_FALSE(::IsWindow(item(IDC_LINK_MAIN)));
  // Lets the dialog repaint the area that the label covered before the objects are counted.
  pump();
  EXPECT_EQ(gdi::currentGdi()->liveObjectCount(), liveObjects);
}

TEST_F(LinkLabelTest, SettersWithoutAWindowOnlyStore) {
  CProbeLabel label;
  label.SetUrl("https://example.invalid/");
  label.SetColors(RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9));
  label.SetVisited(TRUE);
  label.SetUnderline(FALSE);
  label.SetFitToText(FALSE);
  // Without a window there is nothing to measure or resize, so a direct call has to return without
  // doing anything.
  label.FitToText();
  EXPECT_STREQ(label.GetUrl(), "https://example.invalid/");
  EXPECT_EQ(label.GetLinkColor(), RGB(1, 2, 3));
  EXPECT_EQ(label.GetHoverColor(), RGB(7, 8, 9));
  EXPECT_TRUE(label.GetVisited());
  EXPECT_FALSE(label.GetUnderline());
  EXPECT_FALSE(label.GetFitToText());
  // The font and the tooltip are made by attachment, so none of the setters above may have created
  // them early.
  EXPECT_EQ(label.ownFont(), nullptr);
  EXPECT_EQ(label.toolTipWindow(), nullptr);
  // SetLinkCursor does not need a window: NULL loads the default at once.
  label.SetLinkCursor(nullptr);
  EXPECT_NE(label.GetLinkCursor(), nullptr);
}

}  // namespace
}  // namespace dlr::test

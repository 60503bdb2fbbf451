// The main dialog's link label: its text, target and colours as the dialog
// sets them up, its fitted window, and what hovering shows.
#include <string>

#include <win32/gdi.h>
#include "DialoraFixture.h"
#include "Settings.h"
#include "hyperlink/HyperlinkLabel.h"

namespace dialora_test {
namespace {

constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
constexpr COLORREF kHover = RGB(51, 102, 153);
// Compared with the window's text and also measured in textExtent, where sizeof minus 1 leaves out
// the terminating zero.
const char kLinkText[] = "Check for new version or other free source codes.";

class MainDialogLink : public DialoraTest {
 protected:
  // FromHandlePermanent finds only an object already attached to the window and makes no temporary
  // wrapper, so the result is null unless the control was subclassed as a CHyperlinkLabel.
  CHyperlinkLabel* link() const {
    return dynamic_cast<CHyperlinkLabel*>(CWnd::FromHandlePermanent(item(IDC_LINK_UPDATES)));
  }
  // How many pixels of the label's client area show exactly `colour`.
  int pixelsOf(COLORREF colour) const {
    const RECT r = clientRect(item(IDC_LINK_UPDATES));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += pixel(onScreen(item(IDC_LINK_UPDATES), x, y)) == colour;
    }
    return n;
  }
  // The text's extent in the label's own font.
  SIZE textExtent() const {
    HWND w = item(IDC_LINK_UPDATES);
    HDC dc = ::GetDC(w);
    // A fresh DC holds the system font; without the label's own font the extent would not be the
    // one its window is fitted to.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(w, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, kLinkText, static_cast<int>(sizeof kLinkText - 1), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(w, dc);
    return size;
  }
};

TEST_F(MainDialogLink, IsSetUpWithItsTextTargetAndColours) {
  step([&] {
    CHyperlinkLabel* l = link();
    ASSERT_NE(l, nullptr) << "control 1007 is the dialog's link label";
    EXPECT_EQ(textOf(item(IDC_LINK_UPDATES)), kLinkText);
    EXPECT_EQ(std::string(l->GetUrl()), dialora::settings::kUpdatesPageUrl);
    EXPECT_EQ(l->GetLinkColor(), kLinkBlue);
    EXPECT_EQ(l->GetVisitedColor(), kLinkBlue);
    EXPECT_EQ(l->GetHoverColor(), kHover);
    EXPECT_FALSE(l->GetVisited());
    // A static control without SS_NOTIFY is transparent to hit testing and would get no mouse
    // messages, so no hovering either.
    EXPECT_TRUE(::GetWindowLongA(item(IDC_LINK_UPDATES), GWL_STYLE) & SS_NOTIFY);
    // Its font is the dialog's, underlined.
    LOGFONTA font{};
    ASSERT_NE(::GetObjectA(reinterpret_cast<HGDIOBJ>(::SendMessageA(item(IDC_LINK_UPDATES), WM_GETFONT, 0, 0)),
                           sizeof font, &font),
              0);
    LOGFONTA dialogFont{};
    ::GetObjectA(reinterpret_cast<HGDIOBJ>(::SendMessageA(dialog(), WM_GETFONT, 0, 0)), sizeof dialogFont, &dialogFont);
    EXPECT_TRUE(font.lfUnderline);
    EXPECT_EQ(font.lfHeight, dialogFont.lfHeight);
    EXPECT_STREQ(font.lfFaceName, dialogFont.lfFaceName);
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  // The steps run inside this call. The IDCANCEL posted by the last one ends the dialog and comes
  // back as its result; posting lets that step finish first.
  EXPECT_EQ(runDialog(), IDCANCEL);
}

TEST_F(MainDialogLink, IsFittedToItsTextWithItsTopLeftKept) {
  step([&] {
    // Dialog units: 257 wide and 13 high at (7, 268). MapDialogRect turns them into client pixels
    // by the dialog's font.
    RECT t{7, 268, 7 + 257, 268 + 13};
    ::MapDialogRect(dialog(), &t);
    const RECT w = windowRect(item(IDC_LINK_UPDATES));
    // The window's rectangle is in screen coordinates and the mapped one in client coordinates, so
    // the corner is converted before the comparison.
    POINT topLeft{w.left, w.top};
    ::ScreenToClient(dialog(), &topLeft);
    EXPECT_EQ(topLeft.x, t.left);
    EXPECT_EQ(topLeft.y, t.top);
    const SIZE text = textExtent();
    EXPECT_EQ(w.right - w.left, text.cx);
    EXPECT_EQ(w.bottom - w.top, text.cy);
    EXPECT_LT(text.cx, t.right - t.left) << "the text is narrower than the template's field";
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

// Blue text until the pointer comes over it, the hover colour while it is
// there, blue again once it leaves; the tooltip shows the target.
TEST_F(MainDialogLink, HoverChangesItsColourAndShowsTheTargetInATip) {
  int blueAtStart = 0;
  step([&] {
    blueAtStart = pixelsOf(kLinkBlue);
    // The floor keeps the later equalities from holding trivially: a label that painted nothing
    // would pass them with 0 == 0.
    EXPECT_GT(blueAtStart, 50);
    EXPECT_EQ(pixelsOf(kHover), 0);
    const POINT p = middleOf(item(IDC_LINK_UPDATES));
    host().moveTo(p.x, p.y);
  });
  step([&] {
    EXPECT_EQ(pixelsOf(kLinkBlue), 0);
    EXPECT_EQ(pixelsOf(kHover), blueAtStart) << "the same glyphs in the other colour";
    // With the capture the label still gets mouse messages once the pointer is outside it, which
    // lets it notice the pointer leaving.
    EXPECT_EQ(::GetCapture(), item(IDC_LINK_UPDATES));
    EXPECT_TRUE(host().cursorIsImage()) << "the hand cursor of the help viewer";
    const POINT p = middleOf(item(IDC_LINK_UPDATES));
    // A tooltip waits before it shows, so after a small move within the label the host's clock is
    // moved on.
    host().moveTo(p.x + 3, p.y);
    host().advance(700);
  });
  step([&] {
    // The tip window is up and holds the target.
    HWND tip = nullptr;
    // The tip is a top-level window, not a child of the dialog, so the search walks the dialog's
    // siblings in z-order.
    for (HWND w = ::GetWindow(dialog(), GW_HWNDFIRST); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
      char cls[64] = "";
      ::GetClassNameA(w, cls, sizeof cls);
      if (std::string(cls) == "tooltips_class32" && ::IsWindowVisible(w)) tip = w;
    }
    ASSERT_NE(tip, nullptr) << "a visible tooltip";
    TOOLINFOA ti{};
    char text[256] = "";
    // The window and the id pick the tool, and lpszText is the buffer to fill. It starts empty, so
    // an unknown tool fails the comparison below.
    ti.cbSize = sizeof ti;
    ti.hwnd = item(IDC_LINK_UPDATES);
    ti.uId = 1;
    ti.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(std::string(text), dialora::settings::kUpdatesPageUrl);
    saveScreen("main_link_hover");
    const RECT w = windowRect(item(IDC_LINK_UPDATES));
    host().moveTo(w.right + 20, w.bottom + 20);
  });
  step([&] {
    EXPECT_EQ(pixelsOf(kLinkBlue), blueAtStart);
    EXPECT_EQ(pixelsOf(kHover), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

// Focused, the label shows a dotted frame round its text (the whole label,
// which is fitted to it), hovering or not; it goes with the focus.
TEST_F(MainDialogLink, TheFocusShowsAsADottedFrameRoundTheText) {
  Screen unfocused;
  Screen focused;
  // Keeps only the changes inside the label's window, because moving the focus also alters how
  // other controls look.
  auto labelPixels = [&](const Screen& a, const Screen& b) {
    const RECT w = windowRect(item(IDC_LINK_UPDATES));
    PointSet out;
    for (const Pixel& p : changed(a, b)) {
      if (p.x >= w.left && p.x < w.right && p.y >= w.top && p.y < w.bottom) out.insert(p);
    }
    return out;
  };
  step([&] {
    unfocused = screen();
    ::SetFocus(item(IDC_LINK_UPDATES));
  });
  step([&] {
    focused = screen();
    const RECT c = clientRect(item(IDC_LINK_UPDATES));
    // The count after the loop is about half the frame: a 100 by 13 label has 222 border pixels,
    // half is 111, and the bound is 109.
    const PointSet cue = labelPixels(unfocused, focused);
    for (const Pixel& p : cue) {
      POINT local{p.x, p.y};
      ::ScreenToClient(item(IDC_LINK_UPDATES), &local);
      const bool across = local.y == 0 || local.y == c.bottom - 1;
      EXPECT_TRUE(across || local.x == 0 || local.x == c.right - 1) << "inside at " << local.x << ", " << local.y;
      // Pixel takes y first, then x. On the top and bottom rows the right-hand neighbour must be
      // unchanged, on the sides the one below: local (6, 0) checks (7, 0), local (0, 4) checks (0,
      // 5).
      const Pixel next = across ? Pixel{p.y, p.x + 1} : Pixel{p.y + 1, p.x};
      EXPECT_FALSE(cue.count(next)) << "not dotted at " << local.x << ", " << local.y;
    }
    // Every other pixel of the whole frame.
    EXPECT_GE(static_cast<int>(cue.size()), c.right + c.bottom - 4);
    const RECT w = windowRect(item(IDC_LINK_UPDATES));
    EXPECT_TRUE(host().savePng("link_focused.png",
                               dlr::host::Rect{w.left - 6, w.top - 6, w.right - w.left + 12, w.bottom - w.top + 12}));
    const POINT p = middleOf(item(IDC_LINK_UPDATES));
    host().moveTo(p.x, p.y);
  });
  step([&] {
    // Proves that the label was repainted in the hover colour, so the dots compared next outlived
    // a repaint.
    EXPECT_GT(pixelsOf(kHover), 50);
    // The top row is blank in both colours: the cue's dots are still there.
    const RECT w = windowRect(item(IDC_LINK_UPDATES));
    for (int x = w.left; x < w.right; ++x) EXPECT_EQ(pixel(x, w.top), focused.at(x, w.top)) << "at " << x - w.left;
    const RECT r = windowRect(item(IDC_LINK_UPDATES));
    // The pointer leaves as well as the focus; hover-coloured text would otherwise count as a
    // change from the unfocused screen.
    host().moveTo(r.left + 10, r.top - 30);
    ::SetFocus(item(IDOK));
  });
  step([&] {
    EXPECT_TRUE(labelPixels(unfocused, screen()).empty()) << "the cue went with the focus";
    ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

}  // namespace
}  // namespace dialora_test

// The main dialog on screens of other densities: laid out at the screen's
// factor from its 96-dpi layout, with the system's metrics scaled and the
// text drawn by a font of the screen's size.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "DialoraFixture.h"

namespace dialora_test {
namespace {

struct Layout {
  SIZE window{};
  SIZE client{};
  std::map<int, RECT> items;  // in the dialog's client coordinates
  int fontHeight = 0;         // tmHeight of the dialog's font
};

constexpr int kItems[] = {IDC_BOX_STATIC,  IDC_BOX_EDIT, IDC_BOX_COMBO, IDC_STATIC_VALUE, IDC_EDIT_VALUE,
                          IDC_COMBO_VALUE, IDOK,         IDCANCEL,      IDC_LINK_UPDATES};

class MainDialogScale : public DialoraTest {
 protected:
  // Starts the system on a screen of `dpi` (large enough for the dialog at
  // 192 dpi) and measures the main dialog as it comes up.
  Layout measureAt(int dpi) {
    restartOn(2560, 2048, dpi);
    theApp.m_pMainWnd = NULL;
    Layout out;
    step([&] {
      const RECT w = windowRect(dialog());
      const RECT c = clientRect(dialog());
      out.window = SIZE{w.right - w.left, w.bottom - w.top};
      out.client = SIZE{c.right, c.bottom};
      for (int id : kItems) {
        RECT r = windowRect(item(id));
        ::MapWindowPoints(nullptr, dialog(), reinterpret_cast<POINT*>(&r), 2);
        out.items[id] = r;
      }
      HDC dc = ::GetDC(dialog());
      HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(dialog(), WM_GETFONT, 0, 0)));
      TEXTMETRICA tm{};
      ::GetTextMetricsA(dc, &tm);
      out.fontHeight = tm.tmHeight;
      ::SelectObject(dc, old);
      ::ReleaseDC(dialog(), dc);
      saveScreen("main_dialog_" + std::to_string(dpi) + "dpi", w);
      ::EndDialog(dialog(), IDCANCEL);
    });
    runDialog();
    return out;
  }

  // A font of the template's size and face made for that dpi: what the
  // dialog's text is drawn with, hinted at that size.
  static int templateFontHeight(int dpi) {
    LOGFONTA lf{};
    lf.lfHeight = -(13 * dpi / 96);  // 10 points are 13 px at 96 dpi
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
    HFONT font = ::CreateFontIndirectA(&lf);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    return tm.tmHeight;
  }
};

// Within this many pixels of the 96-dpi size times the factor: each of the
// frame, caption and client rounds on its own.
constexpr double kSlack = 3.0;

TEST_F(MainDialogScale, GrowsByTheScreensFactorWithTextOfTheScreensSize) {
  const Layout base = measureAt(96);
  ASSERT_EQ(base.window.cx, 548);
  ASSERT_EQ(base.window.cy, 598);
  for (int dpi : {120, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    const Layout l = measureAt(dpi);
    const double f = dpi / 96.0;
    std::printf("main dialog at %d dpi: %ld x %ld (client %ld x %ld)\n", dpi, static_cast<long>(l.window.cx),
                static_cast<long>(l.window.cy), static_cast<long>(l.client.cx), static_cast<long>(l.client.cy));
    EXPECT_NEAR(l.window.cx, base.window.cx * f, kSlack);
    EXPECT_NEAR(l.window.cy, base.window.cy * f, kSlack);
    EXPECT_NEAR(l.client.cx, base.client.cx * f, kSlack);
    EXPECT_NEAR(l.client.cy, base.client.cy * f, kSlack);
    for (int id : kItems) {
      SCOPED_TRACE("control " + std::to_string(id));
      const RECT& a = base.items.at(id);
      const RECT& b = l.items.at(id);
      EXPECT_NEAR(b.left, a.left * f, kSlack);
      EXPECT_NEAR(b.top, a.top * f, kSlack);
      EXPECT_NEAR(b.bottom - b.top, (a.bottom - a.top) * f, kSlack);
      // The link label takes the width of its text, which is drawn at the
      // font's own size for the screen (below) and so does not keep to the
      // factor exactly.
      if (id != IDC_LINK_UPDATES) EXPECT_NEAR(b.right - b.left, (a.right - a.left) * f, kSlack);
    }
    // The dials keep their shape: width and height both follow the factor.
    const RECT& dial = l.items.at(IDC_BOX_EDIT);
    const RECT& dial96 = base.items.at(IDC_BOX_EDIT);
    EXPECT_NEAR(static_cast<double>(dial.right - dial.left) / (dial.bottom - dial.top),
                static_cast<double>(dial96.right - dial96.left) / (dial96.bottom - dial96.top), 0.02);
    // The text is not the 96-dpi text scaled up but a font of the size the
    // template asks for on this screen.
    EXPECT_EQ(l.fontHeight, templateFontHeight(dpi));
  }
  EXPECT_EQ(base.fontHeight, templateFontHeight(96));
}

// The About box too: twice as big at 192 dpi, and each of its texts fits
// the static that shows it, as at 96 dpi.
TEST_F(MainDialogScale, AboutBoxGrowsAndItsTextsFit) {
  SIZE base{};
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    restartOn(2560, 2048, dpi);
    theApp.m_pMainWnd = NULL;
    SIZE size{};
    int statics = 0;
    step([&] { ::PostMessageA(dialog(), WM_SYSCOMMAND, IDM_ABOUT_ITEM, 0); });
    step([&] {
      HWND box = ::GetActiveWindow();
      ASSERT_EQ(textOf(box), "About Dialora");
      const RECT w = windowRect(box);
      size = SIZE{w.right - w.left, w.bottom - w.top};
      if (dpi == 192) saveScreen("about_box_192dpi", w);
      for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = "";
        ::GetClassNameA(c, cls, sizeof cls);
        const std::string text = textOf(c);
        if (std::string(cls) != "Static" || text.empty() || text[0] == '#') continue;
        const RECT have = clientRect(c);
        HDC dc = ::GetDC(c);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(c, WM_GETFONT, 0, 0)));
        RECT need{0, 0, have.right, 0};
        ::DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::ReleaseDC(c, dc);
        EXPECT_LE(need.bottom, have.bottom) << text;
        ++statics;
      }
      ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    step([&] { ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0); });
    runDialog();
    EXPECT_GE(statics, 4);
    if (dpi == 96) base = size;
    EXPECT_NEAR(size.cx, base.cx * dpi / 96.0, kSlack);
    EXPECT_NEAR(size.cy, base.cy * dpi / 96.0, kSlack);
  }
}

TEST_F(MainDialogScale, SystemMetricsAt192Dpi) {
  restartOn(2560, 2048, 192);
  struct Metric {
    int index;
    const char* name;
    int at192;
  };
  // Twice the classic sizes; the one-pixel border only grows at whole
  // factors.
  const Metric metrics[] = {
      {SM_CYCAPTION, "caption", 36},      {SM_CXSIZE, "caption button", 36}, {SM_CYSIZE, "caption button", 36},
      {SM_CXDLGFRAME, "dialog frame", 6}, {SM_CXFRAME, "sizing frame", 8},   {SM_CXEDGE, "3-D edge", 4},
      {SM_CXBORDER, "border", 2},         {SM_CXVSCROLL, "scroll bar", 32},  {SM_CYHSCROLL, "scroll bar", 32},
      {SM_CXSMICON, "small icon", 32},    {SM_CXICON, "icon", 64},           {SM_CYMENU, "menu bar", 38},
      {SM_CXMENUCHECK, "check box", 26},  {SM_CYMENUCHECK, "check box", 26},
  };
  for (const Metric& m : metrics) EXPECT_EQ(::GetSystemMetrics(m.index), m.at192) << m.name;
  // The stock fonts follow too: the system font is 16 px high at 96 dpi.
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  ASSERT_TRUE(::GetTextMetricsA(dc, &tm));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  EXPECT_EQ(tm.tmHeight, 32) << "system font";
}

}  // namespace
}  // namespace dialora_test

// The main dialog as it starts, the dials' faces and needles as painted,
// the dialog's own iconic painting, and the ways the dialog (and with it
// the program) ends.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include "DialoraFixture.h"
#include "anglebox/AngleMath.h"
#include "support/MessageRecorder.h"
#include "support/PpmImage.h"

using namespace dlr::anglebox;

namespace dialora_test {
namespace {

struct Dial {
  int id;
  int buddy;
  double angle;
  COLORREF disc;
  const char* text;
};

// The three groups right after start.
const Dial kDials[] = {
    {IDC_BOX_STATIC, IDC_STATIC_VALUE, 225, kBlack, "225"},
    {IDC_BOX_EDIT, IDC_EDIT_VALUE, 90, kNavy, "90"},
    {IDC_BOX_COMBO, IDC_COMBO_VALUE, 45, kBlack, "45"},
};

class MainDialog : public DialoraTest {
 protected:
  // The first pixel that is not the face colour, going in a straight line
  // from a client point of the dial in steps of (dx, dy).
  COLORREF rimFrom(int id, int x, int y, int dx, int dy) {
    for (int i = 0; i < 20; ++i) {
      const COLORREF c = pixel(onScreen(item(id), x + i * dx, y + i * dy));
      if (c != kFace) return c;
    }
    return kFace;
  }
  void expectSunkenRim(int id, const std::string& what) {
    const RECT c = clientRect(item(id));
    const int cx = c.right / 2;
    const int cy = c.bottom / 2;
    // Shadow on the upper-left half, highlight on the lower-right half;
    // probed beside the ticks, which may reach out of a box that is wider
    // than high.
    EXPECT_EQ(rimFrom(id, cx - 20, 0, 0, 1), RGB(128, 128, 128)) << what << ": top";
    EXPECT_EQ(rimFrom(id, 0, cy + 10, 1, 0), RGB(128, 128, 128)) << what << ": left";
    EXPECT_EQ(rimFrom(id, cx + 20, c.bottom - 1, 0, -1), kWhite) << what << ": bottom";
    EXPECT_EQ(rimFrom(id, c.right - 1, cy - 10, -1, 0), kWhite) << what << ": right";
  }
  // The inner end of each of the eight ticks, on the screen.
  std::vector<POINT> tickInnerPoints(int id) {
    const RECT c = clientRect(item(id));
    std::vector<POINT> out;
    for (const Tick& t : TickPoints(IRect{c.left, c.top, c.right, c.bottom})) {
      out.push_back(onScreen(item(id), t.inner.x, t.inner.y));
    }
    return out;
  }
  // What the window's own surface holds now, before anything is presented.
  COLORREF drawnPixel(HWND w, int x, int y) {
    HDC dc = ::GetDC(w);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(w, dc);
    return c;
  }
  void repaint(int id) {
    ::InvalidateRect(item(id), nullptr, FALSE);
    ::UpdateWindow(item(id));
  }
  void drawNeedleOnce(int id) {
    CAngleBox* b = box(id);
    ASSERT_NE(b, nullptr);
    CDC* dc = b->GetDC();
    ASSERT_NE(dc, nullptr);
    b->DrawNeedle(dc);
    b->ReleaseDC(dc);
  }
};

TEST_F(MainDialog, StartsCentredWithThreeDialsAndTheirTexts) {
  step([&] {
    const RECT d = windowRect(dialog());
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1280);
    ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 1024);
    EXPECT_NEAR(d.left, 1280 - d.right, 1);
    EXPECT_NEAR(d.top, 1024 - d.bottom, 1);
    EXPECT_EQ(textOf(dialog()), "Dialora");
    EXPECT_EQ(::GetFocus(), item(IDOK));

    for (const Dial& dial : kDials) {
      const std::string what = "box " + std::to_string(dial.id);
      CAngleBox* b = box(dial.id);
      ASSERT_NE(b, nullptr) << what;
      EXPECT_EQ(b->GetAngle(), dial.angle) << what;
      EXPECT_EQ(b->GetFillColor(), dial.disc) << what;
      EXPECT_EQ(textOf(item(dial.buddy)), dial.text) << what;
      EXPECT_FALSE(b->IsDragging()) << what;

      expectSunkenRim(dial.id, what);
      // The white centre pixel is the needle's first pixel too, and the hub
      // is filled with the disc brush: both by XOR, so the centre ends in
      // the disc colour.
      const POINT centre = boxCentre(dial.id);
      EXPECT_EQ(pixel(centre), dial.disc) << what;

      // One needle, at the start angle: inside the ticks, the only pixels
      // that are not the disc are those of the needle, the disc inverted.
      const COLORREF needle = dial.disc ^ kWhite;
      const PointSet shaft = needleShaft(dial.id, static_cast<int>(dial.angle));
      EXPECT_GT(shaft.size(), 30u) << what;
      EXPECT_EQ(pixelsOfColour(dial.id, needle), shaft) << what;
      EXPECT_EQ(static_cast<size_t>(countColour(shaft, needle)), shaft.size()) << what;

      // Eight ticks, XOR-drawn after the needle: the disc with its red
      // inverted (and the needle's white as well where it runs along one).
      const PointSet line = needleLine(dial.id, static_cast<int>(dial.angle));
      const Screen s = screen();
      int k = 0;
      for (const POINT& p : tickInnerPoints(dial.id)) {
        const COLORREF expected = dial.disc ^ kRed ^ (line.count(pixelAt(p)) ? kWhite : 0);
        EXPECT_EQ(s.at(p.x, p.y), expected) << what << ", tick " << 45 * k;
        ++k;
      }
    }

    // The value text of the static group is sunken: dark edge at the top
    // left, light at the bottom right.
    const HWND value = item(IDC_STATIC_VALUE);
    EXPECT_TRUE(::GetWindowLongA(value, GWL_STYLE) & SS_SUNKEN);
    const RECT v = windowRect(value);
    EXPECT_EQ(pixel(v.left, v.top), RGB(128, 128, 128));
    EXPECT_EQ(pixel(v.right - 1, v.bottom - 1), kWhite);
    // The dials are statics that take the pointer.
    for (const Dial& dial : kDials) {
      EXPECT_EQ(::GetWindowLongA(item(dial.id), GWL_STYLE) & (SS_NOTIFY | SS_BLACKRECT), SS_NOTIFY | SS_BLACKRECT);
    }

    // The combo box's list, in the order of the resource.
    const HWND combo = item(IDC_COMBO_VALUE);
    const char* const items[] = {"45", "90", "135", "180", "225", "270", "315", "360"};
    ASSERT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 8);
    for (int i = 0; i < 8; ++i) {
      char text[16] = "";
      EXPECT_EQ(::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text)),
                static_cast<LRESULT>(std::strlen(items[i])));
      EXPECT_STREQ(text, items[i]) << "item " << i;
    }
    EXPECT_TRUE(saveScreen("dialora_start"));
  });
  closeWithEscape();
}

// The three faces as they start, and one disabled, against pictures of the
// same paint sequence at the same size drawn by the reference drawing rules
// (tests/fixtures/gdi/dial/README.md says how they were made).
TEST_F(MainDialog, DialFacesMatchTheReferenceDrawingPixelForPixel) {
  auto expectFace = [&](int id, const std::string& stem) {
    const std::optional<dlr::test::PpmImage> want = dlr::test::readPpm(dlr::test::fixturePath("gdi/dial/" + stem));
    ASSERT_TRUE(want) << stem;
    const RECT c = clientRect(item(id));
    ASSERT_EQ(c.right, want->width) << stem << ": the dial's size at the pinned fonts";
    ASSERT_EQ(c.bottom, want->height) << stem;
    const std::vector<COLORREF> got = boxPixels(id);
    // For looking at a difference: the face as a picture beside the reference.
    if (const char* dump = std::getenv("DIALORA_DIAL_DUMP")) {
      dlr::test::PpmImage face{want->width, want->height, {}};
      for (COLORREF p : got)
        face.pixels.push_back(std::uint32_t{GetRValue(p)} << 16 | GetGValue(p) << 8 | GetBValue(p));
      dlr::test::writePpm(std::string(dump) + "/app-" + stem, face);
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < want->height; ++y) {
      for (int x = 0; x < want->width; ++x) {
        const COLORREF g = got[static_cast<size_t>(y) * want->width + x];
        const std::uint32_t w = want->at(x, y);
        if (RGB(w >> 16 & 0xff, w >> 8 & 0xff, w & 0xff) == g) continue;
        if (++differing <= 8) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
    EXPECT_EQ(differing, 0) << stem << ": " << differing << " pixels differ, e.g." << first;
  };
  step([&] {
    for (const Dial& dial : kDials) {
      char stem[64];
      std::snprintf(stem, sizeof stem, "model-146x137-%02x%02x%02x-en-%d.ppm", GetRValue(dial.disc),
                    GetGValue(dial.disc), GetBValue(dial.disc), static_cast<int>(dial.angle));
      expectFace(dial.id, stem);
    }
    box(IDC_BOX_EDIT)->EnableBox(FALSE);
  });
  closeWithEscape([&] { expectFace(IDC_BOX_EDIT, "model-146x137-000080-dis-90.ppm"); });
}

TEST_F(MainDialog, ANeedleDrawnTwiceRestoresEveryPixel) {
  Screen before;
  for (const Dial& dial : kDials) {
    const std::string what = "box " + std::to_string(dial.id);
    step([&, what] {
      before = screen();
      drawNeedleOnce(dial.id);
    });
    step([&, what] {
      // Drawn once more: the needle is gone.
      EXPECT_FALSE(changed(before, screen()).empty()) << what;
      EXPECT_TRUE(pixelsOfColour(dial.id, dial.disc ^ kWhite).empty()) << what;
      drawNeedleOnce(dial.id);
    });
    step([&, what] {
      EXPECT_TRUE(changed(before, screen()).empty()) << what;
      EXPECT_EQ(box(dial.id)->GetAngle(), dial.angle) << what;
    });
  }
  closeWithEscape();
}

TEST_F(MainDialog, AnAngleWithoutNeedleThenAnotherLeavesExactlyOneNeedle) {
  Screen before;
  step([&] {
    clearNotices();
    box(IDC_BOX_COMBO)->SetAngle(720, TRUE);
  });
  step([&] {
    EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), 720);
    EXPECT_TRUE(pixelsOfColour(IDC_BOX_COMBO, kWhite).empty());
    box(IDC_BOX_COMBO)->SetAngle(10, TRUE);
  });
  step([&] {
    EXPECT_EQ(box(IDC_BOX_COMBO)->GetAngle(), 10);
    const PointSet shaft = needleShaft(IDC_BOX_COMBO, 10);
    EXPECT_GT(shaft.size(), 30u);
    EXPECT_EQ(pixelsOfColour(IDC_BOX_COMBO, kWhite), shaft);
    // Setting an angle writes no buddy text and posts nothing.
    EXPECT_EQ(textOf(item(IDC_COMBO_VALUE)), "45");
    EXPECT_TRUE(notices().empty());
    before = screen();
    repaint(IDC_BOX_COMBO);
  });
  // A fresh paint at 10 shows the very same picture.
  step([&] { EXPECT_TRUE(changed(before, screen()).empty()); });
  closeWithEscape();
}

TEST_F(MainDialog, ADisabledBoxRepaintsAtOnceWithoutNeedleAndWithPlainTicks) {
  Screen before;
  const int id = IDC_BOX_EDIT;
  step([&] {
    before = screen();
    box(id)->EnableBox(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(item(id)));
    EXPECT_FALSE(::IsWindowEnabled(item(IDC_EDIT_VALUE)));
    // Painted already, before any message is taken: nothing is left to
    // paint, and the window's pixels show the disabled face.
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(item(id), &update, FALSE));
    const RECT c = clientRect(item(id));
    EXPECT_EQ(drawnPixel(item(id), c.right / 2, c.bottom / 2), kWhite);
    EXPECT_EQ(drawnPixel(item(id), c.right / 2, c.bottom / 2 - 20), kFace);  // where the needle at 90 was
  });
  step([&] {
    const RECT c = clientRect(item(id));
    // A disc of the face colour with the rim and the white centre pixel,
    // no needle anywhere, and plain red ticks.
    int inner = 0;
    for (int y = 0; y < c.bottom; ++y) {
      for (int x = 0; x < c.right; ++x) {
        const int cx = c.right / 2;
        const int cy = c.bottom / 2;
        const bool hub = x >= cx - 2 && x < cx + 2 && y >= cy - 2 && y < cy + 2;
        inner += !hub && std::hypot(x - cx, y - cy) < c.right / 2 - c.right / 10 - 2.5;
      }
    }
    EXPECT_EQ(pixelsOfColour(id, kFace).size(), static_cast<size_t>(inner));
    const POINT centre = boxCentre(id);
    EXPECT_EQ(pixel(centre), kWhite);
    expectSunkenRim(id, "disabled");
    const Screen s = screen();
    for (const POINT& p : tickInnerPoints(id)) EXPECT_EQ(s.at(p.x, p.y), kRed);
    box(id)->EnableBox(TRUE);
  });
  step([&] {
    EXPECT_TRUE(::IsWindowEnabled(item(id)));
    EXPECT_TRUE(::IsWindowEnabled(item(IDC_EDIT_VALUE)));
    EXPECT_TRUE(changed(before, screen()).empty());
  });
  closeWithEscape();
}

TEST_F(MainDialog, RepeatedPaintsLeakNoGraphicsObjectOrDC) {
  Screen before;
  step([&] {
    // The counters do count.
    const DWORD objects = DlrGdiLiveObjectCount();
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(DlrGdiLiveObjectCount(), objects + 1);
    ::DeleteObject(brush);
    const DWORD dcs = DlrGdiLiveDCCount();
    HDC dc = ::GetDC(item(IDC_BOX_EDIT));
    EXPECT_EQ(DlrGdiLiveDCCount(), dcs + 1);
    ::ReleaseDC(item(IDC_BOX_EDIT), dc);

    before = screen();
    const DWORD objectsBefore = DlrGdiLiveObjectCount();
    const DWORD dcsBefore = DlrGdiLiveDCCount();
    for (int i = 0; i < 1000; ++i) repaint(IDC_BOX_EDIT);
    EXPECT_EQ(DlrGdiLiveObjectCount(), objectsBefore);
    EXPECT_EQ(DlrGdiLiveDCCount(), dcsBefore);
  });
  step([&] { EXPECT_TRUE(changed(before, screen()).empty()); });
  closeWithEscape();
}

TEST_F(MainDialog, APostedAngleNoticeChangesNothing) {
  Screen before;
  step([&] {
    clearNotices();
    before = screen();
    for (WPARAM id : {IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_EDIT_VALUE, IDC_COMBO_VALUE}) {
      EXPECT_TRUE(::PostMessageA(dialog(), WM_ANGLE_CHANGED, id, 0));
    }
  });
  step([&] {
    EXPECT_EQ(noticeIds(), (std::vector<WPARAM>{IDC_BOX_STATIC, IDC_BOX_EDIT, IDC_EDIT_VALUE, IDC_COMBO_VALUE}));
    EXPECT_TRUE(changed(before, screen()).empty());
    for (const Dial& dial : kDials) {
      EXPECT_EQ(box(dial.id)->GetAngle(), dial.angle);
      EXPECT_EQ(textOf(item(dial.buddy)), dial.text);
    }
    EXPECT_TRUE(::IsWindowVisible(dialog()));
  });
  closeWithEscape();
}

// Ways to end the dialog, each a few steps; the last one ends it.
struct Ending {
  const char* how;
  std::vector<std::function<void()>> steps;
  INT_PTR result;
};

class Endings : public MainDialog {
 protected:
  void click(POINT p) { host().click(p.x, p.y); }
  // The caption's close button, found by asking the window what lies
  // along its caption.
  POINT closeButton() {
    const RECT w = windowRect(dialog());
    const int y = w.top + ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = w.right - 1; x > w.left; --x) {
      if (::SendMessageA(dialog(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x - 4, y};
    }
    ADD_FAILURE() << "no close button on the caption";
    return POINT{0, 0};
  }
  std::vector<Ending> endings() {
    return {
        {"OK button", {[this] { click(middleOf(item(IDOK))); }}, IDOK},
        {"Cancel button", {[this] { click(middleOf(item(IDCANCEL))); }}, IDCANCEL},
        {"Esc", {[this] { host().key(VK_ESCAPE); }}, IDCANCEL},
        {"Enter in the edit box",
         {[this] { click(middleOf(item(IDC_EDIT_VALUE))); },
          [this] {
            EXPECT_EQ(::GetFocus(), item(IDC_EDIT_VALUE));
            host().key(VK_RETURN);
          }},
         IDOK},
        {"caption's close button", {[this] { click(closeButton()); }}, IDCANCEL},
    };
  }
};

TEST_F(Endings, EachWayEndsTheDialogWithItsResult) {
  for (const Ending& e : endings()) {
    for (const auto& s : e.steps) step(s);
    EXPECT_EQ(runDialog(), e.result) << e.how;
  }
}

TEST_F(Endings, EachWayEndsTheProgram) {
  for (const Ending& e : endings()) {
    step([&] {
      // The application runs the dialog as its main window.
      ASSERT_NE(AfxGetMainWnd(), nullptr) << e.how;
      EXPECT_EQ(AfxGetMainWnd()->m_hWnd, dialog()) << e.how;
      EXPECT_EQ(::GetWindow(dialog(), GW_OWNER), nullptr) << e.how;
    });
    for (const auto& s : e.steps) step(s);
    EXPECT_EQ(runProgram(), 0) << e.how;
    EXPECT_EQ(stepsRun(), static_cast<int>(e.steps.size()) + 1) << e.how;
  }
}

// The program's dialog made as a child window of a test window: a
// minimised top-level window has no pixels on this host, while a child
// with WS_MINIMIZE is iconic and still paints where it can be seen.
class CChildDialoraDlg : public CDialoraDlg {
 public:
  CChildDialoraDlg(CWnd* pParent, LPCDLGTEMPLATE lpTemplate, void* lpInit) : CDialoraDlg(pParent) {
    InitModalIndirect(lpTemplate, pParent, lpInit);
  }
};

class IconicPainting : public MainDialog {
 protected:
  // A copy of the program's resource, or nothing.
  static std::vector<unsigned char> resourceBytes(LPCSTR type, int id) {
    HMODULE module = ::GetModuleHandleA(nullptr);
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), type);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const unsigned char*>(loaded ? ::LockResource(loaded) : nullptr);
    if (bytes == nullptr) return {};
    return std::vector<unsigned char>(bytes, bytes + ::SizeofResource(module, found));
  }
};

TEST_F(IconicPainting, TheIconIsCentredInTheClientArea) {
  std::vector<unsigned char> dialogTemplate = resourceBytes(RT_DIALOG, IDD_MAIN);
  std::vector<unsigned char> initData = resourceBytes(MAKEINTRESOURCEA(240), IDD_MAIN);
  ASSERT_GE(dialogTemplate.size(), 16u);
  ASSERT_FALSE(initData.empty());
  // The extended template: version 1, signature 0xFFFF, help ID, extended
  // style, then the style, which becomes a child's.
  ASSERT_EQ(dialogTemplate[0] | dialogTemplate[1] << 8, 1);
  ASSERT_EQ(dialogTemplate[2] | dialogTemplate[3] << 8, 0xFFFF);
  DWORD style = 0;
  std::memcpy(&style, &dialogTemplate[12], sizeof style);
  ASSERT_EQ(style, 0x90C800C0u);
  style = (style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD;
  std::memcpy(&dialogTemplate[12], &style, sizeof style);

  dlr::test::MessageRecorder parentRecorder;
  CWnd parent;
  ASSERT_TRUE(parent.Attach(parentRecorder.create(WS_POPUP | WS_VISIBLE, 100, 100, 700, 700)));
  CChildDialoraDlg dlg(&parent, reinterpret_cast<LPCDLGTEMPLATE>(dialogTemplate.data()), initData.data());

  struct Case {
    int width, height;
    int x, y;
  } cases[] = {
      {33, 60, 1, 14},  {32, 61, 0, 15}, {31, 59, 0, 14}, {30, 58, 0, 13},
      {29, 62, -1, 15}, {40, 30, 4, 0},  {40, 29, 4, -1},
  };
  std::vector<HDC> iconErasures;
  onDialogMessage = [&](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_ICONERASEBKGND) return;
    iconErasures.push_back(reinterpret_cast<HDC>(wParam));
    // The paint's own DC.
    EXPECT_EQ(::WindowFromDC(reinterpret_cast<HDC>(wParam)), dialog());
  };
  step([&] {
    ASSERT_TRUE(::GetWindowLongA(dialog(), GWL_STYLE) & WS_CHILD);
    ASSERT_EQ(::GetSystemMetrics(SM_CXICON), 32);
    ASSERT_EQ(::GetSystemMetrics(SM_CYICON), 32);
    // The drag icon is the icon the caption shows.
    const HICON icon = reinterpret_cast<HICON>(::SendMessageA(dialog(), WM_QUERYDRAGICON, 0, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(dialog(), WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(dialog(), WM_GETICON, ICON_SMALL, 0)), icon);

    // Open, the dialog paints nothing of its own: no icon erasure.
    ::InvalidateRect(dialog(), nullptr, TRUE);
    ::UpdateWindow(dialog());
    EXPECT_TRUE(iconErasures.empty());

    // Iconic: its children are not shown.
    for (HWND c = ::GetWindow(dialog(), GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      ::ShowWindow(c, SW_HIDE);
    }
    ::SetWindowLongA(dialog(), GWL_STYLE, ::GetWindowLongA(dialog(), GWL_STYLE) | WS_MINIMIZE);
    ASSERT_TRUE(::IsIconic(dialog()));
    const RECT w0 = windowRect(dialog());
    const RECT c0 = clientRect(dialog());
    const int frameX = (w0.right - w0.left) - c0.right;
    const int frameY = (w0.bottom - w0.top) - c0.bottom;

    for (const Case& k : cases) {
      const std::string what = std::to_string(k.width) + " x " + std::to_string(k.height);
      ::SetWindowPos(dialog(), nullptr, 0, 0, k.width + frameX, k.height + frameY,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      const RECT c = clientRect(dialog());
      ASSERT_EQ(c.right, k.width) << what;
      ASSERT_EQ(c.bottom, k.height) << what;
      iconErasures.clear();
      ::InvalidateRect(dialog(), nullptr, TRUE);
      ::SendMessageA(dialog(), WM_PAINT, 0, 0);
      EXPECT_EQ(iconErasures.size(), 1u) << what;

      // The icon as DrawIcon draws it at 0, 0 over the background left
      // where it does not reach (the top-left pixel in every case here).
      const COLORREF background = drawnPixel(dialog(), 0, 0);
      HDC screenDc = ::GetDC(nullptr);
      HDC memory = ::CreateCompatibleDC(screenDc);
      HBITMAP bitmap = ::CreateCompatibleBitmap(screenDc, 32, 32);
      ::ReleaseDC(nullptr, screenDc);
      HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
      HBRUSH fill = ::CreateSolidBrush(background);
      RECT all{0, 0, 32, 32};
      ::FillRect(memory, &all, fill);
      ::DeleteObject(fill);
      ::DrawIcon(memory, 0, 0, icon);
      std::vector<COLORREF> reference;
      int iconPixels = 0;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          reference.push_back(::GetPixel(memory, x, y));
          iconPixels += reference.back() != background;
        }
      }
      ::SelectObject(memory, oldBitmap);
      ::DeleteObject(bitmap);
      ::DeleteDC(memory);
      ASSERT_GT(iconPixels, 100) << what;

      std::vector<COLORREF> client;
      HDC dc = ::GetDC(dialog());
      for (int y = 0; y < k.height; ++y) {
        for (int x = 0; x < k.width; ++x) client.push_back(::GetPixel(dc, x, y));
      }
      ::ReleaseDC(dialog(), dc);
      // Every placement that explains the pixels; there must be one.
      std::vector<std::pair<int, int>> matches;
      for (int oy = -4; oy <= 20; ++oy) {
        for (int ox = -4; ox <= 8; ++ox) {
          bool same = true;
          for (int y = 0; y < k.height && same; ++y) {
            for (int x = 0; x < k.width && same; ++x) {
              const int ix = x - ox;
              const int iy = y - oy;
              const bool onIcon = ix >= 0 && ix < 32 && iy >= 0 && iy < 32;
              same = client[static_cast<size_t>(y) * k.width + x] ==
                     (onIcon ? reference[static_cast<size_t>(iy) * 32 + ix] : background);
            }
          }
          if (same) matches.emplace_back(ox, oy);
        }
      }
      EXPECT_EQ(matches, (std::vector<std::pair<int, int>>{{k.x, k.y}})) << what;
    }
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(runDialog(dlg), IDCANCEL);
  parent.Detach();
}

}  // namespace
}  // namespace dialora_test

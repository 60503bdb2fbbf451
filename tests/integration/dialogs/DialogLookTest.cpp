// The test template on the headless screen: a screenshot to look at, and
// pixel probes of what makes it look like a dialog of its era.
#include "DialogFixture.h"

namespace dlr::test {
namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

bool isDark(COLORREF c) { return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool isLight(COLORREF c) { return GetRValue(c) > 224 && GetGValue(c) > 224 && GetBValue(c) > 224; }

class DialogLookTest : public DialogTest {};

TEST_F(DialogLookTest, AllControlsTemplateOpensAndIsSaved) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(log.initCount, 1);
  ASSERT_TRUE(saveScreen("dialogs_all_controls"));

  char title[64] = {};
  GetWindowTextA(dialog, title, sizeof title);
  EXPECT_STREQ(title, "All Controls");
  // Every template item became a control, in template order.
  const int ids[] = {IDOK,       IDCANCEL,        IDC_APPLY,    IDC_GROUP,   IDC_LEFT,   IDC_CENTER,
                     IDC_RIGHT,  IDC_CENTERIMAGE, IDC_NOPREFIX, IDC_SUNKEN,  IDC_BLACK,  IDC_GRAY,
                     IDC_WHITE,  IDC_FRAME,       IDC_ETCHED,   IDC_PICTURE, IDC_NOTIFY, IDC_DISABLED,
                     IDC_RADIO1, IDC_RADIO2,      IDC_CHECK};
  HWND child = GetWindow(dialog, GW_CHILD);
  for (int id : ids) {
    ASSERT_TRUE(child) << "missing control " << id;
    EXPECT_EQ(GetDlgCtrlID(child), id);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);
}

TEST_F(DialogLookTest, DialogFrameAndFaceBackground) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  ASSERT_TRUE(dialog);
  RECT w = windowRect(dialog);
  // The raised dialog frame: light grey / white at the top left, shadow and
  // black at the bottom right, then face.
  EXPECT_EQ(screenPixel(w.left, w.top + 40), kFace);
  EXPECT_EQ(screenPixel(w.left + 1, w.top + 40), kWhite);
  EXPECT_EQ(screenPixel(w.right - 1, w.top + 40), kBlack);
  EXPECT_EQ(screenPixel(w.right - 2, w.top + 40), kShadow);
  EXPECT_EQ(screenPixel(w.left + 2, w.top + 40), kFace);
  // An empty spot of the client area has the 3-D face colour.
  EXPECT_EQ(windowPixel(dialog, 3, 3), kFace);
}

TEST_F(DialogLookTest, DefaultButtonHasABlackFrame) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND ok = GetDlgItem(dialog, IDOK);
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  ASSERT_TRUE(ok && cancel);
  RECT c = clientRect(ok);
  // Default: a black frame outside the raised edge.
  EXPECT_EQ(windowPixel(ok, 0, 0), kBlack);
  EXPECT_EQ(windowPixel(ok, c.right / 2, 0), kBlack);
  EXPECT_EQ(windowPixel(ok, 1, 1), kWhite);
  EXPECT_EQ(windowPixel(ok, c.right - 2, c.bottom - 2), kBlack);
  EXPECT_EQ(windowPixel(ok, c.right - 3, c.bottom - 3), kShadow);
  // Plain: the raised edge starts at the outside.
  EXPECT_EQ(windowPixel(cancel, 0, 0), kWhite);
  EXPECT_EQ(windowPixel(cancel, c.right - 1, c.bottom - 1), kBlack);
  EXPECT_EQ(windowPixel(cancel, c.right - 2, c.bottom - 2), kShadow);
  EXPECT_EQ(windowPixel(cancel, c.right / 2, c.bottom / 2 - 6), kFace);
}

TEST_F(DialogLookTest, SunkenStaticAndEtchedLineAndRects) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND sunken = GetDlgItem(dialog, IDC_SUNKEN);
  RECT s = clientRect(sunken);
  EXPECT_EQ(windowPixel(sunken, 0, 0), kShadow);
  EXPECT_EQ(windowPixel(sunken, s.right / 2, 0), kShadow);
  EXPECT_EQ(windowPixel(sunken, 0, s.bottom / 2), kShadow);
  EXPECT_EQ(windowPixel(sunken, s.right - 1, s.bottom / 2), kWhite);
  EXPECT_EQ(windowPixel(sunken, s.right / 2, s.bottom - 1), kWhite);

  HWND etched = GetDlgItem(dialog, IDC_ETCHED);
  RECT e = clientRect(etched);
  EXPECT_EQ(windowPixel(etched, e.right / 2, 0), kShadow);
  EXPECT_EQ(windowPixel(etched, e.right / 2, 1), kWhite);

  auto centre = [&](int id) {
    HWND h = GetDlgItem(dialog, id);
    RECT r = clientRect(h);
    return windowPixel(h, r.right / 2, r.bottom / 2);
  };
  EXPECT_EQ(centre(IDC_BLACK), kBlack);
  EXPECT_EQ(centre(IDC_GRAY), kShadow);
  EXPECT_EQ(centre(IDC_WHITE), kWhite);
  HWND frame = GetDlgItem(dialog, IDC_FRAME);
  EXPECT_EQ(windowPixel(frame, 0, 3), kBlack);
  EXPECT_EQ(centre(IDC_FRAME), kFace);  // a frame leaves its inside alone
}

TEST_F(DialogLookTest, GroupBoxTextIsCutIntoItsTopLine) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND group = GetDlgItem(dialog, IDC_GROUP);
  HDC dc = GetDC(group);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(group, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE text{};
  GetTextExtentPoint32A(dc, "Statics", 7, &text);
  SelectObject(dc, old);
  ReleaseDC(group, dc);

  const int line = tm.tmHeight / 2;
  RECT c = clientRect(group);
  // The etched line: shadow, then highlight below it; left of the text and
  // far right of it.
  EXPECT_EQ(windowPixel(group, 3, line), kShadow);
  EXPECT_EQ(windowPixel(group, 3, line + 1), kWhite);
  EXPECT_EQ(windowPixel(group, c.right - 4, line), kShadow);
  // Under the text the line is gone: its highlight row shows no white
  // there (text, even smoothed, is darker than the face).
  int ink = 0;
  for (int x = 8; x < 8 + text.cx; ++x) {
    EXPECT_NE(windowPixel(group, x, line + 1), kWhite) << "x " << x;
    for (int y = 0; y < tm.tmHeight; ++y) ink += isDark(windowPixel(group, x, y));
  }
  EXPECT_GT(ink, 20);
  // The frame's sides and the face inside it.
  EXPECT_EQ(windowPixel(group, 0, c.bottom / 2), kShadow);
  EXPECT_EQ(windowPixel(group, 1, c.bottom / 2), kWhite);
  EXPECT_EQ(windowPixel(group, c.right - 2, c.bottom / 2), kShadow);
}

TEST_F(DialogLookTest, BitmapStaticShowsTheTemplateBitmapAtItsSize) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND picture = GetDlgItem(dialog, IDC_PICTURE);
  RECT c = clientRect(picture);
  EXPECT_EQ(c.right, 40);
  EXPECT_EQ(c.bottom, 20);
  auto* bitmap = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
  EXPECT_TRUE(bitmap);
  EXPECT_EQ(windowPixel(picture, 0, 0), kBlack);
  EXPECT_EQ(windowPixel(picture, 3, 5), RGB(255, 0, 0));
  EXPECT_EQ(windowPixel(picture, 7, 5), RGB(0, 0, 255));
}

TEST_F(DialogLookTest, DisabledTextIsEmbossed) {
  HWND dialog = open(IDD_ALL_CONTROLS);
  HWND disabled = GetDlgItem(dialog, IDC_DISABLED);
  HWND enabled = GetDlgItem(dialog, IDC_LEFT);
  auto count = [&](HWND h, bool (*test)(COLORREF)) {
    RECT c = clientRect(h);
    int n = 0;
    for (int y = 0; y < c.bottom; ++y) {
      for (int x = 0; x < c.right; ++x) n += test(windowPixel(h, x, y));
    }
    return n;
  };
  // Grey letters over a white copy one pixel down and right; nothing black.
  EXPECT_GT(count(disabled, [](COLORREF c) { return c == kShadow; }), 10);
  EXPECT_GT(count(disabled, isLight), 10);
  EXPECT_EQ(count(disabled, isDark), 0);
  EXPECT_GT(count(enabled, isDark), 10);
  EXPECT_EQ(count(enabled, isLight), 0);
}

// A check box's box and a radio button's circle grow with the screen (the
// system's check size, 13 pixels at 96 dpi); the tick inside grows by whole
// pixels, the edge lines stay as they are.
TEST_F(DialogLookTest, CheckBoxesGrowWithTheScreen) {
  for (int dpi : {96, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    host().setDpi(dpi);
    HWND dialog = open(IDD_ALL_CONTROLS);
    ASSERT_TRUE(dialog);
    CheckDlgButton(dialog, IDC_CHECK, BST_CHECKED);
    CheckDlgButton(dialog, IDC_RADIO1, BST_CHECKED);
    pump();
    if (dpi == 192) saveScreen("dialogs_check_boxes_192dpi");
    const int box = GetSystemMetrics(SM_CXMENUCHECK);
    EXPECT_EQ(box, dpi == 96 ? 13 : 26);
    HWND check = GetDlgItem(dialog, IDC_CHECK);
    RECT c{};
    GetClientRect(check, &c);
    const int top = (c.bottom - box) / 2;
    // Sunken: shadow at the top-left corner, highlight at the bottom-right,
    // white inside, the face just right of the box.
    EXPECT_EQ(windowPixel(check, 0, top), kShadow);
    EXPECT_EQ(windowPixel(check, box - 1, top + box - 1), kWhite);
    EXPECT_EQ(windowPixel(check, box, top + box / 2), kFace);
    EXPECT_EQ(windowPixel(check, 3, top + 3), kWhite);
    // The tick: 21 pixels of 96 dpi, each k x k pixels at k times 96 dpi,
    // inside the edge (at 96 dpi its lowest pixel lies on the edge's line).
    int ticked = 0;
    for (int y = top + 2; y < top + box - 2; ++y)
      for (int x = 2; x < box - 2; ++x) ticked += windowPixel(check, x, y) == kBlack;
    const int k = dpi / 96;
    EXPECT_EQ(ticked, k == 1 ? 20 : 21 * k * k);
    // The radio button's dot, black, in the middle of its circle.
    HWND radio = GetDlgItem(dialog, IDC_RADIO1);
    RECT r{};
    GetClientRect(radio, &r);
    const int rtop = (r.bottom - box) / 2;
    EXPECT_EQ(windowPixel(radio, (box - 1) / 2, rtop + (box - 1) / 2), kBlack);
    EXPECT_NE(windowPixel(radio, (box - 1) / 2, rtop + 2), kBlack);
    DestroyWindow(dialog);
    pump();
  }
}

}  // namespace
}  // namespace dlr::test

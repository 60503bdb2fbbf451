// Graphics objects and DCs: defaults, selection, deletion, saved states,
// counters and what stale or foreign handles get.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
#include "dlr/common/HandleTable.h"

namespace dlr::gdi::testing {
namespace {

using ObjectsTest = GdiTest;

// A handle value of the window kind, as the window table would give out.
HDC windowHandleAsDC() {
  // The table is static, so a handle from here stays live until the process ends. What makes the
  // graphics calls refuse it is its kind, not its age. Each call adds another entry.
  static HandleTable<int> windows(HandleKind::Window);
  return reinterpret_cast<HDC>(windows.add(std::make_unique<int>(0)));
}

// The loop checks the state both kinds of DC share. The checks after it cover what differs: the
// type, and the bitmap that only a memory DC has.
TEST_F(ObjectsTest, FreshDCsStartWithTheDocumentedState) {
  HDC window = windowDC(10, 10);
  // A null reference DC is accepted here, while a foreign handle in the same place makes the call
  // fail, as StaleAndForeignDCsFailWithTheDocumentedResult checks.
  HDC memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(memory, nullptr);
  for (HDC dc : {window, memory}) {
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetArcDirection(dc), AD_COUNTERCLOCKWISE);
  }
  EXPECT_EQ(GetObjectType(window), OBJ_DC);
  EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
  // A fresh memory DC holds a 1 x 1 monochrome bitmap.
  BITMAP bm{};
  // GetObjectA returns the number of bytes it wrote, so a full BITMAP gives its own size.
  ASSERT_EQ(GetObjectA(GetCurrentObject(memory, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // The fixture releases only the DCs that windowDC made, so a test deletes its memory DCs itself.
  EXPECT_TRUE(DeleteDC(memory));
}

// The first round of selections gets back the stock defaults, the second gets back the test's own
// objects. The second round also frees pen, brush and font from the DC, without which the
// deletions below would fail.
TEST_F(ObjectsTest, SelectObjectReturnsThePreviousObjectOfThatKind) {
  HDC dc = windowDC(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGFONTA lf{};
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT font = createFontObject(lf);
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), font);
  // A stale handle selects nothing and returns NULL.
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  // The failed selection must leave the pen chosen before it in place.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(NULL_PEN));
  // Bitmaps go into memory DCs only.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  // dc is a window DC, so the bitmap is refused, although it was made to be compatible with that
  // same DC.
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
  DeleteObject(bitmap);
  DeleteObject(brush);
  DeleteObject(font);
}

// The DC's hold on a selected object is what blocks deletion. Both ways of ending the hold are
// tried: selecting something else, and releasing the DC.
TEST_F(ObjectsTest, AnObjectCannotBeDeletedWhileSelected) {
  HDC dc = windowDC(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(pen));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 5, 0);
  // The surface stores 0xRRGGBB while a COLORREF keeps red in its low byte, so RGB(255, 0, 0),
  // which is 0x0000ff as a number, appears here as 0xff0000. LineTo leaves out its end point, so
  // the line covers x = 0 to 4 and x = 2 lies well inside.
  EXPECT_EQ(surface().at(2, 0), 0xff0000u) << "the pen still draws";
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen)) << "a second delete finds nothing";

  // Releasing the DC lets go of what it held, as after EndPaint.
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // windowDC replaces the fixture's surface_, so surface() means the new one from here on. The
  // first DC keeps its own through the shared pointer in its target.
  HDC paint = windowDC(10, 10);
  SelectObject(paint, brush);
  EXPECT_FALSE(DeleteObject(brush));
  releaseWindowDC(paint);
  EXPECT_TRUE(DeleteObject(brush));

  // Stock objects are never deleted.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_PEN)), OBJ_PEN);
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
  EXPECT_EQ(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), OBJ_BRUSH);
}

// Runs the same create, draw and delete round three times, so that an object or DC left over from
// one round shows up as a count that does not return to the start.
TEST_F(ObjectsTest, LiveCountersReturnToTheirStart) {
  // The starting counts are read, not assumed to be zero, so later checks are relative to them.
  const DWORD objects = DlrGdiLiveObjectCount(), dcs = DlrGdiLiveDCCount();
  for (int round = 0; round < 3; ++round) {
    HDC window = windowDC(20, 20);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, 8, 8);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 1, 1));
    HBRUSH brush = CreateSolidBrush(RGB(2, 2, 2));
    // The three are bitmap, pen and brush. The 1 x 1 bitmap that the memory DC came with is not
    // counted, although GetObjectA can describe it.
    EXPECT_EQ(DlrGdiLiveObjectCount(), objects + 3);
    EXPECT_EQ(DlrGdiLiveDCCount(), dcs + 2);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    // Pen and brush are selected after the save, so RestoreDC below puts the old ones back and
    // lets go of both. The bitmap was selected before it and has to be swapped out by hand.
    SaveDC(memory);
    SelectObject(memory, pen);
    SelectObject(memory, brush);
    Ellipse(memory, 0, 0, 8, 8);
    RestoreDC(memory, -1);
    SelectObject(memory, oldBitmap);
    EXPECT_TRUE(DeleteDC(memory));
    releaseWindowDC(window);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
    EXPECT_EQ(DlrGdiLiveDCCount(), dcs);
  }
  // Stock objects, system colour brushes and failed calls count for nothing.
  GetStockObject(DEFAULT_GUI_FONT);
  GetSysColorBrush(COLOR_WINDOW);
  // The results are dropped because only the counter matters: one object counted by mistake would
  // make it objects + 1 in the last check.
  CreatePen(99, 1, 0);
  CreateBitmap(0, 0, 1, 1, nullptr);
  EXPECT_EQ(DlrGdiLiveObjectCount(), objects);
}

// Each kind is read through the same call but has its own structure and its own rule for short
// buffers: a pen needs the full size, while a font may be read in part.
TEST_F(ObjectsTest, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DASH, 2, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectA(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN))) << "no buffer: the size";
  EXPECT_EQ(GetObjectA(pen, 4, &lp), 0) << "a buffer too small for a pen";

  HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, RGB(7, 8, 9));
  // lb still holds the solid brush from above, so BS_NULL can only come from this call.
  GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_NULL));

  LOGFONTA lf{};
  // 60 is the size of LOGFONTA: five 4-byte numbers, eight single bytes and a 32-byte face name,
  // 20 + 8 + 32.
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), 60);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  // A negative height asks for a character height in pixels; a positive one would mean the cell
  // height. GdiScale checks the same font at another dpi.
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  for (int stock :
       {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
    EXPECT_EQ(GetObjectType(GetStockObject(stock)), OBJ_FONT) << stock;
    EXPECT_EQ(GetObjectA(GetStockObject(stock), sizeof lf, &lf), 60);
    EXPECT_NE(lf.lfFaceName[0], '\0');
  }
  LOGFONTA mine{};
  mine.lfHeight = -20;
  mine.lfUnderline = 1;
  std::memset(mine.lfFaceName, 'A', sizeof mine.lfFaceName);  // no terminator
  HFONT font = createFontObject(mine);
  // Eight bytes cover just lfHeight and lfWidth. The full read that follows fills the rest before
  // any field is checked.
  EXPECT_EQ(GetObjectA(font, 8, &lf), 8) << "a font may be read in part";
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 60);
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfUnderline, 1);
  // The field holds 32 bytes and all were set to 'A', so the stored copy keeps 31 of them and ends
  // with a zero.
  EXPECT_EQ(std::strlen(lf.lfFaceName), 31u) << "the stored name always ends";
  ASSERT_NE(fontDescription(font), nullptr);
  EXPECT_EQ(fontDescription(font)->lfHeight, -20);

  HBITMAP bitmap = CreateBitmap(17, 3, 1, 1, nullptr);
  BITMAP bm{};
  EXPECT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 17);
  EXPECT_EQ(bm.bmHeight, 3);
  // 17 pixels of one bit need 3 bytes, and rounding up to whole 16-bit words gives 4.
  EXPECT_EQ(bm.bmWidthBytes, 4) << "monochrome rows are padded to 16 bits";
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);

  // The casts give the list a single element type; the four handle types differ and could not be
  // deduced together.
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font),
                    static_cast<HGDIOBJ>(bitmap)}) {
    EXPECT_TRUE(DeleteObject(h));
    // lf is large enough for each of the four structures, so a result of 0 means the handle is
    // dead and not that the buffer is short.
    EXPECT_EQ(GetObjectA(h, sizeof lf, &lf), 0) << "stale";
    EXPECT_EQ(GetObjectType(h), 0);
  }
  EXPECT_EQ(fontDescription(font), nullptr);
}

TEST_F(ObjectsTest, ObjectTypes) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(0);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), OBJ_FONT);
  EXPECT_EQ(GetObjectType(GetStockObject(DC_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(GetStockObject(DC_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(nullptr), 0);
  // This handle is live in its own table, so the 0 comes from its kind.
  EXPECT_EQ(GetObjectType(windowHandleAsDC()), 0);
  // Index 9 is a gap in the stock numbering, between NULL_PEN at 8 and OEM_FIXED_FONT at 10. The
  // last index is DC_PEN at 19, so 20 below is the first one past the end.
  EXPECT_EQ(GetStockObject(9), nullptr) << "no stock object has this index";
  EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(20), nullptr);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(bitmap);
}

// Builds two saved levels, tries level numbers that do not exist, then goes back once by relative
// number and once by absolute number.
TEST_F(ObjectsTest, SaveAndRestoreBringBackTheState) {
  HDC dc = windowDC(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
  // SaveDC returns the new depth, counted from 1. That number is also what RestoreDC accepts as an
  // absolute level.
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  SetTextColor(dc, RGB(1, 2, 3));
  SetViewportOrgEx(dc, 3, 3, nullptr);
  IntersectClipRect(dc, 0, 0, 2, 2);
  // This level holds the pen, the XOR mode and the narrowed clip; level 1 holds the defaults.
  EXPECT_EQ(SaveDC(dc), 2);
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // The pen is held by the saved state: it cannot go yet.
  EXPECT_FALSE(DeleteObject(pen));
  // With two levels saved, 3 is above the top, 0 names no level and -3 reaches back past the
  // first. None of these failed calls may drop a level, or the two restores below would not find
  // theirs.
  EXPECT_FALSE(RestoreDC(dc, 3));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, -3));
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  // Only level 1 is left now, because a restore removes the level it restores.
  ASSERT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT org{};
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10) << "the narrowed clip is gone";
  EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing left to restore";
  // No saved level and no current selection holds the pen any more, so the deletion that failed
  // above now succeeds.
  EXPECT_TRUE(DeleteObject(pen));
}

// Every attribute a DC has, each changed alone between SaveDC and
// RestoreDC: restoring must bring back the value it had.
struct DcAttributeCase {
  const char* name;
  // Captureless lambdas convert to these plain function pointers. Only the bitmap case uses spare;
  // the others change the DC with fixed values or stock objects.
  void (*change)(HDC dc, HGDIOBJ spare);
  // Gives the attribute as text, so that handles, colours, points and boxes can all be compared
  // and stored in the same way.
  std::string (*read)(HDC dc);
};

// Values that are not given print as 0, so a point (3, 4) reads "3,4,0,0".
std::string text(long long a, long long b = 0, long long c = 0, long long d = 0) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
}
// Compares by handle value: restoring has to bring back the same object, not one that looks like
// it.
std::string objectRead(HDC dc, UINT kind) { return text(reinterpret_cast<std::uintptr_t>(GetCurrentObject(dc, kind))); }
// The getters for current position, viewport origin and brush origin share this signature. p
// starts at zero, so a getter that fails without writing reads as "0,0,0,0".
std::string pointRead(BOOL (*get)(HDC, LPPOINT), HDC dc) {
  POINT p{};
  get(dc, &p);
  return text(p.x, p.y);
}

// To cover another attribute, add a row whose change gives a value different from a fresh DC's.
// The coordinates assume a 10 x 10 drawing area. Keep "bitmap" at the start of that row's name,
// because a later test finds the row to skip by this prefix.
const DcAttributeCase kDcAttributeCases[] = {
    {"pen", [](HDC dc, HGDIOBJ) { SelectObject(dc, GetStockObject(WHITE_PEN)); },
     [](HDC dc) { return objectRead(dc, OBJ_PEN); }},
    {"brush", [](HDC dc, HGDIOBJ) { SelectObject(dc, GetStockObject(GRAY_BRUSH)); },
     [](HDC dc) { return objectRead(dc, OBJ_BRUSH); }},
    {"font", [](HDC dc, HGDIOBJ) { SelectObject(dc, GetStockObject(ANSI_VAR_FONT)); },
     [](HDC dc) { return objectRead(dc, OBJ_FONT); }},
    {"bitmap and the clip it gives", [](HDC dc, HGDIOBJ spare) { SelectObject(dc, spare); },
     [](HDC dc) {
       // Selecting a bitmap of another size also resets the clip, so both are read: with the 6 x 4
       // spare the box becomes "0,0,6,4".
       RECT box{};
       GetClipBox(dc, &box);
       return objectRead(dc, OBJ_BITMAP) + ";" + text(box.left, box.top, box.right, box.bottom);
     }},
    {"raster operation", [](HDC dc, HGDIOBJ) { SetROP2(dc, R2_XORPEN); }, [](HDC dc) { return text(GetROP2(dc)); }},
    {"text colour", [](HDC dc, HGDIOBJ) { SetTextColor(dc, RGB(1, 2, 3)); },
     [](HDC dc) { return text(GetTextColor(dc)); }},
    {"background colour", [](HDC dc, HGDIOBJ) { SetBkColor(dc, RGB(4, 5, 6)); },
     [](HDC dc) { return text(GetBkColor(dc)); }},
    {"background mode", [](HDC dc, HGDIOBJ) { SetBkMode(dc, TRANSPARENT); },
     [](HDC dc) { return text(GetBkMode(dc)); }},
    {"text alignment", [](HDC dc, HGDIOBJ) { SetTextAlign(dc, TA_RIGHT | TA_BOTTOM); },
     [](HDC dc) { return text(GetTextAlign(dc)); }},
    {"arc direction", [](HDC dc, HGDIOBJ) { SetArcDirection(dc, AD_CLOCKWISE); },
     [](HDC dc) { return text(GetArcDirection(dc)); }},
    {"current position", [](HDC dc, HGDIOBJ) { MoveToEx(dc, 7, 8, nullptr); },
     [](HDC dc) { return pointRead(GetCurrentPositionEx, dc); }},
    {"viewport origin", [](HDC dc, HGDIOBJ) { SetViewportOrgEx(dc, 3, 4, nullptr); },
     [](HDC dc) { return pointRead(GetViewportOrgEx, dc); }},
    {"brush origin", [](HDC dc, HGDIOBJ) { SetBrushOrgEx(dc, 5, 6, nullptr); },
     [](HDC dc) { return pointRead(GetBrushOrgEx, dc); }},
    {"DC brush colour", [](HDC dc, HGDIOBJ) { SetDCBrushColor(dc, RGB(7, 8, 9)); },
     [](HDC dc) { return text(GetDCBrushColor(dc)); }},
    {"DC pen colour", [](HDC dc, HGDIOBJ) { SetDCPenColor(dc, RGB(10, 11, 12)); },
     [](HDC dc) { return text(GetDCPenColor(dc)); }},
    {"narrowed clip", [](HDC dc, HGDIOBJ) { IntersectClipRect(dc, 1, 1, 3, 3); },
     [](HDC dc) {
       RECT box{};
       const int kind = GetClipBox(dc, &box);
       return text(kind) + ";" + text(box.left, box.top, box.right, box.bottom);
     }},
    {"excluded clip", [](HDC dc, HGDIOBJ) { ExcludeClipRect(dc, 0, 0, 4, 10); },
     [](HDC dc) {
       // The excluded strip spans the full height of 10, so what remains is still one rectangle,
       // from x = 4 to 10, and the change shows in the left edge of the box.
       RECT box{};
       const int kind = GetClipBox(dc, &box);
       return text(kind) + ";" + text(box.left, box.top, box.right, box.bottom);
     }},
};

TEST_F(ObjectsTest, RestoreBringsBackEveryAttribute) {
  HDC screen = windowDC(10, 10);
  // A memory DC is needed because the bitmap row can change nothing in a window DC.
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP main = CreateCompatibleBitmap(screen, 10, 10);
  // The size differs from main's, so that selecting spare changes the clip box as well as the
  // handle.
  HBITMAP spare = CreateCompatibleBitmap(screen, 6, 4);
  SelectObject(dc, main);
  for (const DcAttributeCase& c : kDcAttributeCases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.read(dc);
    // A depth of 1 each time shows that the previous row's restore left no saved level behind.
    ASSERT_EQ(SaveDC(dc), 1);
    c.change(dc, spare);
    // Without this check, a change that had no effect would let the restore check below pass for
    // nothing.
    ASSERT_NE(c.read(dc), before) << "the change took";
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(c.read(dc), before);
  }
  // All at once, restored through two levels.
  std::vector<std::string> before;
  for (const DcAttributeCase& c : kDcAttributeCases) before.push_back(c.read(dc));
  SaveDC(dc);
  for (const DcAttributeCase& c : kDcAttributeCases) c.change(dc, spare);
  // The second level and the R2_NOT after it must both be thrown away: restoring level 1 goes past
  // them to the state before any change.
  SaveDC(dc);
  SetROP2(dc, R2_NOT);
  ASSERT_TRUE(RestoreDC(dc, 1));
  for (std::size_t i = 0; i < std::size(kDcAttributeCases); ++i) {
    EXPECT_EQ(kDcAttributeCases[i].read(dc), before[i]) << kDcAttributeCases[i].name;
  }
  // The DC goes first because main is still selected in it, and a selected bitmap cannot be
  // deleted.
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(main));
  EXPECT_TRUE(DeleteObject(spare));
}

// A released DC's storage serves the next DC made: that one starts as a
// new DC in every attribute, draws where it is told, and the released
// handle stays dead.
TEST_F(ObjectsTest, ADcMadeFromAReleasedOneStartsFreshAndTheOldHandleStaysDead) {
  HDC screen = windowDC(10, 10);
  HBITMAP main = CreateCompatibleBitmap(screen, 10, 10);
  HBITMAP spare = CreateCompatibleBitmap(screen, 6, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  std::vector<std::string> fresh;
  // The expected values come from a real new DC instead of a written list. With main selected its
  // clip is 10 x 10, the same as that of the window DC it is compared with later. Deleting it
  // afterwards frees main for the loop.
  HDC reference = CreateCompatibleDC(screen);
  SelectObject(reference, main);
  for (const DcAttributeCase& c : kDcAttributeCases) fresh.push_back(c.read(reference));
  DeleteDC(reference);

  // The released DC is once a memory DC and once a window DC, because each kind could leave
  // different traces in the storage.
  for (const bool memory : {true, false}) {
    SCOPED_TRACE(memory ? "memory DC" : "window DC");
    HDC old = memory ? CreateCompatibleDC(screen) : windowDC(10, 10);
    // Kept only as an address to compare with later; it is not read through once the DC has been
    // released.
    const DeviceContext* storage = lookupDC(old);
    ASSERT_NE(storage, nullptr);
    if (memory) SelectObject(old, main);
    // For the window DC the bitmap row selects nothing; all the other changes still apply.
    for (const DcAttributeCase& c : kDcAttributeCases) c.change(old, spare);
    SaveDC(old);
    // The pen is now the current one and, after the next save, also part of a saved level.
    // Releasing the DC has to let go of both holds, or the deletion of the pen below fails.
    SelectObject(old, pen);
    SaveDC(old);
    if (memory) {
      EXPECT_TRUE(DeleteDC(old));
    } else {
      releaseWindowDC(old);
    }
    EXPECT_TRUE(DeleteObject(pen)) << "the released DC holds no object";

    // A window DC made from it: a new one's attributes, its own surface.
    HDC made = windowDC(10, 10, kWhite);
    EXPECT_EQ(lookupDC(made), storage) << "the storage was used again";
    // Same storage but another handle value: this difference is what lets the old handle be told
    // from the new one.
    EXPECT_NE(made, old);
    for (std::size_t i = 0; i < std::size(kDcAttributeCases); ++i) {
      if (std::string(kDcAttributeCases[i].name).starts_with("bitmap")) continue;  // a window DC has none
      EXPECT_EQ(kDcAttributeCases[i].read(made), fresh[i]) << kDcAttributeCases[i].name;
    }
    EXPECT_EQ(GetObjectType(made), OBJ_DC);
    EXPECT_FALSE(RestoreDC(made, -1)) << "no saved state";
    // SetPixel returns the colour it really stored. Had the two-colour mapping of a monochrome
    // bitmap stayed behind in the storage, red would come back as black.
    EXPECT_EQ(SetPixel(made, 2, 3, RGB(255, 0, 0)), RGB(255, 0, 0)) << "not mapped to black or white";
    EXPECT_EQ(surface().at(2, 3), 0xff0000u);
    RECT box{};
    EXPECT_EQ(GetClipBox(made, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);

    // The old handle names nothing, though its storage lives on.
    EXPECT_EQ(lookupDC(old), nullptr);
    // GetROP2 returns 0 for a bad DC, while made would give R2_COPYPEN, so a stale handle that
    // reached the reused storage would show here.
    EXPECT_EQ(GetROP2(old), 0);
    EXPECT_EQ(SelectObject(old, GetStockObject(WHITE_PEN)), nullptr);
    EXPECT_EQ(GetObjectType(old), 0);
    EXPECT_FALSE(releaseDC(old));
    EXPECT_FALSE(DeleteDC(old));
    EXPECT_EQ(GetROP2(made), R2_COPYPEN) << "the live DC is untouched by the stale calls";
    // Puts the storage back, so that the memory DC made next can receive it.
    releaseWindowDC(made);

    // A memory DC made from it again has its 1 x 1 monochrome bitmap.
    HDC again = CreateCompatibleDC(screen);
    EXPECT_EQ(lookupDC(again), storage);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(GetCurrentObject(again, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(SetPixel(again, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(GetObjectType(again), OBJ_MEMDC);
    DeleteDC(again);
    // The pen was deleted in this pass to prove that nothing held it, so the next pass needs
    // another. The one made in the last pass is deleted after the loop.
    pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  }
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(main));
  EXPECT_TRUE(DeleteObject(spare));
}

TEST_F(ObjectsTest, MemoryDCsDrawIntoTheirBitmap) {
  HDC screen = windowDC(10, 10);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 6, 4);
  HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_NE(old, nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(memory, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);
  SetPixel(memory, 5, 3, RGB(10, 20, 30));
  // 10, 20 and 30 are 0x0a, 0x14 and 0x1e. The pixel (5, 3) is the last one of the 6 x 4 bitmap,
  // and x = 6 in the next check is the first one outside.
  EXPECT_EQ(bitmapSurface(bitmap)->at(5, 3), 0x0a141eu);
  EXPECT_EQ(SetPixel(memory, 6, 3, 0), CLR_INVALID);
  EXPECT_EQ(surface().at(5, 3), kWhite) << "the window is not touched";

  // A bitmap sits in one DC at a time.
  HDC other = CreateCompatibleDC(screen);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  // Swapping the bitmap out of the first DC is what allows the other DC to take it in the next
  // line.
  SelectObject(memory, old);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);
  // Deleting the DC also lets go of the bitmap still selected in it, so the bitmap can be deleted
  // without being swapped out first.
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(bitmap));

  // On a monochrome bitmap every colour becomes black or white.
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  SelectObject(memory, mono);
  EXPECT_EQ(CreateCompatibleBitmap(memory, 2, 2) != nullptr, true);
  EXPECT_EQ(SetPixel(memory, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(memory, 1, 0, RGB(100, 100, 100)), RGB(0, 0, 0));
  // Pure red becomes black although one of its channels is at full strength.
  EXPECT_EQ(SetPixel(memory, 2, 0, RGB(255, 0, 0)), RGB(0, 0, 0));
  SelectObject(memory, old);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(memory));
  EXPECT_FALSE(DeleteDC(screen)) << "window DCs are released, not deleted";
  EXPECT_FALSE(releaseDC(CreateCompatibleDC(nullptr))) << "memory DCs are deleted, not released";
  EXPECT_TRUE(DeleteObject(mono));
}

TEST_F(ObjectsTest, CreateBitmapReadsDeviceRows) {
  // Monochrome rows padded to 16 bits: 1 is white.
  const std::uint8_t monoBits[] = {0xa0, 0x00, 0x40, 0x00};
  // The high bit is the leftmost pixel. 0xa0 begins with bits 101, giving white, black, white; the
  // second row starts two bytes on, where 0x40 begins with 010 and makes only the middle pixel
  // white.
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, monoBits);
  std::shared_ptr<Surface> m = bitmapSurface(mono);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->at(0, 0), kWhite);
  EXPECT_EQ(m->at(1, 0), kBlack);
  EXPECT_EQ(m->at(2, 0), kWhite);
  EXPECT_EQ(m->at(1, 1), kWhite);
  const std::uint8_t colorBits[] = {0x30, 0x20, 0x10, 0x00, 0xff, 0x00, 0x00, 0x00};  // B, G, R, x
  HBITMAP color = CreateBitmap(2, 1, 1, 32, colorBits);
  EXPECT_EQ(bitmapSurface(color)->at(0, 0), 0x102030u);
  EXPECT_EQ(bitmapSurface(color)->at(1, 0), 0x0000ffu);
  EXPECT_EQ(CreateBitmap(-1, 2, 1, 1, nullptr), nullptr);
  // Two colour planes are refused, and so are 7 bits per pixel in the next call.
  EXPECT_EQ(CreateBitmap(2, 2, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(2, 2, 1, 7, nullptr), nullptr);
  // At 4 bytes per pixel this would need 2 to the power 42 bytes, far more than a 32-bit size can
  // hold.
  EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), nullptr) << "refused, not allocated";
  HDC dc = windowDC(2, 2);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 5), nullptr);
  // A width of zero is not an error here: the result is a 1 x 1 monochrome bitmap and the
  // requested height of 5 is ignored. A negative width, as above, does fail.
  HBITMAP tiny = CreateCompatibleBitmap(dc, 0, 5);
  BITMAP bm{};
  GetObjectA(tiny, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(CreateCompatibleBitmap(windowHandleAsDC(), 5, 5), nullptr);
  // The top byte is dropped, so 0xff123456 is stored as 0x123456. The vector is a temporary that
  // dies at the end of this statement, so the pixels have to be copied during the call.
  HBITMAP pixels = createBitmapFromPixels(2, 1, std::vector<std::uint32_t>{0xff123456, 0x00abcdef}.data());
  EXPECT_EQ(bitmapSurface(pixels)->at(0, 0), 0x123456u);
  EXPECT_EQ(bitmapSurface(pixels)->at(1, 0), 0xabcdefu);
  EXPECT_EQ(createBitmapFromPixels(0, 1, nullptr), nullptr);
  for (HBITMAP b : {mono, color, tiny, pixels}) EXPECT_TRUE(DeleteObject(b));
}

// A bottom-up DIB of the given depth: header, palette, rows.
struct DibCase {
  int bitCount;
  // Empty for 24 and 32 bits, where the rows hold the colours themselves.
  std::vector<RGBQUAD> palette;
  std::vector<std::uint8_t> bits;  // two rows of two pixels, bottom row first
  // Expected surface values as 0xRRGGBB. The top pair comes from the second stored row.
  std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(ObjectsTest, CreateDIBitmapReadsEveryDepth) {
  // RGBQUAD lists blue, green, red and a reserved byte, which is why red has its 255 in third
  // place.
  const RGBQUAD red{0, 0, 255, 0}, green{0, 255, 0, 0}, blue{255, 0, 0, 0};
  // For example, in the 4-bit case the bottom row 0x21 holds index 2 and then 1, blue and green,
  // and the top row 0x05 holds index 0, red, and then 5, which is past the three palette entries.
  const DibCase cases[] = {
      // 1 bit: bottom row "01", top row "10".
      {1, {red, green}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}, 0x00ff00, 0xff0000, 0xff0000, 0x00ff00},
      // 4 bits with a short palette: index 5 has no entry and reads black.
      {4, {red, green, blue}, {0x21, 0, 0, 0, 0x05, 0, 0, 0}, 0xff0000, 0x000000, 0x0000ff, 0x00ff00},
      // 8 bits.
      {8, {red, green, blue}, {2, 1, 0, 0, 0, 2, 0, 0}, 0xff0000, 0x0000ff, 0x0000ff, 0x00ff00},
      // 24 bits, B G R, rows padded to four bytes.
      {24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}, 0x0000ff, 0xffffff, 0xff0000, 0x00ff00},
      // 32 bits.
      {32, {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}, 0x090807, 0x0c0b0a, 0x030201, 0x060504},
  };
  HDC dc = windowDC(4, 4);
  for (const DibCase& c : cases) {
    // A byte buffer holds the header with the palette straight after it, because BITMAPINFO itself
    // declares room for only one colour.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + c.palette.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(c.bitCount);
    // Gives the true palette length. The 4-bit case has 3 entries where 16 are possible, and this
    // count is how a reader can tell that index 5 has none.
    h.biClrUsed = static_cast<DWORD>(c.palette.size());
    std::memcpy(info.data(), &h, sizeof h);
    // Skipped when empty, since an empty vector may give a null pointer, which memcpy must not get
    // even for zero bytes.
    if (!c.palette.empty()) std::memcpy(info.data() + sizeof h, c.palette.data(), c.palette.size() * sizeof(RGBQUAD));
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    // The header goes in twice: h describes the bitmap to make, and bmi describes the layout and
    // colours of the bits.
    HBITMAP b = CreateDIBitmap(dc, &h, CBM_INIT, c.bits.data(), bmi, DIB_RGB_COLORS);
    ASSERT_NE(b, nullptr) << c.bitCount;
    std::shared_ptr<Surface> s = bitmapSurface(b);
    EXPECT_EQ(s->at(0, 0), c.topLeft) << c.bitCount;
    EXPECT_EQ(s->at(1, 0), c.topRight) << c.bitCount;
    EXPECT_EQ(s->at(0, 1), c.bottomLeft) << c.bitCount;
    EXPECT_EQ(s->at(1, 1), c.bottomRight) << c.bitCount;
    EXPECT_TRUE(DeleteObject(b));
    // Bad requests: no bits, palette indexes, a broken header.
    EXPECT_EQ(CreateDIBitmap(dc, &h, CBM_INIT, nullptr, bmi, DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(dc, &h, CBM_INIT, c.bits.data(), bmi, DIB_PAL_COLORS), nullptr);
  }
  BITMAPINFOHEADER bad{};
  // 7 is smaller than any DIB header, so the call must fail even though the dimensions are usable
  // and the bits are present.
  bad.biSize = 7;
  bad.biWidth = 2;
  bad.biHeight = 2;
  std::uint8_t bits[16] = {};
  EXPECT_EQ(CreateDIBitmap(dc, &bad, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(&bad), DIB_RGB_COLORS),
            nullptr);
  // Without CBM_INIT the bitmap is made and left black.
  bad.biSize = sizeof bad;
  // No bits are read without CBM_INIT, so null is accepted for both the bits and their
  // description, and the bit count of 0 left in the header does no harm.
  HBITMAP blank = CreateDIBitmap(dc, &bad, 0, nullptr, nullptr, DIB_RGB_COLORS);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(bitmapSurface(blank)->at(1, 1), 0u);
  DeleteObject(blank);
}

TEST_F(ObjectsTest, ClipCallsReportTheRegionKind) {
  HDC dc = windowDC(50, 50);
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 40, 40), SIMPLEREGION);
  // Cutting a hole from the middle of the 30 x 30 square leaves a ring, which is not a single
  // rectangle. The outer edges stay, so the box below is still 10 to 40.
  EXPECT_EQ(ExcludeClipRect(dc, 20, 20, 30, 30), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 40);
  // What is left is the square from 10 to 15. It lies clear of the hole that starts at 20, so the
  // region is simple again.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 15, 15), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(dc, 30, 30, 35, 35), NULLREGION);
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  // box held 40 here from the earlier call, so the 0 shows that an empty clip still writes an
  // empty box.
  EXPECT_EQ(box.right, 0);
  EXPECT_EQ(IntersectClipRect(windowHandleAsDC(), 0, 0, 1, 1), ERROR);
  EXPECT_EQ(GetClipBox(dc, nullptr), ERROR);
}

TEST_F(ObjectsTest, DcColourObjectsDrawInTheDcsColours) {
  HDC dc = windowDC(10, 10);
  // Both objects are selected before the colours are set, so the drawing below shows that the
  // colours are looked up in the DC when it draws and not fixed at selection.
  SelectObject(dc, GetStockObject(DC_PEN));
  SelectObject(dc, GetStockObject(DC_BRUSH));
  // The setters return the previous colour, which for a fresh DC is black for the pen and white
  // for the brush.
  EXPECT_EQ(SetDCPenColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(SetDCBrushColor(dc, RGB(0, 0, 255)), RGB(255, 255, 255));
  Rectangle(dc, 0, 0, 5, 5);
  EXPECT_EQ(surface().at(0, 0), 0xff0000u);
  EXPECT_EQ(surface().at(2, 2), 0x0000ffu);
}

TEST_F(ObjectsTest, StaleAndForeignDCsFailWithTheDocumentedResult) {
  HDC dc = windowDC(10, 10);
  releaseWindowDC(dc);
  EXPECT_FALSE(releaseDC(dc)) << "released twice";
  EXPECT_EQ(lookupDC(dc), nullptr);
  // Three ways to be wrong: a handle that was valid once, a live handle of another kind, and null.
  // All must give the same result.
  for (HDC bad : {dc, windowHandleAsDC(), static_cast<HDC>(nullptr)}) {
    EXPECT_EQ(SetROP2(bad, R2_XORPEN), 0);
    EXPECT_EQ(GetROP2(bad), 0);
    // Each failure value is one that cannot be a real answer. 0 is black as a colour and TA_LEFT
    // with TA_TOP as an alignment, so those calls use CLR_INVALID and GDI_ERROR; raster operations
    // and background modes start at 1, so there 0 is free.
    EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(GetBkColor(bad), CLR_INVALID);
    EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
    EXPECT_EQ(GetTextAlign(bad), static_cast<UINT>(GDI_ERROR));
    EXPECT_EQ(SetArcDirection(bad, AD_CLOCKWISE), 0);
    EXPECT_FALSE(SetViewportOrgEx(bad, 1, 1, nullptr));
    EXPECT_EQ(SaveDC(bad), 0);
    EXPECT_FALSE(RestoreDC(bad, -1));
    EXPECT_EQ(GetDeviceCaps(bad, LOGPIXELSX), 0);
    EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetCurrentObject(bad, OBJ_PEN), nullptr);
    EXPECT_FALSE(DeleteDC(bad));
    EXPECT_FALSE(releaseDC(bad));
  }
  EXPECT_EQ(CreateCompatibleDC(windowHandleAsDC()), nullptr);
  // Bad values leave a live DC as it was.
  HDC live = windowDC(4, 4);
  // Raster operations run from 1 to 16, so 17 and 0 are the nearest values outside on either side.
  // In the same way 3 is just past OPAQUE, the last background mode.
  EXPECT_EQ(SetROP2(live, 17), 0);
  EXPECT_EQ(SetROP2(live, 0), 0);
  EXPECT_EQ(GetROP2(live), R2_COPYPEN);
  EXPECT_EQ(SetBkMode(live, 3), 0);
  EXPECT_EQ(GetBkMode(live), OPAQUE);
}

TEST_F(ObjectsTest, DeviceCapsComeFromTheHost) {
  HDC dc = windowDC(4, 4);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  // The DC's surface is only 4 x 4, so the resolution describes the screen and not the surface
  // drawn on.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 768);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
}

// Uses a plain TEST because the fixture always starts its host at 96 dpi. Starting, releasing the
// DC and stopping are therefore done by hand.
TEST(GdiScale, StockFontsFollowTheDpi) {
  System::start(std::make_unique<FakeHost>(144));
  HDC dc = createDC(DcTarget{std::make_shared<Surface>(2, 2), {0, 0}, {RECT{0, 0, 2, 2}}, nullptr});
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
  LOGFONTA lf{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // The value matches the height at 96 dpi scaled up: 11 * 144 / 96 = 16.5, rounded away from zero
  // to 17.
  EXPECT_EQ(lf.lfHeight, -17);  // 8 points at 144 dpi, rounded
  releaseDC(dc);
  System::stop();
}

TEST(GdiNotRunning, EveryCallFailsLikeABadHandle) {
  // Makes certain that nothing is running, whichever tests ran before. Stopping is allowed even
  // when the system was not started.
  System::stop();
  EXPECT_EQ(GetStockObject(WHITE_PEN), nullptr);
  EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), nullptr);
  EXPECT_EQ(CreateSolidBrush(0), nullptr);
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  EXPECT_EQ(createDC(DcTarget{}), nullptr);
  EXPECT_EQ(createBitmapFromPixels(1, 1, nullptr), nullptr);
  EXPECT_EQ(createFontObject(LOGFONTA{}), nullptr);
  // The result type has no separate failure value, so 0 here looks the same as black; the brush
  // call below does fail visibly with null.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0u);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), nullptr);
  EXPECT_EQ(DlrGdiLiveObjectCount(), 0u);
  EXPECT_EQ(DlrGdiLiveDCCount(), 0u);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(1)));
}

}  // namespace
}  // namespace dlr::gdi::testing

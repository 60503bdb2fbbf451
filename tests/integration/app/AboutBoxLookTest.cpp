// What the About box shows: its texts in template order and its picture,
// pixel for pixel the program's bitmap 134.
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "DialoraFixture.h"

namespace dialora_test {
namespace {

// Opens the About box from the main dialog and compares what it shows with the program's own
// resources. The work is queued as steps that run inside runDialog: one posts the menu command,
// the next inspects the box and closes it, and the last ends the main dialog. Commands are posted,
// so a step can return before the modal box starts.
class AboutBoxLook : public DialoraTest {
 protected:
  HWND aboutBox() const {
    HWND active = ::GetActiveWindow();
    return textOf(active) == "About Dialora" ? active : nullptr;
  }
};

TEST_F(AboutBoxLook, ShowsItsTextsAndBitmap134) {
  step([&] { ::PostMessageA(dialog(), WM_SYSCOMMAND, IDM_ABOUT_ITEM, 0); });
  step([&] {
    HWND box = aboutBox();
    ASSERT_NE(box, nullptr);
    std::vector<std::string> texts;
    HWND picture = nullptr;
    // Walks the children in Z-order, which for a dialog is the order its template creates them in.
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if ((::GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
        picture = c;
      } else {
        texts.push_back(textOf(c));
      }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Angle box application", "You can use it freely.", "OK", "System...",
                                               "https://dialora.example.org", "", "", "You can use it freely."}));
    ASSERT_NE(picture, nullptr);

    // The bitmap as the program's resources hold it, drawn into memory.
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_ABOUT_PICTURE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(::GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    ASSERT_EQ(info.bmWidth, 166);
    ASSERT_EQ(info.bmHeight, 68);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT r = clientRect(picture);
    // Equal sizes are required first, because the loop below compares the control and the bitmap
    // point by point, without scaling.
    ASSERT_EQ(r.right - r.left, info.bmWidth);
    ASSERT_EQ(r.bottom - r.top, info.bmHeight);
    int differ = 0;
    int colours = 0;
    COLORREF first = ::GetPixel(memory, 0, 0);
    for (int y = 0; y < info.bmHeight; ++y) {
      for (int x = 0; x < info.bmWidth; ++x) {
        const COLORREF want = ::GetPixel(memory, x, y);
        // Counts pixels unlike the top left one, not distinct colours. Over 1000 of the 166 x 68 =
        // 11288 must differ, or a blank bitmap could match a blank control.
        colours += want != first;
        differ += pixel(onScreen(picture, x, y)) != want;
      }
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    EXPECT_GT(colours, 1000) << "a picture, not a plain area";
    EXPECT_EQ(differ, 0) << "pixels of the About picture unlike bitmap 134";
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  step([&] { ::PostMessageA(dialog(), WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(runDialog(), IDCANCEL);
}

}  // namespace
}  // namespace dialora_test

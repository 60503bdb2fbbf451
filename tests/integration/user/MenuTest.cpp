/*
 * Exercises the menu calls on window system menus and on menus built by hand, checking each change
 * by reading the menu back. Items are reached either by position or by command, and a search by
 * command goes down into submenus. Handles are followed past their end: reverting a system menu or
 * destroying a parent menu makes the old handles invalid, and later calls on such handles must
 * fail.
 */
#include <gtest/gtest.h>

#include <string>

#include <win32/user.h>
#include "support/HeadlessTest.h"

namespace dlr::test {
namespace {

class MenuTest : public HeadlessTest {
 protected:
  // A repeated registration fails and its result is ignored, since the class already there serves
  // as well.
  HWND makeWindow(DWORD style) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MenuTestWindow";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MenuTestWindow", "Menus", style, 10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
  }

  // Text beyond 63 characters is cut off.
  static std::string itemText(HMENU menu, int position) {
    char text[64] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
  }
};

TEST_F(MenuTest, AFixedDialogsSystemMenuMovesAndClosesAndTakesAppendedItems) {
  HWND window = makeWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU);
  HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetSystemMenu(window, FALSE), menu) << "the same menu on every request";

  // The style has no sizing border and no minimize or maximize box, so only Move, a separator and
  // Close are there.
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_MOVE));
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(SC_CLOSE));

  EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenuA(menu, MF_STRING, 0x0010, "&About Dialora..."));
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemID(menu, 4), 0x0010u);
  EXPECT_EQ(itemText(menu, 4), "&About Dialora...");

  // Reverting drops the window's copy; the next request builds a fresh one.
  EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(menu));
  HMENU fresh = GetSystemMenu(window, FALSE);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetMenuItemCount(fresh), 3);
}

TEST_F(MenuTest, ItemsAreFoundByCommandInSubmenusAndEdited) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(file, MF_STRING, 100, "&Open"));
  ASSERT_TRUE(AppendMenuA(file, MF_STRING, 101, "E&xit"));
  ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu) << "a submenu has no command";
  // For a submenu the item count sits above the low byte, which holds the flags.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 2u) << "a submenu reports its item count";

  // The call names the bar, but item 101 is in the submenu, so the new item goes in there before
  // it, at position 1.
  EXPECT_TRUE(InsertMenuA(bar, 101, MF_BYCOMMAND | MF_STRING, 102, "&Save"));
  EXPECT_EQ(GetMenuItemID(file, 1), 102u);
  // The return value is the state before the change, so it still says enabled.
  EXPECT_EQ(EnableMenuItem(bar, 100, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(GetMenuState(bar, 100, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_TRUE(DeleteMenu(bar, 102, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 2);

  // Destroying the bar takes its submenus with it.
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));
}

TEST_F(MenuTest, BadHandlesAndWindowsWithoutASystemMenuFail) {
  HWND plain = makeWindow(WS_POPUP);
  EXPECT_EQ(GetSystemMenu(plain, FALSE), nullptr);
  EXPECT_EQ(GetSystemMenu(reinterpret_cast<HWND>(0x1234), FALSE), nullptr);

  HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu)) << "destroyed twice";
  EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "x"));
  // -1 tells a bad handle from an empty menu, which would give 0.
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_EQ(GetMenuItemID(menu, 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION), 0);
  // The outer menu is a valid one, so only the submenu handle can make this fail.
  EXPECT_FALSE(AppendMenuA(CreateMenu(), MF_POPUP, 0x777, "stale submenu"));
}

}  // namespace
}  // namespace dlr::test

// The headless screen as a program's own test uses it, through its public
// class alone: windows show on it, injected input reaches them, and a
// screen whose system another one replaced does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <headless/HeadlessScreen.h>

namespace {

std::string textOf(HWND w) {
  char text[64] = "";
  ::GetWindowTextA(w, text, sizeof text);
  return text;
}

TEST(HeadlessScreen, ShowsWhatWindowsPaintAndDeliversInput) {
  dialora::HeadlessScreen screen(640, 480);
  HWND rect = ::CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 10, 10, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
  HWND edit = ::CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 10, 120, 24, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(rect, nullptr);
  ASSERT_NE(edit, nullptr);
  screen.pump();
  EXPECT_EQ(screen.pixel(30, 30), RGB(0, 0, 0));
  EXPECT_EQ(screen.pixel(400, 400), RGB(0, 128, 128)) << "the desktop where no window is";

  screen.click(150, 20);
  screen.typeText("427");
  screen.key(VK_BACK);
  screen.pump();
  EXPECT_EQ(textOf(edit), "42");

  const std::string png = (std::filesystem::temp_directory_path() / "headless-screen-test.png").string();
  EXPECT_TRUE(screen.savePng(png));
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  std::filesystem::remove(png);
}

TEST(HeadlessScreen, OneWhoseSystemAnotherReplacedDoesNothing) {
  auto first = std::make_unique<dialora::HeadlessScreen>();
  dialora::HeadlessScreen second(320, 240);
  EXPECT_EQ(first->pixel(0, 0), CLR_INVALID);
  EXPECT_EQ(first->pump(), 0);
  EXPECT_FALSE(first->savePng((std::filesystem::temp_directory_path() / "never.png").string()));
  first->click(5, 5);
  first.reset();  // leaves the second's system running
  EXPECT_EQ(second.pixel(5, 5), RGB(0, 128, 128));
  HWND w = ::CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 0, 0, 20, 20, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  second.pump();
  EXPECT_EQ(second.pixel(5, 5), RGB(0, 0, 0));
}

}  // namespace

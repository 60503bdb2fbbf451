// The clipboard: CF_TEXT in code page 1252 over the host's UTF-8 text.
#include <cstring>
#include <string>

#include "core/Clipboard.h"
#include "support/HeadlessTest.h"

using namespace dlr::test;

namespace {

// Drives the clipboard calls against the headless host and checks both conversions: line ends and
// characters are translated on the way out and on the way in, and outside an open and close pair
// the data calls are refused.
class Clipboard : public HeadlessTest {};

TEST_F(Clipboard, TextRoundTripsThroughTheHostAsUtf8) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // once at a time
  ASSERT_TRUE(EmptyClipboard());
  // Byte E9 becomes C3 A9, and 80, the euro sign, becomes E2 82 AC; the space keeps the 5 out of
  // the hex escape.
  const char text[] = "caf\xE9\r\n\x80 5";
  EXPECT_EQ(SetClipboardData(CF_TEXT, const_cast<char*>(text)), static_cast<HANDLE>(const_cast<char*>(text)));
  EXPECT_EQ(host().clipboardText(), "caf\xC3\xA9\n\xE2\x82\xAC 5");
  ASSERT_TRUE(CloseClipboard());

  host().setClipboardText("line\nnext \xE4\xB8\xAD");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // only while open
  ASSERT_TRUE(OpenClipboard(nullptr));
  const char* got = static_cast<const char*>(GetClipboardData(CF_TEXT));
  ASSERT_NE(got, nullptr);
  // The Chinese character has no place in code page 1252, so it arrives as a question mark.
  EXPECT_STREQ(got, "line\r\nnext ?");
  EXPECT_EQ(GetClipboardData(2), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());

  // These helpers need no open clipboard.
  EXPECT_EQ(dlr::user::clipboardText(), "line\r\nnext ?");
  dlr::user::setClipboardText("a\r\nb");
  EXPECT_EQ(host().clipboardText(), "a\nb");
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, const_cast<char*>(text)), nullptr);
}

TEST_F(Clipboard, BeepsReachTheHost) {
  EXPECT_TRUE(MessageBeep(0));
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_EQ(host().beepCount(), 2);
}

}  // namespace

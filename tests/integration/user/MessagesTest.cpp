// Sending, posting and retrieving messages.
#include <gmock/gmock.h>

#include <vector>

#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Exercises the message queue and direct sends on a headless host: nested sends, the order and
// filtering of posts, quitting, waiting, message time and position, and the key and character
// messages made from host input. Each test gets a fresh popup window from a MessageRecorder. Input
// goes in through the Win32 calls or host(), and pump() or an explicit peek loop drains the queue.
// Results are read from the MSG taken out or from what the recorder saw. Tests of the keyboard
// show and focus the window first, so that the keys have a target.
constexpr UINT kNest = WM_USER + 1;

class Messages : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    window = rec.create(WS_POPUP, 0, 0, 50, 50);
    ASSERT_NE(window, nullptr);
    rec.clear();
  }
  MessageRecorder rec;
  HWND window = nullptr;
};

TEST_F(Messages, ReentrantSendsReturnInnermostFirst) {
  std::vector<int> entered;
  std::vector<int> left;
  rec.handler = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != kNest) return std::nullopt;
    const int n = static_cast<int>(wp);
    // Noted before the nested send and again after it, so one list grows on the way down and the
    // other on the way back up.
    entered.push_back(n);
    // Each level adds its own depth to what the deeper ones returned.
    const LRESULT inner = n > 0 ? SendMessageA(h, kNest, n - 1, 0) : 0;
    left.push_back(n);
    return inner + n;
  };
  // The level with wp 0 returns 0, the next 0 + 1, then 1 + 2, 3 + 3, 6 + 4 and 10 + 5, so the
  // outermost send yields 15.
  EXPECT_EQ(SendMessageA(window, kNest, 5, 0), 5 + 4 + 3 + 2 + 1);
  EXPECT_THAT(entered, ElementsAre(5, 4, 3, 2, 1, 0));
  EXPECT_THAT(left, ElementsAre(0, 1, 2, 3, 4, 5));
}

TEST_F(Messages, RunawayRecursionEndsWithZero) {
  int depth = 0;
  int deepest = 0;
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != kNest) return std::nullopt;
    deepest = std::max(deepest, ++depth);
    const LRESULT inner = SendMessageA(h, kNest, 0, 0);  // never stops by itself
    --depth;
    return inner + 1;
  };
  const LRESULT r = SendMessageA(window, kNest, 0, 0);
  // The innermost send was refused with 0; every level above added one.
  EXPECT_EQ(r, deepest);
  EXPECT_GT(deepest, 50);
  EXPECT_LT(deepest, 10000);
  // The limit is on nesting, not a count: a fresh send works again.
  rec.handler = nullptr;
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 0);
  // A refused send also gives 0, so a text of length 3 is needed to tell a working send from a
  // refused one.
  SetWindowTextA(window, "abc");
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(Messages, PostedMessagesArriveInOrder) {
  for (UINT i = 0; i < 50; ++i) {
    // Posts with i = 0, 3, 6 and so on go to the thread, the others to the window, so both kinds
    // interleave in one queue.
    ASSERT_TRUE(PostMessageA(i % 3 == 0 ? nullptr : window, WM_USER + i, i, static_cast<LPARAM>(i) * 2));
  }
  std::vector<UINT> order;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message < WM_USER) continue;
    order.push_back(msg.message - WM_USER);
    // wParam carries i, from which target and lParam can be worked out again: 4 means the window
    // and 8, 6 means no window and 12.
    EXPECT_EQ(msg.hwnd, msg.wParam % 3 == 0 ? nullptr : window);
    EXPECT_EQ(msg.lParam, static_cast<LPARAM>(msg.wParam) * 2);
  }
  std::vector<UINT> expected;
  for (UINT i = 0; i < 50; ++i) expected.push_back(i);
  EXPECT_THAT(order, ElementsAreArray(expected));
}

TEST_F(Messages, ThreadMessagesAreNotDispatchedToWindows) {
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 7, 1, 2));
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, WM_USER + 7u);
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_EQ(rec.count(WM_USER + 7), 0);
}

TEST_F(Messages, FiltersByRangeAndWindowAndKeepsWhatIsNotRemoved) {
  HWND other = rec.create(WS_POPUP, 0, 0, 10, 10);
  PostMessageA(window, WM_USER + 1, 0, 0);
  PostMessageA(other, WM_USER + 5, 0, 0);
  PostMessageA(window, WM_USER + 3, 0, 0);
  PostMessageA(nullptr, WM_USER + 4, 0, 0);
  MSG msg;
  // The queue holds 1, 5, 3, 4 in posting order. The range 3 to 5 skips 1 and finds 5, since the
  // oldest match wins and not the lowest number.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 5, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  // -1 takes only messages without a window.
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 4u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 100, PM_REMOVE));
}

TEST_F(Messages, FilteredTakesAndDeadWindowsKeepTheOrderOfTheRest) {
  HWND other = rec.create(WS_POPUP, 0, 0, 10, 10);
  HWND doomed = rec.create(WS_POPUP, 0, 0, 10, 10);
  MSG msg;
  // Rounds of posts and takes, so that the queue's first message walks far
  // past where it started; each round takes from the middle by range and by
  // window, and loses the messages of a window destroyed meanwhile.
  for (UINT round = 0; round < 40; ++round) {
    // Each round owns ten numbers, so what is left names its round and slot: round 21 posts
    // offsets 210 to 214.
    const UINT base = WM_USER + 100 + round * 10;
    PostMessageA(window, base, round, 0);
    PostMessageA(other, base + 1, round, 0);
    PostMessageA(doomed, base + 2, round, 0);
    PostMessageA(window, base + 3, round, 0);
    PostMessageA(nullptr, base + 4, round, 0);
    // Done after this round's post, so the destruction takes base + 2 of rounds 0 to 20 with it;
    // from round 21 on the posts go to the new window.
    if (round == 20) {
      DestroyWindow(doomed);
      doomed = rec.create(WS_POPUP, 0, 0, 10, 10);
    }
    ASSERT_TRUE(PeekMessageA(&msg, other, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, base + 1);
    // base + 4 also matches the range but was posted later, so it stays.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, base + 3, base + 4, PM_REMOVE));
    EXPECT_EQ(msg.message, base + 3);
    EXPECT_EQ(msg.hwnd, window);
    ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, base);
    EXPECT_EQ(msg.wParam, round);
  }
  // What is left, in order, taken without a filter: the destroyed window's
  // messages are gone.
  std::vector<UINT> rest;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message >= WM_USER + 100) rest.push_back(msg.message - WM_USER - 100);
  }
  std::vector<UINT> expected;
  for (UINT round = 0; round < 40; ++round) {
    // Round 20 leaves only 204, round 21 leaves 212 and 214.
    if (round > 20) expected.push_back(round * 10 + 2);
    expected.push_back(round * 10 + 4);
  }
  EXPECT_THAT(rest, ElementsAreArray(expected));
}

TEST_F(Messages, QuitComesAfterPostedMessagesWithItsCode) {
  PostMessageA(window, WM_USER + 1, 0, 0);
  // Asked for between two posts, yet delivered last: the quit waits until no posted message is
  // left.
  PostQuitMessage(3);
  PostMessageA(window, WM_USER + 2, 0, 0);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 2u);
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Messages, GetMessageEndsWhenNothingCanArrive) {
  // No input left, no timer, no idle handler: the loop ends instead of hanging.
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Messages, IdleHandlerFeedsAWaitingLoop) {
  int calls = 0;
  host().setIdleHandler([&] {
    ++calls;
    // Calls 1 to 3 post a message and return true so that the wait looks again; the fourth returns
    // false, and GetMessageA ends the loop with 0.
    if (calls > 3) return false;
    PostMessageA(window, WM_USER + calls, 0, 0);
    return true;
  });
  std::vector<UINT> got;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) got.push_back(msg.message);
  EXPECT_THAT(got, ElementsAre(WM_USER + 1, WM_USER + 2, WM_USER + 3));
}

TEST_F(Messages, TimeAndPositionOfTheLastMessage) {
  host().advance(1234);
  host().moveTo(30, 40);
  // Takes the pointer move out of the queue, so (30, 40) is the current position before the post.
  pump();
  host().advance(100);
  PostMessageA(window, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(msg.time, 1334u);
  EXPECT_EQ(GetMessageTime(), 1334);
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(30, 40)));
  EXPECT_EQ(msg.pt.x, 30);
  EXPECT_EQ(msg.pt.y, 40);
}

// TranslateMessage makes characters of the keys without text of their own;
// typed text comes from the host as code page 1252 bytes.
struct KeyCase {
  const char* name;
  int vk;
  std::uint32_t mods;
  UINT down;     // the key message expected
  UINT charMsg;  // the character message expected, 0 for none
  WPARAM ch;
};

TEST_F(Messages, KeysTranslateToTheirCharacters) {
  // Ctrl+C gives 3, the letter's place in the alphabet. A plain C gives no character here, because
  // only a key is sent and no text.
  const KeyCase cases[] = {
      {"enter", VK_RETURN, 0, WM_KEYDOWN, WM_CHAR, 13},
      {"backspace", VK_BACK, 0, WM_KEYDOWN, WM_CHAR, 8},
      {"tab", VK_TAB, 0, WM_KEYDOWN, WM_CHAR, 9},
      {"escape", VK_ESCAPE, 0, WM_KEYDOWN, WM_CHAR, 27},
      {"ctrl+c", 'C', dlr::host::kModCtrl, WM_KEYDOWN, WM_CHAR, 3},
      {"plain letter", 'C', 0, WM_KEYDOWN, 0, 0},
      {"left arrow", VK_LEFT, 0, WM_KEYDOWN, 0, 0},
      {"alt+x", 'X', dlr::host::kModAlt, WM_SYSKEYDOWN, WM_SYSCHAR, 'x'},
      {"alt+space", VK_SPACE, dlr::host::kModAlt, WM_SYSKEYDOWN, WM_SYSCHAR, ' '},
      {"f10", VK_F10, 0, WM_SYSKEYDOWN, 0, 0},
  };
  ShowWindow(window, SW_SHOW);
  // SetFocus returns the window that had the focus before, which is null when there was none, so a
  // null result alone is no failure.
  ASSERT_EQ(SetFocus(window) != nullptr || GetFocus() == window, true);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    pump();
    rec.clear();
    host().key(c.vk, c.mods);
    pump();
    const std::vector<UINT> seq = rec.sequence(window, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR});
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq[0], c.down);
    if (c.charMsg) {
      ASSERT_EQ(seq.size(), 2u);
      EXPECT_EQ(seq[1], c.charMsg);
      EXPECT_EQ(rec.last(c.charMsg)->wParam, c.ch);
    } else {
      EXPECT_EQ(seq.size(), 1u);
    }
  }
}

TEST_F(Messages, TypedTextBecomesCodePage1252Bytes) {
  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  pump();
  rec.clear();
  // e acute and the euro sign exist in 1252; the CJK character does not.
  host().typeText("a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD!");
  pump();
  std::vector<WPARAM> chars;
  for (const RecordedMessage& m : rec.messages) {
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  }
  // C3 A9 becomes E9 and E2 82 AC becomes 80; the three bytes of the CJK character yield nothing,
  // not even a substitute.
  EXPECT_THAT(chars, ElementsAre('a', 0xE9, 0x80, '!'));
  // Text while Alt is held is a shortcut, not typing.
  rec.clear();
  host().keyDown(VK_MENU, dlr::host::kModAlt);
  host().typeText("q", dlr::host::kModAlt);
  pump();
  EXPECT_EQ(rec.count(WM_CHAR), 0);
}

TEST_F(Messages, KeyMessagesCarryTheRealLParamLayout) {
  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  pump();
  rec.clear();
  host().keyDown('A');
  host().keyDown('A', 0, true);
  host().keyUp('A');
  host().keyDown(VK_MENU, dlr::host::kModAlt);
  host().keyDown('B', dlr::host::kModAlt);
  pump();
  std::vector<LPARAM> params;
  for (const RecordedMessage& m : rec.messages) {
    // WM_CHAR lies numerically between WM_KEYDOWN and WM_SYSKEYUP, so the range alone would let it
    // in.
    if (m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP && m.message != WM_CHAR && m.message != WM_SYSCHAR) {
      // Keeps the repeat count in the low 16 bits and bits 29 (Alt), 30 (was down) and 31 (being
      // released); the scan code and extended bit are masked out.
      params.push_back(m.lParam & 0xE000FFFF);
    }
  }
  EXPECT_THAT(params, ElementsAre(0x00000001,    // first press
                                  0x40000001,    // repeat: was down
                                  0xC0000001,    // release: was down, transition
                                  0x20000001,    // Alt itself, with Alt
                                  0x20000001));  // Alt+B
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  EXPECT_GE(GetKeyState('A'), 0);
}

}  // namespace

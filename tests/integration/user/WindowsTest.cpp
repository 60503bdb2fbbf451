// Windows: creation, destruction, the tree, classes, window longs and text.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "core/SystemClasses.h"
#include "dlr/System.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

// Windows made through rec keep a raw pointer to it. As a member it stays valid until after
// TearDown has stopped the system, so late messages still find it.
class Windows : public HeadlessTest {
 protected:
  MessageRecorder rec;
};

TEST_F(Windows, CreationSendsItsMessagesInOrderWithTheCreateStruct) {
  CREATESTRUCTA seen{};
  std::string name;
  // The create struct belongs to the sender and is good only during the message, so the handler
  // copies it, and copies the name into a string of its own. Returning nullopt lets DefWindowProcA
  // go on with the creation.
  rec.handler = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      seen = *reinterpret_cast<const CREATESTRUCTA*>(lp);
      name = seen.lpszName;
    }
    return std::nullopt;
  };
  HWND parent = rec.create(WS_POPUP, 100, 50, 300, 200);
  HWND child = rec.create(WS_CHILD | WS_BORDER, 10, 20, 30, 40, parent, 42, 0, "hello");
  ASSERT_NE(child, nullptr);
  // The list must match exactly, so an extra message, such as a WM_SHOWWINDOW for this child made
  // without WS_VISIBLE, would fail too.
  EXPECT_THAT(rec.sequence(child), ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE));
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 20);
  EXPECT_EQ(seen.cx, 30);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_EQ(seen.hwndParent, parent);
  // For a child window the menu argument carries the control id, here 42.
  EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(42));
  EXPECT_EQ(name, "hello");
  // WM_SIZE carries the client size (inside the one-pixel border), WM_MOVE
  // the client origin in the parent.
  EXPECT_EQ(rec.last(WM_SIZE, child)->lParam, MAKELPARAM(28, 38));
  // The window sits at 10, 20 in the parent and its border takes one pixel, so the client area
  // starts at 11, 21. The border on both sides also turns 30 x 40 into the 28 x 38 above.
  EXPECT_EQ(rec.last(WM_MOVE, child)->lParam, MAKELPARAM(11, 21));
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  // The parent learnt of its new child.
  const RecordedMessage* notify = rec.last(WM_PARENTNOTIFY, parent);
  ASSERT_NE(notify, nullptr);
  // The low word names the event and the high word the child's id; lParam is the child's handle.
  EXPECT_EQ(notify->wParam, MAKEWPARAM(WM_CREATE, 42));
  EXPECT_EQ(notify->lParam, reinterpret_cast<LPARAM>(child));
}

TEST_F(Windows, FailedCreationLeavesNothingBehind) {
  struct Case {
    const char* name;
    UINT message;
    LRESULT answer;
    // The end of the message sequence the refused window must see. A window refused at WM_NCCREATE
    // gets no WM_DESTROY, only WM_NCDESTROY; one refused at WM_CREATE gets both.
    std::vector<UINT> lastMessages;
  } cases[] = {
      {"WM_NCCREATE refuses", WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {"WM_CREATE refuses", WM_CREATE, -1, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  HWND parent = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted with the visible parent already there, so a surface left behind by either failed
    // window shows as a difference.
    const std::size_t surfaces = host().zOrder().size();
    // A new recorder for each case keeps the parent's messages and those of the earlier case out,
    // which makes its first message belong to the child created below.
    MessageRecorder failing;
    failing.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == c.message) return c.answer;
      return std::nullopt;
    };
    HWND child = failing.create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
    EXPECT_EQ(child, nullptr);
    HWND top = failing.create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_EQ(top, nullptr);
    // The failed child must also be unlinked from its parent, not merely destroyed.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    EXPECT_EQ(host().zOrder().size(), surfaces);
    ASSERT_FALSE(failing.messages.empty());
    // Creation returned null, so the recorded messages are the only source of the handle. The
    // child was tried before the popup, so the front message is the child's.
    const HWND made = failing.messages.front().hwnd;
    EXPECT_FALSE(IsWindow(made));
    std::vector<UINT> tail = failing.sequence(made);
    // Keeps only as many messages as the case lists. For the WM_CREATE case the sequence is
    // WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY: five less three drops the
    // first two.
    tail.erase(tail.begin(), tail.end() - static_cast<std::ptrdiff_t>(c.lastMessages.size()));
    EXPECT_EQ(tail, c.lastMessages);
  }
}

TEST_F(Windows, ChildrenKeepCreationOrderAsZAndTabOrder) {
  HWND parent = rec.create(WS_POPUP, 0, 0, 200, 200);
  HWND a = rec.create(WS_CHILD, 0, 0, 10, 10, parent, 1);
  HWND b = rec.create(WS_CHILD, 0, 0, 10, 10, parent, 2);
  HWND c = rec.create(WS_CHILD, 0, 0, 10, 10, parent, 3);
  // A new child goes below its existing siblings, so the first one created stays at the head of
  // the list: a, b, c.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetTopWindow(parent), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  // The first child is on top: it wins where they overlap.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{5, 5}), a);
  // The flags leave position, size and activation alone, so only the order changes, from a, b, c
  // to b, c, a.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{5, 5}), b);
  // A point inside the parent but outside its children gives the parent itself; x = 500 lies
  // beyond its width of 200 and gives null.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{50, 50}), parent);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{500, 50}), nullptr);
}

TEST_F(Windows, RelationsFollowTheRealRules) {
  HWND owner = rec.create(WS_OVERLAPPED, 0, 0, 200, 200);
  // For a window without WS_CHILD the parent argument sets the owner, so the popup is tied to this
  // window without being in its child tree.
  HWND popup = rec.create(WS_POPUP, 0, 0, 50, 50, owner);
  HWND child = rec.create(WS_CHILD, 0, 0, 10, 10, owner);
  HWND grandchild = rec.create(WS_CHILD, 0, 0, 5, 5, child);
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_EQ(GetParent(popup), owner);  // an owned popup names its owner
  EXPECT_EQ(GetParent(owner), nullptr);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  EXPECT_TRUE(IsChild(owner, grandchild));
  // Ownership does not count as descent: GetParent names the owner of the popup, yet IsChild
  // denies it.
  EXPECT_FALSE(IsChild(owner, popup));
  EXPECT_FALSE(IsChild(child, owner));
  EXPECT_NE(GetDesktopWindow(), nullptr);
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  // The desktop window is a valid handle, but an application cannot destroy it.
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  // A child moves to another parent with its coordinates kept.
  HWND other = rec.create(WS_POPUP, 300, 300, 100, 100);
  // SetParent returns the previous parent. The grandchild is not touched by the call and still
  // moves along, since it hangs below the child.
  EXPECT_EQ(SetParent(child, other), owner);
  EXPECT_EQ(GetParent(child), other);
  EXPECT_TRUE(IsChild(other, grandchild));
  EXPECT_EQ(GetWindow(owner, GW_CHILD), nullptr);
  // By now the chain is other, child, grandchild. Putting other under grandchild would close a
  // loop, so the call is refused with null.
  EXPECT_EQ(SetParent(other, grandchild), nullptr);  // no cycles
}

TEST_F(Windows, DestructionGoesParentFirstThenChildrenThenFinalMessages) {
  HWND parent = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
  HWND grandchild = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, child);
  HWND popup = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, parent);
  // Drains what creation left in the queue before the record is cleared, so that the record holds
  // only what destruction sends.
  pump();
  rec.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const RecordedMessage& m : rec.messages) {
    // Other messages may come between these two, so only their relative order is compared.
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) order.emplace_back(m.hwnd, m.message);
  }
  // WM_DESTROY runs down the tree while the children still exist, and WM_NCDESTROY comes back up,
  // so each parent gets its final message after its children are gone.
  const std::vector<std::pair<HWND, UINT>> expected = {
      {popup, WM_DESTROY},        {popup, WM_NCDESTROY},  // owned windows go first
      {parent, WM_DESTROY},       {child, WM_DESTROY},   {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY},
  };
  EXPECT_EQ(order, expected);
  for (HWND h : {parent, child, grandchild, popup}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, DestroyingFromInsideHandlersIsSafe) {
  HWND parent = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND child = rec.create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
  HWND sibling = rec.create(WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, parent);
  int destroyCalls = 0;
  rec.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A click destroys the window it lands on, in the middle of its handler.
    if (m == WM_LBUTTONDOWN && h == child) {
      // The call must finish completely while the window's own procedure is still on the stack, so
      // the handle is already dead when it returns.
      EXPECT_TRUE(DestroyWindow(h));
      EXPECT_FALSE(IsWindow(h));
      // Answering here keeps the click from going on to DefWindowProcA with a handle that no
      // longer exists.
      return 0;
    }
    // The sibling, when it goes, takes the whole dialog with it, and asks
    // for its own end once more.
    if (m == WM_DESTROY && h == sibling) {
      ++destroyCalls;
      // The window is already being destroyed, so this call reports success without sending a
      // second WM_DESTROY. If it sent one, this handler would run again and destroyCalls would
      // pass 1.
      EXPECT_TRUE(DestroyWindow(sibling));
      // Destroying the parent normally destroys its children too, so this reaches the sibling
      // again while its own destruction is still in progress.
      EXPECT_TRUE(DestroyWindow(parent));
    }
    return std::nullopt;
  };
  pump();
  // The parent stands at 100, 100 and the child at 10, 10 within it, so the child covers 110 to
  // 160 on the screen in both directions and takes the click.
  host().click(130, 130);
  host().moveTo(135, 135);  // lands where the child was
  pump();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(parent));
  // Client point 20, 20 was inside the child, which started at 10, 10 with a size of 50. With the
  // child gone the parent answers for it.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{20, 20}), parent);
  // The outer call must still report success, although the handler it runs has taken down the
  // parent as well.
  ASSERT_TRUE(DestroyWindow(sibling));
  EXPECT_EQ(destroyCalls, 1);
  EXPECT_FALSE(IsWindow(sibling));
  EXPECT_FALSE(IsWindow(parent));
  // Messages may still be queued after the windows are gone, and handling them must not go wrong.
  pump();
}

TEST_F(Windows, ADeviceContextOutlivingItsWindowFailsCleanly) {
  HWND w = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  pump();
  // Taken before GetDC, so an equal count after the window is destroyed means its device context
  // went with it and no ReleaseDC was needed.
  const DWORD dcsBefore = DlrGdiLiveDCCount();
  HDC dc = GetDC(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), w);
  ASSERT_TRUE(DestroyWindow(w));
  EXPECT_EQ(DlrGdiLiveDCCount(), dcsBefore);
  RECT r{0, 0, 10, 10};
  // The old handle must be refused with 0 rather than draw on anything; the lookup and the release
  // below fail in the same way.
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  EXPECT_EQ(ReleaseDC(w, dc), 0);
}

TEST_F(Windows, ClassesAreFoundByNameWithoutCaseAndByAtom) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Button";  // an application class hides a system one
  wc.cbWndExtra = 8;
  const ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);  // once only
  wc.lpszClassName = "bUtToN";
  // Names are compared without case, so this spelling collides with the class just registered.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  char name[16];
  // The atom of a dialog template's keyword control, and the class's own.
  HWND byBuiltin =
      CreateWindowExA(0, MAKEINTRESOURCEA(0x80), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(byBuiltin, nullptr);
  EXPECT_EQ(GetClassNameA(byBuiltin, name, sizeof name), 6);
  // Looking the class up by the predefined atom still reports its name, not a number.
  EXPECT_STREQ(name, "Button");
  HWND byAtom =
      CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(byAtom, nullptr);
  HWND byName = CreateWindowExA(0, "BUTTON", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(byName, nullptr);
  // A buffer of 4 holds three characters and the terminator, so "Button" is cut to "But" and the
  // result is the copied length, 3.
  EXPECT_EQ(GetClassNameA(byName, name, 4), 3);
  EXPECT_STREQ(name, "But");
  WNDCLASSA info{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "button", &info));
  // The 8 extra bytes and the procedure below are those given at registration, which shows that
  // the application class was found and not the system one.
  EXPECT_EQ(info.cbWndExtra, 8);
  EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Windows, AClassWithWindowsStaysRegistered) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Passing";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "passing", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // A class cannot be removed while a window of it exists; once that window is destroyed the same
  // request succeeds, in whatever case the name is written.
  EXPECT_FALSE(UnregisterClassA("Passing", nullptr));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("PASSING", nullptr));
  WNDCLASSA info{};
  EXPECT_FALSE(GetClassInfoA(nullptr, "Passing", &info));
  EXPECT_EQ(CreateWindowExA(0, "Passing", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The procedure is still set here, so the missing name alone causes the refusal. The next
  // attempt is the reverse: a usable name and no procedure.
  wc.lpszClassName = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.lpszClassName = "NoProcedure";
  wc.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&wc), 0);
}

TEST_F(Windows, WindowLongsAndExtraBytes) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Extra";
  // With 12 bytes a 32-bit value fits at offsets 0 to 8 and a 64-bit one at offsets 0 to 4. The
  // checks below work at and past these limits.
  wc.cbWndExtra = 12;
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND parent = rec.create(WS_POPUP, 0, 0, 100, 100);
  HWND w = CreateWindowExA(WS_EX_CLIENTEDGE, "Extra", "", WS_CHILD | WS_TABSTOP, 0, 0, 20, 20, parent,
                           reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), static_cast<LONG>(WS_CHILD | WS_TABSTOP));
  EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE), static_cast<LONG>(WS_EX_CLIENTEDGE));
  EXPECT_EQ(GetWindowLongA(w, GWL_ID), 7);
  // The setters return the value they replace, so a zero from them can mean an old value of zero
  // as well as a failure.
  EXPECT_EQ(SetWindowLongA(w, GWL_ID, 9), 7);
  EXPECT_EQ(GetDlgCtrlID(w), 9);
  EXPECT_EQ(GetWindowLongPtrA(w, GWL_HWNDPARENT), reinterpret_cast<LONG_PTR>(parent));
  // The value needs more than 32 bits, so a slot or a return path that cut it to a LONG would be
  // noticed.
  EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 0x1234567890LL), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0x1234567890LL);
  // Extra bytes: 32-bit values at any offset that fits, pointer-wide ones too.
  EXPECT_EQ(SetWindowLongA(w, 0, 11), 0);
  EXPECT_EQ(SetWindowLongA(w, 8, 33), 0);
  EXPECT_EQ(GetWindowLongA(w, 0), 11);
  EXPECT_EQ(GetWindowLongA(w, 8), 33);
  // The eight bytes at 4 to 11 overlap the 33 (0x21) stored at 8. In little-endian order bytes 8
  // to 11 are the upper half, so the old value reads 0x21 followed by eight zero digits. The new
  // upper half, 0x01020304, is what offset 8 holds afterwards.
  EXPECT_EQ(SetWindowLongPtrA(w, 4, 0x0102030405060708LL), 0x0000002100000000LL);
  EXPECT_EQ(GetWindowLongA(w, 8), 0x01020304);
  EXPECT_EQ(GetWindowLongA(w, 9), 0);  // would run past the end
  // A 32-bit write at 10 would end at byte 14 of 12, and the 64-bit read at 8 below would end at
  // 16; both give 0.
  EXPECT_EQ(SetWindowLongA(w, 10, 1), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 0);
  // A negative index that names no window field also gives 0.
  EXPECT_EQ(GetWindowLongA(w, -100), 0);
}

// A procedure of its own gives the test a real function address to store in the dialog slot and
// read back.
LRESULT CALLBACK dialogLikeProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(h, m, wp, lp); }

TEST_F(Windows, DialogSlotsArePointerWide) {
  dlr::user::SystemClassOptions options;
  options.dialog = true;
  ASSERT_NE(dlr::user::registerSystemClass("DlrTestDialog", dialogLikeProc, 0, nullptr, nullptr, 30, options), 0);
  HWND d = CreateWindowExA(0, "DlrTestDialog", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  // The three slots are all written before any is read, so values that overlapped or were cut to
  // 32 bits would show up below.
  SetWindowLongPtrA(d, DWLP_MSGRESULT, 0x1111222233334444LL);
  SetWindowLongPtrA(d, DWLP_USER, 0x5555666677778888LL);
  SetWindowLongPtrA(d, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&dialogLikeProc));
  EXPECT_EQ(GetWindowLongPtrA(d, DWLP_MSGRESULT), 0x1111222233334444LL);
  EXPECT_EQ(GetWindowLongPtrA(d, DWLP_USER), 0x5555666677778888LL);
  EXPECT_EQ(GetWindowLongPtrA(d, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(&dialogLikeProc));
}

TEST_F(Windows, TextGoesThroughMessagesAndReachesTheTitle) {
  HWND w = rec.create(WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0, 0, "first");
  char buffer[8];
  EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "first");
  ASSERT_TRUE(SetWindowTextA(w, "a longer title"));
  EXPECT_EQ(GetWindowTextLengthA(w), 14);
  // Eight bytes leave room for seven characters and the terminator, and the result counts only the
  // characters. With a size of 1 only the terminator fits, so the result is 0.
  EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "a longe");
  EXPECT_EQ(GetWindowTextA(w, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  rec.clear();
  // One byte, 0xE9, is the accented letter in the ANSI text; the same letter takes the two bytes
  // C3 A9 in the UTF-8 title.
  SetWindowTextA(w, "caf\xE9");
  EXPECT_EQ(rec.count(WM_SETTEXT), 1);
  // The desktop sees the title as UTF-8.
  const auto* surface = host().surface(host().zOrder().front());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->title, "caf\xC3\xA9");
  // A null text is accepted and empties the title.
  SetWindowTextA(w, nullptr);
  EXPECT_EQ(GetWindowTextLengthA(w), 0);
}

// Every call given a window that is gone fails the way the real one does.
TEST_F(Windows, StaleHandlesFailEverywhere) {
  HWND stale = rec.create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  ASSERT_TRUE(DestroyWindow(stale));
  RECT r{};
  POINT p{};
  // Starts non-empty on purpose. The GetWindowTextA entry adds the first character to the result,
  // so its sum is 0 only if the call returns 0 and also empties the buffer.
  char buffer[8] = "x";
  PAINTSTRUCT ps{};
  struct Call {
    const char* name;
    std::function<LONG_PTR()> call;
  } calls[] = {
      {"IsWindow", [&] { return IsWindow(stale); }},
      {"DestroyWindow", [&] { return DestroyWindow(stale); }},
      {"SendMessageA", [&] { return SendMessageA(stale, WM_USER, 0, 0); }},
      {"PostMessageA", [&] { return PostMessageA(stale, WM_USER, 0, 0); }},
      {"GetMessageA filter",
       [&] {
         MSG m;
         // This call reports an error as -1, which is mapped to 0 so that the entry fits the
         // common check below.
         return GetMessageA(&m, stale, 0, 0) == -1 ? 0 : 1;
       }},
      {"PeekMessageA filter",
       [&] {
         MSG m;
         return PeekMessageA(&m, stale, 0, 0, PM_REMOVE);
       }},
      {"GetParent", [&] { return reinterpret_cast<LONG_PTR>(GetParent(stale)); }},
      {"SetParent", [&] { return reinterpret_cast<LONG_PTR>(SetParent(stale, nullptr)); }},
      {"GetWindow", [&] { return reinterpret_cast<LONG_PTR>(GetWindow(stale, GW_CHILD)); }},
      {"IsChild", [&] { return IsChild(stale, stale); }},
      {"GetWindowLongA", [&] { return GetWindowLongA(stale, GWL_STYLE); }},
      {"SetWindowLongA", [&] { return SetWindowLongA(stale, GWL_ID, 5); }},
      {"GetWindowLongPtrA", [&] { return GetWindowLongPtrA(stale, GWLP_WNDPROC); }},
      {"GetDlgCtrlID", [&] { return GetDlgCtrlID(stale); }},
      {"SetWindowTextA", [&] { return SetWindowTextA(stale, "x"); }},
      {"GetWindowTextA", [&] { return GetWindowTextA(stale, buffer, sizeof buffer) + buffer[0]; }},
      {"GetWindowTextLengthA", [&] { return GetWindowTextLengthA(stale); }},
      {"GetClassNameA", [&] { return GetClassNameA(stale, buffer, sizeof buffer); }},
      {"GetClientRect", [&] { return GetClientRect(stale, &r); }},
      {"GetWindowRect", [&] { return GetWindowRect(stale, &r); }},
      {"ScreenToClient", [&] { return ScreenToClient(stale, &p); }},
      {"ClientToScreen", [&] { return ClientToScreen(stale, &p); }},
      {"MapWindowPoints", [&] { return MapWindowPoints(stale, nullptr, &p, 1); }},
      {"SetWindowPos", [&] { return SetWindowPos(stale, nullptr, 0, 0, 1, 1, 0); }},
      {"MoveWindow", [&] { return MoveWindow(stale, 0, 0, 1, 1, TRUE); }},
      {"ShowWindow", [&] { return ShowWindow(stale, SW_SHOW); }},
      {"IsWindowVisible", [&] { return IsWindowVisible(stale); }},
      {"EnableWindow", [&] { return EnableWindow(stale, FALSE); }},
      {"IsWindowEnabled", [&] { return IsWindowEnabled(stale); }},
      {"IsIconic", [&] { return IsIconic(stale); }},
      {"SetFocus", [&] { return reinterpret_cast<LONG_PTR>(SetFocus(stale)); }},
      {"SetActiveWindow", [&] { return reinterpret_cast<LONG_PTR>(SetActiveWindow(stale)); }},
      {"SetForegroundWindow", [&] { return SetForegroundWindow(stale); }},
      {"SetCapture", [&] { return reinterpret_cast<LONG_PTR>(SetCapture(stale)); }},
      {"InvalidateRect", [&] { return InvalidateRect(stale, nullptr, TRUE); }},
      {"ValidateRect", [&] { return ValidateRect(stale, nullptr); }},
      {"GetUpdateRect", [&] { return GetUpdateRect(stale, &r, FALSE); }},
      {"UpdateWindow", [&] { return UpdateWindow(stale); }},
      {"RedrawWindow", [&] { return RedrawWindow(stale, nullptr, nullptr, RDW_INVALIDATE); }},
      {"BeginPaint", [&] { return reinterpret_cast<LONG_PTR>(BeginPaint(stale, &ps)); }},
      {"GetDC", [&] { return reinterpret_cast<LONG_PTR>(GetDC(stale)); }},
      {"GetWindowDC", [&] { return reinterpret_cast<LONG_PTR>(GetWindowDC(stale)); }},
      {"ReleaseDC", [&] { return ReleaseDC(stale, nullptr); }},
      {"SetTimer", [&] { return static_cast<LONG_PTR>(SetTimer(stale, 1, 10, nullptr)); }},
      {"KillTimer", [&] { return KillTimer(stale, 1); }},
      {"CreateCaret", [&] { return CreateCaret(stale, nullptr, 1, 10); }},
      {"OpenClipboard", [&] { return OpenClipboard(stale); }},
      {"DefWindowProcA", [&] { return DefWindowProcA(stale, WM_GETTEXTLENGTH, 0, 0); }},
      {"CreateWindowExA child of it",
       [&] { return reinterpret_cast<LONG_PTR>(rec.create(WS_CHILD, 0, 0, 1, 1, stale)); }},
  };
  // The results are all brought to one integer type in which 0 means failure, and the name tells
  // which call broke the rule.
  for (const Call& c : calls) EXPECT_EQ(c.call(), 0) << c.name;
  // Without a running system every call fails the same way.
  dlr::System::stop();
  HWND none = nullptr;
  EXPECT_EQ(CreateWindowExA(0, MessageRecorder::kClassName, "", WS_POPUP, 0, 0, 1, 1, none, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetDesktopWindow(), nullptr);
  EXPECT_EQ(PostMessageA(nullptr, WM_USER, 0, 0), FALSE);
  MSG m;
  // With no system there is nothing to wait for, so the call must return its error at once instead
  // of blocking.
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1);
}

// A state that notes which system is current while it is destroyed.
struct DestructionProbe : dlr::AreaState {
  explicit DestructionProbe(dlr::System** seen) : seen(seen) {}
  // Writes through a pointer to the test's local variable, which therefore has to outlive the
  // system that owns this probe.
  ~DestructionProbe() override { *seen = dlr::System::current(); }
  dlr::System** seen;
};

TEST_F(Windows, AStoppingSystemIsNoLongerCurrentWhileItsStateGoes) {
  dlr::System* running = dlr::System::current();
  ASSERT_NE(running, nullptr);
  // Starts as the running system rather than null, so finding null later proves that the
  // destructor ran and saw no current system.
  dlr::System* seen = running;
  // The slot takes ownership, so the probe is destroyed along with the rest of the system's state
  // in stop.
  running->slot(dlr::Area::Framework) = std::make_unique<DestructionProbe>(&seen);
  dlr::System::stop();
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(dlr::System::current(), nullptr);
  // Calls made then fail as without a system, and a new one is current.
  EXPECT_EQ(GetDesktopWindow(), nullptr);
  // The fixture still has its host pointer set, so this calls stop once more before starting;
  // stopping with no running system has to be harmless.
  restartOn(640, 480, 96);
  EXPECT_NE(dlr::System::current(), nullptr);
  EXPECT_NE(GetDesktopWindow(), nullptr);
}

}  // namespace

// The visible region a window's DC starts from is kept between DCs: after
// every kind of change to the tree it must be what the tree gives now.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include "core/Internal.h"
#include "dlr/gdi/RectList.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

using namespace dlr::test;
namespace user = dlr::user;
namespace rects = dlr::gdi::rects;

namespace {

std::string describe(const std::vector<RECT>& list) {
  std::string out;
  for (const RECT& r : list) {
    out += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  }
  return out.empty() ? "empty" : out;
}

// A top-level window whose children overlap, clip their siblings, and (one
// of them) clip their own children, some reaching past their parents.
class VisibleRegion : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    top = rec.create(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
    a = rec.create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 80, 60, top, 1);
    b = rec.create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, 50, 30, 80, 60, top, 2);
    c = rec.create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 80, 170, 100, top, 3);
    c1 = rec.create(WS_CHILD | WS_VISIBLE, 5, 5, 40, 30, c, 4);
    c2 = rec.create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 10, 200, 30, c, 5);
    pump();
  }

  std::vector<HWND> live() const {
    std::vector<HWND> out;
    for (HWND h : {top, a, b, c, c1, c2, added}) {
      if (h && IsWindow(h)) out.push_back(h);
    }
    return out;
  }

  // Every window's client and whole regions as the tree gives them now.
  std::vector<std::string> fresh() const {
    user::UserState& us = *user::currentUser();
    std::vector<std::string> out;
    for (HWND h : live()) {
      for (bool client : {true, false}) out.push_back(describe(user::freshVisibleRegion(us, *us.window(h), client)));
    }
    return out;
  }

  // Asks every window for its regions and its origin on the screen, which
  // keeps them.
  void ask() const {
    user::UserState& us = *user::currentUser();
    for (HWND h : live()) {
      for (bool client : {true, false}) user::visibleRegion(us, *us.window(h), client);
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
    }
  }

  // What is kept, and what a DC of each window gets, is the tree's answer.
  void expectKeptIsFresh() const {
    user::UserState& us = *user::currentUser();
    for (HWND h : live()) {
      // The client origin on the screen adds up the client rectangles.
      POINT expectedOrigin{0, 0};
      for (const user::Window* x = us.window(h); x && x->parent; x = us.window(x->parent)) {
        expectedOrigin.x += x->client.left;
        expectedOrigin.y += x->client.top;
      }
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      EXPECT_EQ(origin.x, expectedOrigin.x) << "window " << GetDlgCtrlID(h);
      EXPECT_EQ(origin.y, expectedOrigin.y) << "window " << GetDlgCtrlID(h);
      for (bool client : {true, false}) {
        SCOPED_TRACE(std::string(client ? "client of window " : "whole window ") + std::to_string(GetDlgCtrlID(h)));
        const user::Window& w = *us.window(h);
        const std::vector<RECT> now = user::freshVisibleRegion(us, w, client);
        EXPECT_EQ(describe(user::visibleRegion(us, w, client)), describe(now));
        // A DC's clip box, in its own coordinates, is the region seen from
        // the window's origin.
        HDC dc = client ? GetDC(h) : GetWindowDC(h);
        ASSERT_NE(dc, nullptr);
        RECT box{};
        GetClipBox(dc, &box);
        const POINT o = client ? user::clientOriginInSurface(us, w) : user::windowOriginInSurface(us, w);
        const RECT b = rects::bounds(now);
        const RECT expected =
            now.empty() ? RECT{0, 0, 0, 0} : RECT{b.left - o.x, b.top - o.y, b.right - o.x, b.bottom - o.y};
        EXPECT_EQ(describe({box}), describe({expected}));
        ReleaseDC(h, dc);
      }
    }
  }

  MessageRecorder rec;
  HWND top = nullptr, a = nullptr, b = nullptr, c = nullptr, c1 = nullptr, c2 = nullptr, added = nullptr;
};

TEST_F(VisibleRegion, WhatIsKeptFollowsEveryChangeOfTheTree) {
  auto toggleStyle = [](HWND h, DWORD bit) {
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) ^ static_cast<LONG>(bit));
  };
  constexpr UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;
  const struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a child moves", [&] { SetWindowPos(b, nullptr, 60, 35, 0, 0, kKeep | SWP_NOSIZE); }},
      {"a child grows", [&] { SetWindowPos(b, nullptr, 0, 0, 120, 90, kKeep | SWP_NOMOVE); }},
      {"a parent moves its children", [&] { SetWindowPos(c, nullptr, 10, 70, 0, 0, kKeep | SWP_NOSIZE); }},
      {"a child is hidden", [&] { ShowWindow(a, SW_HIDE); }},
      {"a child is shown", [&] { ShowWindow(a, SW_SHOW); }},
      {"a child comes to the top",
       [&] { SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"a child goes to the bottom",
       [&] { SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"a child is added", [&] { added = rec.create(WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, c, 6); }},
      {"a child is destroyed", [&] { DestroyWindow(c1); }},
      {"WS_CLIPCHILDREN goes off", [&] { toggleStyle(c, WS_CLIPCHILDREN); }},
      {"WS_CLIPCHILDREN comes on", [&] { toggleStyle(c, WS_CLIPCHILDREN); }},
      {"WS_CLIPSIBLINGS goes off", [&] { toggleStyle(b, WS_CLIPSIBLINGS); }},
      {"WS_CLIPSIBLINGS comes on", [&] { toggleStyle(b, WS_CLIPSIBLINGS); }},
      {"a frame changes the client area",
       [&] {
         toggleStyle(a, WS_BORDER);
         SetWindowPos(a, nullptr, 0, 0, 0, 0, kKeep | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
       }},
      {"a child gets another parent", [&] { SetParent(b, c); }},
      {"the top-level window shrinks", [&] { SetWindowPos(top, nullptr, 0, 0, 150, 100, kKeep | SWP_NOMOVE); }},
      {"the top-level window is minimized", [&] { ShowWindow(top, SW_MINIMIZE); }},
      {"the top-level window is restored", [&] { ShowWindow(top, SW_RESTORE); }},
      {"updates of the top-level window are locked", [&] { LockWindowUpdate(top); }},
      {"updates are unlocked", [&] { LockWindowUpdate(nullptr); }},
      {"the top-level window is hidden", [&] { ShowWindow(top, SW_HIDE); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ask();
    const std::vector<std::string> before = fresh();
    k.change();
    pump();
    // Each change moves some region, so a kept one that missed it shows.
    EXPECT_NE(fresh(), before) << "the change shows in a region";
    expectKeptIsFresh();
  }
}

// Drawing through GetDC at every step of a drag asks the same window again
// and again: the kept answer serves, and a move in between is seen.
TEST_F(VisibleRegion, RepeatedDcsOfOneWindowDrawWhereItIsNow) {
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    HDC dc = GetDC(c1);
    ASSERT_NE(dc, nullptr);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    ReleaseDC(c1, dc);
    pump();
    EXPECT_EQ(windowPixel(c1, 0, 0), RGB(255, 0, 0));
    SetWindowPos(c1, nullptr, 5 + 7 * (step + 1), 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump();
  }
  expectKeptIsFresh();
}

}  // namespace

// Subclassing: a procedure set through GWL_WNDPROC sees messages first and
// chains to the one it replaced with CallWindowProcA.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/HeadlessTest.h"

using namespace dlr::test;
using ::testing::ElementsAre;

namespace {

constexpr UINT kProbe = WM_USER + 3;

// What the procedures of one window share: the log and the procedure each
// subclass replaced, in both forms.
struct Chain {
  std::vector<std::string> log;
  LONG_PTR firstOld = 0;
  LONG_PTR secondOld = 0;
};

Chain* chainOf(HWND h) { return reinterpret_cast<Chain*>(GetWindowLongPtrA(h, GWLP_USERDATA)); }

LRESULT CALLBACK baseProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe) {
    if (Chain* c = chainOf(h)) c->log.push_back("base");
    return 100;
  }
  return DefWindowProcA(h, m, wp, lp);
}

LRESULT CALLBACK firstProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Chain* c = chainOf(h);
  if (!c) return DefWindowProcA(h, m, wp, lp);  // a holder window
  if (m == kProbe) c->log.push_back("first");
  const LRESULT r = CallWindowProcA(reinterpret_cast<WNDPROC>(c->firstOld), h, m, wp, lp);
  return m == kProbe ? r + 1 : r;
}

LRESULT CALLBACK secondProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Chain* c = chainOf(h);
  if (!c) return DefWindowProcA(h, m, wp, lp);
  if (m == kProbe) c->log.push_back("second");
  const LRESULT r = CallWindowProcA(reinterpret_cast<WNDPROC>(c->secondOld), h, m, wp, lp);
  return m == kProbe ? r + 10 : r;
}

class Subclass : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    registerClass("SubclassBase", baseProc);
    registerClass("FirstHolder", firstProc);
    registerClass("SecondHolder", secondProc);
    window = CreateWindowExA(0, "SubclassBase", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&chain));
  }
  static void registerClass(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  // The 32-bit value GetWindowLongA gives for a procedure, taken from a
  // window that has it.
  static LONG narrowValueOf(const char* holderClass) {
    HWND holder = CreateWindowExA(0, holderClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const LONG value = GetWindowLongA(holder, GWL_WNDPROC);
    DestroyWindow(holder);
    return value;
  }

  Chain chain;
  HWND window = nullptr;
};

TEST_F(Subclass, ChainsThroughPointerWideValues) {
  chain.firstOld = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&firstProc));
  EXPECT_EQ(chain.firstOld, reinterpret_cast<LONG_PTR>(&baseProc));
  chain.secondOld = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&secondProc));
  EXPECT_EQ(chain.secondOld, reinterpret_cast<LONG_PTR>(&firstProc));
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&secondProc));

  EXPECT_EQ(SendMessageA(window, kProbe, 0, 0), 111);
  EXPECT_THAT(chain.log, ElementsAre("second", "first", "base"));

  // Taking the subclasses off restores the original.
  SetWindowLongPtrA(window, GWLP_WNDPROC, chain.firstOld);
  chain.log.clear();
  EXPECT_EQ(SendMessageA(window, kProbe, 0, 0), 100);
  EXPECT_THAT(chain.log, ElementsAre("base"));
}

TEST_F(Subclass, ChainsThroughThirtyTwoBitValues) {
  // A 32-bit window long cannot hold a 64-bit address; the values that
  // GetWindowLongA hands out stand for the procedure and work everywhere a
  // procedure goes.
  const LONG first = narrowValueOf("FirstHolder");
  const LONG second = narrowValueOf("SecondHolder");
  ASSERT_NE(first, 0);
  chain.firstOld = SetWindowLongA(window, GWL_WNDPROC, first);
  ASSERT_NE(chain.firstOld, 0);
  chain.secondOld = SetWindowLongA(window, GWL_WNDPROC, second);
  EXPECT_EQ(chain.secondOld, first);
  EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), second);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&secondProc));

  EXPECT_EQ(SendMessageA(window, kProbe, 0, 0), 111);
  EXPECT_THAT(chain.log, ElementsAre("second", "first", "base"));
  // The value passes through the pointer form of the call too.
  chain.log.clear();
  EXPECT_EQ(CallWindowProcA(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(chain.firstOld)), window, kProbe, 0, 0),
            100);
  EXPECT_THAT(chain.log, ElementsAre("base"));
}

TEST_F(Subclass, RefusesValuesThatAreNoProcedure) {
  // A truncated 64-bit address is refused, not called.
  const auto truncated = static_cast<LONG>(reinterpret_cast<LONG_PTR>(&firstProc) & 0x7FFFFFF0);
  EXPECT_EQ(SetWindowLongA(window, GWL_WNDPROC, truncated), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&baseProc));
  EXPECT_EQ(SendMessageA(window, kProbe, 0, 0), 100);
  EXPECT_EQ(CallWindowProcA(nullptr, window, kProbe, 0, 0), 0);
}

}  // namespace

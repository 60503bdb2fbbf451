// Message maps without a window system: targets derived from CCmdTarget,
// dispatched by hand the way the window procedure does it.
#include <afx/CmdTarget.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dlr::afx::MessageArgs;

// Private messages that differ only in which map has an entry: both classes, the base alone, or
// the derived class with two entries for one message.
constexpr UINT kMsgBoth = WM_USER + 1;
constexpr UINT kMsgBaseOnly = WM_USER + 2;
constexpr UINT kMsgTwice = WM_USER + 3;

// Handlers append to calls, so a test sees which ones ran and in what order. Derived handlers
// write to the same list, which shows whether a base handler ran as well.
class CBaseTarget : public CCmdTarget {
 public:
  std::vector<std::string> calls;

 protected:
  afx_msg LRESULT OnBoth(WPARAM, LPARAM) {
    calls.push_back("base both");
    return 1;
  }
  afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM lParam) {
    calls.push_back("base only");
    // The sum proves that both parameters arrived and that the handler's return value came back: 3
    // and 4 must give 7.
    return static_cast<LRESULT>(wParam) + lParam;
  }
  afx_msg void OnCommand100() { calls.push_back("command 100"); }
  afx_msg void OnPaint() { calls.push_back("base paint"); }
  DECLARE_MESSAGE_MAP()
};

// Naming CCmdTarget as the base links this map to the root, where a search ends when no entry
// fits.
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_MESSAGE(kMsgBoth, OnBoth)
ON_MESSAGE(kMsgBaseOnly, OnBaseOnly)
ON_COMMAND(100, OnCommand100)
ON_WM_PAINT()
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
 public:
  // These fields hold what the handlers were last given, so that the decoding of wParam and lParam
  // can be compared with the raw values sent.
  UINT flags = 0;
  CPoint point;
  UINT sysCommand = 0;
  LPARAM sysParam = 0;
  UINT_PTR timer = 0;
  std::vector<UINT> key;  // character, repeat count, flags
  short wheel = 0;
  UINT dlgCode = DLGC_WANTARROWS;
  // A made-up handle value: it is only passed through and compared, never used as a cursor.
  HCURSOR dragIcon = reinterpret_cast<HCURSOR>(0x1234);
  // Null at first, so CtlColor declines the request until a test stores a brush here.
  HBRUSH brush = nullptr;
  // Starts at a value that no test sends, so a changed field shows that CtlColor ran even when the
  // dispatch reports FALSE.
  UINT ctlColor = 99;

 protected:
  afx_msg LRESULT OnDerivedBoth(WPARAM, LPARAM) {
    calls.push_back("derived both");
    return 2;
  }
  afx_msg LRESULT OnFirst(WPARAM, LPARAM) {
    calls.push_back("first");
    return 0;
  }
  afx_msg LRESULT OnSecond(WPARAM, LPARAM) {
    calls.push_back("second");
    return 0;
  }
  afx_msg void OnMouseMove(UINT nFlags, CPoint pt) {
    flags = nFlags;
    point = pt;
  }
  // Leaves the storing to OnMouseMove, so a button press also updates flags and point.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint pt) {
    calls.push_back("down");
    OnMouseMove(nFlags, pt);
  }
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
    sysCommand = nID;
    sysParam = lParam;
  }
  afx_msg HCURSOR OnQueryDragIcon() { return dragIcon; }
  afx_msg void OnTimer(UINT_PTR nIDEvent) { timer = nIDEvent; }
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { key = {nChar, nRepCnt, nFlags}; }
  afx_msg UINT OnGetDlgCode() { return dlgCode; }
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    flags = nFlags;
    wheel = zDelta;
    point = pt;
    return TRUE;
  }
  afx_msg void OnEditChange() { calls.push_back("edit 200 change"); }
  afx_msg void OnRange() { calls.push_back("range"); }
  afx_msg void OnReflectedSelChange() { calls.push_back("reflected selchange"); }
  afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor) {
    ctlColor = nCtlColor;
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};

// The order of entries matters: kMsgTwice has two, and the first one wins. The entry for commands
// 300 to 309 is written out by hand as message, code, first ID, last ID and thunk, where the
// macros before it take a single ID.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_MESSAGE(kMsgBoth, OnDerivedBoth)
ON_MESSAGE(kMsgTwice, OnFirst)
ON_MESSAGE(kMsgTwice, OnSecond)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_MOUSEWHEEL()
ON_CONTROL(EN_CHANGE, 200, OnEditChange){WM_COMMAND, CN_COMMAND, 300, 309, AFX_MSG_THUNK(callVoid, OnRange)},
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnReflectedSelChange) ON_WM_CTLCOLOR_REFLECT() END_MESSAGE_MAP()

    // A class without a map of its own uses its base class's.
    class CNoMapTarget : public CDerivedTarget {};

// Stands in for the window procedure: fills the arguments and searches the target's map with code
// and ID 0. The result is copied out even when nothing handled the message, so it means something
// only if TRUE is returned.
BOOL dispatch(CCmdTarget& target, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, LRESULT* result = nullptr) {
  MessageArgs args;
  args.message = message;
  args.wParam = wParam;
  args.lParam = lParam;
  BOOL handled = dlr::afx::dispatchToMap(target, message, 0, 0, args);
  if (result != nullptr) *result = args.result;
  return handled;
}

// Each message must run exactly one handler. For kMsgBoth the derived entry hides the base one,
// giving 2 and not 1, while kMsgBaseOnly and WM_PAINT have no derived entry and are found by going
// on to the base map.
TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesFollow) {
  CDerivedTarget derived;
  LRESULT result = 0;
  EXPECT_TRUE(dispatch(derived, kMsgBoth, 0, 0, &result));
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(dispatch(derived, kMsgBaseOnly, 3, 4, &result));
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(dispatch(derived, WM_PAINT));
  EXPECT_TRUE(dispatch(derived, kMsgTwice));
  EXPECT_EQ(derived.calls, (std::vector<std::string>{"derived both", "base only", "base paint", "first"}));

  // The search goes from derived to base only: a CBaseTarget must not see entries that
  // CDerivedTarget added.
  CBaseTarget base;
  EXPECT_TRUE(dispatch(base, kMsgBoth, 0, 0, &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(dispatch(base, kMsgTwice));
  EXPECT_FALSE(dispatch(base, WM_MOUSEMOVE));

  CNoMapTarget inherited;
  EXPECT_TRUE(dispatch(inherited, kMsgBoth));
  EXPECT_EQ(inherited.calls, std::vector<std::string>{"derived both"});

  CCmdTarget root;
  EXPECT_FALSE(dispatch(root, WM_PAINT));
}

TEST(MessageMap, DecodesHandlerArguments) {
  CDerivedTarget t;
  // Positions are signed 16-bit: a drag outside the window comes negative.
  EXPECT_TRUE(dispatch(t, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, -300)));
  EXPECT_EQ(t.flags, static_cast<UINT>(MK_LBUTTON));
  // The words sent are 0xFFFB and 0xFED4; read as unsigned they would give 65531 and 65236 instead
  // of -5 and -300.
  EXPECT_EQ(t.point, CPoint(-5, -300));
  EXPECT_TRUE(dispatch(t, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(32767, 12)));
  EXPECT_EQ(t.point, CPoint(32767, 12));
  EXPECT_TRUE(dispatch(t, WM_SYSCOMMAND, 0x0013, 0x00420017));
  // The low bits of the command must survive: masking with 0xFFF0, as is usual for system
  // commands, would turn 0x0013 into 0x0010. The lParam also arrives whole, not split into a
  // point.
  EXPECT_EQ(t.sysCommand, 0x0013u);
  EXPECT_EQ(t.sysParam, 0x00420017);
  LRESULT result = 0;
  EXPECT_TRUE(dispatch(t, WM_QUERYDRAGICON, 0, 0, &result));
  EXPECT_EQ(result, reinterpret_cast<LRESULT>(t.dragIcon));
  EXPECT_TRUE(dispatch(t, WM_TIMER, 77));
  EXPECT_EQ(t.timer, 77u);
  // A key's lParam: repeat count below, scan code and flags above.
  EXPECT_TRUE(dispatch(t, WM_KEYDOWN, VK_PRIOR, 0x41490003));
  // 0x41490003 splits into the low word 3, the repeat count, and the high word 0x4149, the flags.
  EXPECT_EQ(t.key, (std::vector<UINT>{VK_PRIOR, 3, 0x4149}));
  EXPECT_TRUE(dispatch(t, WM_GETDLGCODE, 0, 0, &result));
  EXPECT_EQ(result, DLGC_WANTARROWS);
  // The wheel's turn is signed, its point on the screen and may be negative.
  EXPECT_TRUE(
      dispatch(t, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-40)), MAKELPARAM(-20, 700), &result));
  EXPECT_EQ(result, TRUE);
  // The turn is the high word of wParam, 0xFFD8 here, which would be 65496 if it were not
  // sign-extended. The keys come from the low word.
  EXPECT_EQ(t.wheel, -40);
  EXPECT_EQ(t.flags, static_cast<UINT>(MK_CONTROL));
  EXPECT_EQ(t.point, CPoint(-20, 700));
}

TEST(MessageMap, CommandsMatchCodeAndIdRange) {
  CDerivedTarget t;
  struct Case {
    UINT id;
    int code;
    BOOL handled;
  } cases[] = {
      {100, CN_COMMAND, TRUE},  // base class's command
      {100, 1, FALSE},          // another notification of control 100
      {101, CN_COMMAND, FALSE}, {200, EN_CHANGE, TRUE},  {200, CN_COMMAND, FALSE}, {201, EN_CHANGE, FALSE},
      {300, CN_COMMAND, TRUE},  {309, CN_COMMAND, TRUE}, {310, CN_COMMAND, FALSE}, {299, CN_COMMAND, FALSE},
  };
  // An entry needs both the code and the ID to fit. The range includes both ends, so 300 and 309
  // are handled while 299 and 310 are not.
  for (const Case& c : cases) {
    EXPECT_EQ(t.OnCmdMsg(c.id, c.code, nullptr, nullptr), c.handled) << c.id << " code " << c.code;
  }
  // Four cases are handled and four calls are logged, so a refused command ran no handler.
  EXPECT_EQ(t.calls, (std::vector<std::string>{"command 100", "edit 200 change", "range", "range"}));
}

// The same questions asked again, in turns, of classes that share a base:
// each keeps its own answer, whatever was asked in between.
TEST(MessageMap, RepeatedDispatchesKeepEachClassesAnswer) {
  // One object of each class, each with its own log, so an answer mixed up between classes shows
  // in the wrong list.
  CBaseTarget base;
  CDerivedTarget derived;
  CNoMapTarget inherited;
  for (int round = 0; round < 3; ++round) {
    LRESULT result = 0;
    EXPECT_TRUE(dispatch(derived, kMsgBoth, 0, 0, &result));
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(dispatch(base, kMsgBoth, 0, 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(dispatch(base, kMsgTwice));
    // CNoMapTarget has to find the entry in CDerivedTarget's map right after CBaseTarget was
    // refused the same message.
    EXPECT_TRUE(dispatch(inherited, kMsgTwice));
    EXPECT_FALSE(dispatch(derived, WM_USER + 99));
    EXPECT_TRUE(derived.OnCmdMsg(305, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(derived.OnCmdMsg(310, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(base.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(base.OnCmdMsg(305, CN_COMMAND, nullptr, nullptr));
  }
  // Two entries a round: the refused WM_USER + 99 and command 310 add nothing.
  EXPECT_EQ(derived.calls,
            (std::vector<std::string>{"derived both", "range", "derived both", "range", "derived both", "range"}));
  EXPECT_EQ(base.calls, (std::vector<std::string>{"base both", "command 100", "base both", "command 100", "base both",
                                                  "command 100"}));
  EXPECT_EQ(inherited.calls, (std::vector<std::string>{"first", "first", "first"}));
}

TEST(MessageMap, ReflectedEntriesAnswerOnlyReflectedMessages) {
  CDerivedTarget t;
  MessageArgs args;
  // The plain notification does not reach a reflection entry...
  EXPECT_FALSE(t.OnCmdMsg(0, CBN_SELCHANGE, nullptr, nullptr));
  // ...the reflected one does, by its code alone.
  EXPECT_TRUE(dlr::afx::dispatchToMap(t, WM_REFLECT_BASE + WM_COMMAND, CBN_SELCHANGE, 0, args));
  // Same message with another code, so a reflection entry is not chosen by the message alone.
  EXPECT_FALSE(dlr::afx::dispatchToMap(t, WM_REFLECT_BASE + WM_COMMAND, CBN_EDITCHANGE, 0, args));
  EXPECT_EQ(t.calls, std::vector<std::string>{"reflected selchange"});
}

// For this request, being handled depends on what the handler returns, not on whether an entry
// exists.
TEST(MessageMap, ReflectedColourRequestNeedsABrush) {
  CDerivedTarget t;
  MessageArgs args;
  args.ctlColor = 6;
  // No brush: the request goes on to the parent.
  EXPECT_FALSE(dlr::afx::dispatchToMap(t, WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, args));
  // The handler did run and got the control type from args.ctlColor; only its null brush made the
  // dispatch report FALSE.
  EXPECT_EQ(t.ctlColor, 6u);
  t.brush = reinterpret_cast<HBRUSH>(0x5678);
  EXPECT_TRUE(dlr::afx::dispatchToMap(t, WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, args));
  // The brush handle itself becomes the message's result.
  EXPECT_EQ(args.result, 0x5678);
}

}  // namespace

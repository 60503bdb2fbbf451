// Popup menus on the screen: TrackPopupMenu driven by keys and the pointer,
// and a dialog's system menu opened by Alt+Space and by its caption icon.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <win32/gdi.h>
#include <win32/kernel.h>
#include <win32/user.h>
#include "dialogs/DialogTemplate.h"
#include "menus/Menu.h"
#include "nonclient/Caption.h"
#include "support/HeadlessTest.h"
#include "support/MessageRecorder.h"

namespace dlr::test {
namespace {

using host::kModAlt;

// Drives popup menus by keys and pointer and compares commands, owner notices and drawn pixels
// with what is expected. A menu or modal dialog runs its own message loop and returns only when it
// closes, so tests hand their actions to script() beforehand; an idle handler then performs one
// step whenever that loop is out of input. A step thus sees the effect of the input queued by the
// one before it, and the last ones must close what is open. The system menu tests add a dialog
// that logs its commands and menu notices in a DialogRecord.
constexpr COLORREF kMenuFace = RGB(192, 192, 192);
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The low four bits of a system command belong to the system, so the dialog compares wParam &
// 0xFFF0; an id that is a multiple of 16 survives that mask unchanged.
constexpr UINT kAboutItem = 0x0010;

// Text is drawn smooth: its pixels count by how light or dark they are.
bool light(COLORREF c) { return GetRValue(c) > 160 && GetGValue(c) > 160 && GetBValue(c) > 160; }
// Needs all three parts below 96: kShadow (128 each) is not dark, nor is kHighlight, whose blue is
// 128.
bool dark(COLORREF c) { return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96; }

// The ids are not the positions: the separator takes place 2, so Print stands at 3, Save As at 4,
// Exit at 5 and Export at 6.
enum : UINT { kOpen = 101, kSave = 102, kPrint = 103, kSaveAs = 104, kExit = 105, kExport = 106 };

// Null when there is no menu state or its window is gone. A non-null result can still be hidden,
// as in the menu mode left after the popup's Esc, so tests of that state also ask IsWindowVisible.
HWND openMenuWindow() {
  user::MenuState* state = user::currentMenuState();
  return state && IsWindow(state->tracking().window) ? state->tracking().window : nullptr;
}

RECT rectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class PopupMenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    owner = recorder.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    ASSERT_TRUE(owner);
    pump();
    menu = CreatePopupMenu();
    // The tab divides the label from the accelerator text, which is drawn at the right; the &
    // marks the mnemonic.
    AppendMenuA(menu, MF_STRING, kOpen, "&Open\tCtrl+O");
    AppendMenuA(menu, MF_STRING, kSave, "&Save");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, kPrint, "&Print");
    AppendMenuA(menu, MF_STRING, kSaveAs, "Save &As...");
    AppendMenuA(menu, MF_STRING, kExit, "E&xit");
    AppendMenuA(menu, MF_STRING, kExport, "E&xport");
    recorder.clear();
  }

  // Runs `steps` one at a time, each when the loop waits for input; a wait
  // after the last one fails the test and closes whatever is open.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    host().setIdleHandler([this] {
      if (next_ < steps_.size()) {
        // The index moves on before the step runs, so a wait inside a step would get the following
        // step and not the same one again.
        steps_[next_++]();
        return true;
      }
      ADD_FAILURE() << "still waiting for input after the last step";
      host().setIdleHandler(nullptr);
      // Esc ends an open menu; with the handler gone, a loop that waits after that finds nothing
      // that can arrive and ends too.
      host().key(VK_ESCAPE);
      return true;
    });
  }
  // Says that every step was started, not that its checks held; a step left early by ASSERT counts
  // as well.
  bool scriptDone() const { return next_ == steps_.size(); }

  // Writes a part of the screen to <name>.png beside the test executable.
  bool saveArea(const std::string& name, const RECT& r) {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running program; where it cannot be read, the
    // picture is not written and the result is false.
    const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return false;
    return host().savePng((dir / (name + ".png")).string(),
                          host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
  }

  // Types keys of a small notation: v ^ down and up arrows, < > Home and
  // End, \n Enter, \x1b Esc, @ a press of Alt, anything else a character.
  void typeKeys(const std::string& keys) {
    // All keys are queued at once without waiting for the menu, so a string of several characters
    // arrives as one burst within a single step.
    for (char c : keys) {
      switch (c) {
        case 'v':
          host().key(VK_DOWN);
          break;
        case '^':
          host().key(VK_UP);
          break;
        case '<':
          host().key(VK_HOME);
          break;
        case '>':
          host().key(VK_END);
          break;
        case '\n':
          host().key(VK_RETURN);
          break;
        case '\x1b':
          host().key(VK_ESCAPE);
          break;
        case '@':
          host().key(VK_MENU, kModAlt);
          break;
        default: {
          // Letter keys have the upper-case ASCII code as their virtual key, so s becomes S.
          // toupper is undefined for negative values, hence the cast through unsigned char.
          const int vk = std::toupper(static_cast<unsigned char>(c));
          host().keyDown(vk);
          // The text comes between press and release, since the key press alone yields no
          // character for a letter.
          host().typeText(std::string(1, c));
          host().keyUp(vk);
          break;
        }
      }
    }
  }

  // Blocks until the menu closes. With TPM_RETURNCMD the result is the chosen id or 0, otherwise
  // just success or failure.
  BOOL track(UINT flags, int x = 200, int y = 200) { return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr); }

  // The screen rectangle of an item of the open menu.
  RECT item(int position, HMENU of = nullptr) {
    RECT r{};
    // Succeeds only while the popup is showing, so this belongs inside a step. The system menu
    // tests pass their own menu in `of`.
    EXPECT_TRUE(GetMenuItemRect(owner, of ? of : menu, position, &r)) << "item " << position;
    return r;
  }
  // A pixel of an item's background: left of its text, in the check column.
  COLORREF itemBackground(int position) {
    RECT r = item(position);
    return screenPixel(r.left + 2, (r.top + r.bottom) / 2);
  }

  MessageRecorder recorder;
  HWND owner = nullptr;
  HMENU menu = nullptr;

 private:
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

TEST_F(PopupMenuTest, KeysChooseTheCommand) {
  struct Case {
    const char* keys;
    UINT command;
    const char* what;
  };
  // Down goes from Open to Save and then to Save As, as places 2 and 3 cannot be chosen. In the
  // End, Home, Down case the highlight goes Export, Open, Save.
  const Case cases[] = {
      {"v\n", kOpen, "Down from nothing is the first item"},
      {"vv\n", kSave, "Down, Down is the second"},
      {"vvv\n", kSaveAs, "the separator and the grayed item are passed over"},
      {"^\n", kExport, "Up from nothing is the last item"},
      {"^v\n", kOpen, "Down after the last wraps to the first"},
      {"v^\n", kExport, "Up before the first wraps to the last"},
      {"><v\n", kSave, "End, Home, Down"},
      {"s", kSave, "a unique mnemonic chooses at once"},
      {"A", kSaveAs, "mnemonics ignore case"},
      {"x\n", kExit, "a shared mnemonic only moves the highlight"},
      {"xx\n", kExport, "and moves on to the next item with it"},
      {"p\x1b", 0, "a grayed item's mnemonic chooses nothing"},
      {"\x1b", 0, "Esc cancels"},
      {"vv\x1b", 0, "Esc cancels after moving"},
      {"\n", 0, "Enter with nothing highlighted cancels"},
      {"v@", 0, "Alt cancels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.clear();
    // Must be installed before track(), which does not return until these keys have closed the
    // menu.
    script({[&] { typeKeys(c.keys); }});
    EXPECT_EQ(static_cast<UINT>(track(TPM_RETURNCMD)), c.command);
    EXPECT_TRUE(scriptDone());
    EXPECT_EQ(openMenuWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    pump();
    // The menu took every key; with TPM_RETURNCMD nothing is posted.
    EXPECT_EQ(recorder.count(WM_KEYDOWN, owner) + recorder.count(WM_CHAR, owner) + recorder.count(WM_SYSKEYDOWN, owner),
              0);
    EXPECT_EQ(recorder.count(WM_COMMAND, owner), 0);
  }
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, AChosenItemIsPostedAsACommandUnlessReturned) {
  script({[&] { typeKeys("s"); }});
  EXPECT_EQ(track(TPM_LEFTALIGN), TRUE);
  // TrackPopupMenu has returned, but the command lies in the queue until the pump.
  EXPECT_EQ(recorder.count(WM_COMMAND, owner), 0) << "posted, not sent";
  pump();
  ASSERT_EQ(recorder.count(WM_COMMAND, owner), 1);
  // A zero high word and a zero lParam mark a command from a menu, not from an accelerator or a
  // control.
  EXPECT_EQ(recorder.last(WM_COMMAND, owner)->wParam, MAKEWPARAM(kSave, 0));
  EXPECT_EQ(recorder.last(WM_COMMAND, owner)->lParam, 0);

  // Cancelled: still a success, and no command.
  recorder.clear();
  script({[&] { typeKeys("\x1b"); }});
  EXPECT_EQ(track(TPM_LEFTALIGN), TRUE);
  pump();
  EXPECT_EQ(recorder.count(WM_COMMAND, owner), 0);
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, TheOwnerIsToldAndMayChangeTheMenuFirst) {
  // Runs within TrackPopupMenu, after the menu has begun but before it is drawn, so edits to the
  // items still take effect on this opening.
  recorder.handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(reinterpret_cast<HMENU>(wParam), menu);
      EXPECT_EQ(HIWORD(lParam), 0) << "not the system menu";
      EXPECT_EQ(openMenuWindow(), nullptr) << "before the menu shows";
      EnableMenuItem(menu, kOpen, MF_BYCOMMAND | MF_GRAYED);
      // One menu at a time.
      EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr));
    }
    return std::nullopt;
  };
  // With Open grayed, the first Down lands on Save and the second on Save As; otherwise these keys
  // would choose Save.
  script({[&] { typeKeys("vv\n"); }});
  EXPECT_EQ(static_cast<UINT>(track(TPM_RETURNCMD)), kSaveAs) << "Open was grayed before the menu showed";
  const std::vector<UINT> seen =
      recorder.sequence(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP});
  EXPECT_EQ(seen,
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
  // The highlight's moves, then the end of the menu.
  std::vector<WORD> selected;
  for (const RecordedMessage& m : recorder.messages) {
    if (m.message == WM_MENUSELECT) selected.push_back(LOWORD(m.wParam));
  }
  // The closing entry has 0 in the low word; together with 0xFFFF in the high word it means that
  // the menu is closed.
  EXPECT_EQ(selected, (std::vector<WORD>{kSave, kSaveAs, 0}));
  EXPECT_EQ(HIWORD(recorder.last(WM_MENUSELECT, owner)->wParam), 0xFFFF);

  // TPM_NONOTIFY: not a word to the owner.
  recorder.clear();
  recorder.handler = nullptr;
  script({[&] { typeKeys("\x1b"); }});
  track(TPM_RETURNCMD | TPM_NONOTIFY);
  EXPECT_EQ(recorder.count(WM_INITMENUPOPUP) + recorder.count(WM_MENUSELECT) + recorder.count(WM_ENTERMENULOOP), 0);
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, ThePointerHighlightsAndAClickChooses) {
  bool looked = false;
  script({
      [&] {
        // ASSERT leaves only this step; the script still goes on with the next one.
        ASSERT_TRUE(openMenuWindow());
        EXPECT_EQ(itemBackground(1), kMenuFace) << "nothing highlighted at first";
        POINT p = centre(item(1));
        // The move is only queued here. The menu handles it after the step returns, so the
        // highlight is checked in the next one.
        host().moveTo(p.x, p.y);
      },
      [&] {
        EXPECT_EQ(itemBackground(1), kHighlight);
        EXPECT_EQ(itemBackground(0), kMenuFace);
        // The item's text turns white on the highlight.
        RECT r = item(1);
        int lightText = 0;
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x) lightText += light(screenPixel(x, y));
        }
        // The highlight's red and green are 0, so background pixels never count as light and the
        // sum is the text alone.
        EXPECT_GT(lightText, 10);
        // A grayed item takes no highlight and no click.
        POINT g = centre(item(3));
        host().click(g.x, g.y);
      },
      [&] {
        EXPECT_TRUE(openMenuWindow());
        EXPECT_EQ(itemBackground(3), kMenuFace);
        EXPECT_EQ(itemBackground(1), kMenuFace);
        looked = true;
        POINT p = centre(item(4));
        host().click(p.x, p.y);
      },
  });
  EXPECT_EQ(static_cast<UINT>(track(TPM_RETURNCMD)), kSaveAs);
  EXPECT_TRUE(looked);
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, AClickOutsideCancelsAndGoesNoFurther) {
  struct Case {
    POINT at;
    const char* what;
  };
  // The menu opens at (200, 200) over the owner (100, 100)-(500, 400).
  const Case cases[] = {{{150, 150}, "on the owner"}, {{900, 700}, "on the desktop"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.clear();
    script({[&] { host().click(c.at.x, c.at.y); }});
    EXPECT_EQ(track(TPM_RETURNCMD), 0);
    EXPECT_EQ(openMenuWindow(), nullptr);
    pump();
    // The click that closes the menu is swallowed, whether it would have hit the client area or
    // the frame.
    EXPECT_EQ(recorder.count(WM_LBUTTONDOWN, owner) + recorder.count(WM_NCLBUTTONDOWN, owner), 0);
  }
  // The owner has the pointer again.
  recorder.clear();
  host().click(150, 150);
  pump();
  EXPECT_EQ(recorder.count(WM_LBUTTONDOWN, owner), 1);
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, TheLookOfTheFrameSeparatorAndGrayedItems) {
  script({[&] {
    HWND window = openMenuWindow();
    // If this fails the step ends without its Esc; the next wait then reports it and closes the
    // menu.
    ASSERT_TRUE(window);
    RECT w = rectOf(window);
    // Raised frame: white outside top-left, dark bottom-right, face inside.
    EXPECT_EQ(screenPixel(w.left + 1, w.top + 5), kWhite);
    EXPECT_EQ(screenPixel(w.right - 2, w.top + 5), kShadow);
    EXPECT_EQ(screenPixel(w.left + 5, w.top + 2), kMenuFace);
    // The separator: a shadow line over a white one across the middle.
    RECT sep = item(2);
    const int mid = sep.top + (sep.bottom - sep.top) / 2;
    EXPECT_EQ(screenPixel(sep.left + 10, mid - 1), kShadow);
    EXPECT_EQ(screenPixel(sep.left + 10, mid), kWhite);
    EXPECT_EQ(screenPixel(sep.left + 10, sep.top), kMenuFace);
    // Grayed text: grey with a white copy beside it, and no black.
    RECT gray = item(3);
    // kShadow is compared exactly; neither light() nor dark() would match it, as 128 lies between
    // their limits.
    int grey = 0, white = 0, black = 0;
    for (int y = gray.top; y < gray.bottom; ++y) {
      for (int x = gray.left; x < gray.right; ++x) {
        const COLORREF p = screenPixel(x, y);
        grey += p == kShadow;
        white += p == kWhite;
        black += p == RGB(0, 0, 0);
      }
    }
    EXPECT_GT(grey, 10);
    EXPECT_GT(white, 10);
    EXPECT_EQ(black, 0);
    // The accelerator sits at the right, well clear of its label.
    RECT open = item(0);
    int rightmostDark = 0;
    for (int y = open.top; y < open.bottom; ++y) {
      for (int x = open.left; x < open.right; ++x) {
        if (dark(screenPixel(x, y))) rightmostDark = std::max(rightmostDark, static_cast<int>(x));
      }
    }
    EXPECT_GT(rightmostDark, open.right - 30);
    EXPECT_TRUE(saveArea("popup_menu", RECT{w.left - 20, w.top - 20, w.right + 20, w.bottom + 20}));
    typeKeys("\x1b");
  }});
  track(TPM_RETURNCMD);
  EXPECT_TRUE(scriptDone());
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, AlignmentAndTheEdgesOfTheScreen) {
  SIZE size{};
  // A first run only measures the menu, whose size depends on the font, and the cases below are
  // stated in terms of it.
  script({[&] {
    RECT r = rectOf(openMenuWindow());
    size = SIZE{r.right - r.left, r.bottom - r.top};
    typeKeys("\x1b");
  }});
  track(TPM_RETURNCMD);
  ASSERT_GT(size.cx, 40);
  ASSERT_GT(size.cy, 40);
  struct Case {
    UINT flags;
    POINT at;
    POINT topLeft;
    const char* what;
  };
  // At (1275, 1020) the menu has no room to the right, so it ends at the point and its left is
  // 1275 - size.cx. Centred on 1279 it is shifted just enough to end at the screen's edge, 1280.
  // Right-aligned at 5 it would start off screen, so it opens to the right.
  const Case cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {300, 250}, {300, 250}, "top-left at the point"},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {300, 250}, {300 - size.cx, 250 - size.cy}, "bottom-right at the point"},
      {TPM_CENTERALIGN | TPM_VCENTERALIGN, {300, 250}, {300 - size.cx / 2, 250 - size.cy / 2}, "centred"},
      {TPM_LEFTALIGN, {1275, 1020}, {1275 - size.cx, 1020 - size.cy}, "opens up and left in the corner"},
      {TPM_RIGHTALIGN, {5, 5}, {5, 5}, "opens right when there is no room left"},
      {TPM_CENTERALIGN, {1279, 500}, {1280 - size.cx, 500}, "pushed back onto the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled inside the step, because the window is gone once track() returns.
    RECT r{};
    script({[&] {
      r = rectOf(openMenuWindow());
      typeKeys("\x1b");
    }});
    track(TPM_RETURNCMD | c.flags, c.at.x, c.at.y);
    EXPECT_EQ(r.left, c.topLeft.x);
    EXPECT_EQ(r.top, c.topLeft.y);
    EXPECT_EQ(r.right - r.left, size.cx);
  }
  host().setIdleHandler(nullptr);
}

TEST_F(PopupMenuTest, BadMenusAndOwnersShowNothing) {
  HMENU empty = CreatePopupMenu();
  HMENU gone = CreatePopupMenu();
  // Given an item, so that it is refused for being destroyed and not for being empty.
  AppendMenuA(gone, MF_STRING, 1, "&Gone");
  DestroyMenu(gone);
  struct Case {
    HMENU menu;
    HWND owner;
    const char* what;
  };
  const Case cases[] = {
      {empty, owner, "an empty menu"},
      {gone, owner, "a destroyed menu"},
      {reinterpret_cast<HMENU>(0x4321), owner, "a made-up handle"},
      {nullptr, owner, "no menu"},
      {menu, nullptr, "no owner"},
      {menu, reinterpret_cast<HWND>(0x1234), "a made-up owner"},
  };
  // A shown menu would add a surface to the host's order, so an unchanged count means none was
  // left behind.
  const std::size_t surfaces = host().zOrder().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(TrackPopupMenu(c.menu, 0, 10, 10, 0, c.owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(c.menu, TPM_RETURNCMD, 10, 10, 0, c.owner, nullptr));
    EXPECT_EQ(host().zOrder().size(), surfaces);
  }
  // The checks come before any notice: a refused menu never reaches the owner.
  EXPECT_EQ(recorder.count(WM_INITMENU), 0);
  RECT r{};
  EXPECT_FALSE(GetMenuItemRect(owner, menu, 0, &r)) << "no menu is open";
  EXPECT_TRUE(EndMenu());
}

// ---- The system menu of a dialog --------------------------------------------

struct DialogRecord {
  // Runs parallel to sysPoints: the same index is the wParam and lParam of one WM_SYSCOMMAND.
  std::vector<WPARAM> sysCommands;
  std::vector<LPARAM> sysPoints;
  // Counts WM_COMMAND. Enter or Esc leaking through the menu to the dialog would raise it through
  // OK or Cancel.
  int commands = 0;
  // The menu loop's notices, with what each carried.
  struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;
};

// gtest finds this by argument lookup and prints notices with it when a comparison fails. The
// stream is set back to decimal, as std::hex would stick.
std::ostream& operator<<(std::ostream& out, const DialogRecord::Notice& n) {
  return out << std::hex << "{0x" << n.message << ", 0x" << n.wParam << ", 0x" << n.lParam << "}" << std::dec;
}

bool isMenuNotice(UINT msg) {
  switch (msg) {
    case WM_ENTERMENULOOP:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_UNINITMENUPOPUP:
    case WM_EXITMENULOOP:
      return true;
    default:
      return false;
  }
}

INT_PTR CALLBACK systemMenuDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, so whatever comes earlier goes unrecorded.
  auto* record = reinterpret_cast<DialogRecord*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (record && isMenuNotice(msg)) record->notices.push_back({msg, wParam, lParam});
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
      SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
      // FALSE gives the window's own copy of the menu, so the additions touch this dialog alone;
      // they take places 3 and 4.
      HMENU system = GetSystemMenu(hwnd, FALSE);
      AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(system, MF_STRING, kAboutItem, "&About Box...");
      return TRUE;
    }
    case WM_SYSCOMMAND:
      if (record) {
        record->sysCommands.push_back(wParam);
        record->sysPoints.push_back(lParam);
      }
      // The About entry is the dialog's own; the rest gets the default.
      if ((wParam & 0xFFF0) == kAboutItem) {
        // A dialog procedure returns TRUE for handled; the message's actual result goes into
        // DWLP_MSGRESULT.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      // SC_KEYMENU, SC_MOUSEMENU, SC_MOVE and SC_CLOSE depend on this FALSE: the default handling
      // opens the menu, moves the dialog or closes it.
      return FALSE;
    case WM_COMMAND:
      if (record) ++record->commands;
      // Closing by SC_CLOSE arrives here as IDCANCEL, which is why the tests expect that from
      // runDialog().
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

class SystemMenuTest : public PopupMenuTest {
 protected:
  std::vector<std::uint8_t> dialogTemplate() {
    user::DialogTemplate t;
    // No WS_THICKFRAME and no minimize or maximize box, which leaves Move and Close in the system
    // menu.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.x = 20;
    t.y = 20;
    t.cx = 160;
    t.cy = 70;
    t.title = u"System Menu";
    t.hasFont = true;
    t.pointSize = 8;
    t.typeface = u"MS Sans Serif";
    user::DialogItemTemplate ok;
    // A default button makes a stray Enter visible: it would count as a command and end the dialog
    // with IDOK.
    ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    ok.x = 100;
    ok.y = 45;
    ok.cx = 50;
    ok.cy = 14;
    ok.id = IDOK;
    ok.windowClass = {user::NameOrOrdinal::Kind::Ordinal, user::kClassButton, {}};
    ok.title = {user::NameOrOrdinal::Kind::String, 0, u"OK"};
    t.items.push_back(ok);
    return user::buildDialogTemplate(t);
  }

  INT_PTR runDialog() {
    std::vector<std::uint8_t> bytes = dialogTemplate();
    // Modal: returns once EndDialog was called, so bytes outlives the use of the template and the
    // script must be installed before.
    INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()),
                                             owner, systemMenuDialogProc, reinterpret_cast<LPARAM>(&record));
    // The steps refer to locals of the calling test, so the handler is taken off before they go
    // out of scope.
    host().setIdleHandler(nullptr);
    return result;
  }

  // Only queues the keys, with Space pressed and released while Alt is held. The menu opens after
  // the step, so look at it in the next.
  void altSpace() {
    host().keyDown(VK_MENU, kModAlt);
    host().key(VK_SPACE, kModAlt);
    host().keyUp(VK_MENU);
  }

  DialogRecord record;
};

TEST_F(SystemMenuTest, AltSpaceAndTheMnemonicReachTheDialogAsItsSystemCommand) {
  HWND dialog = nullptr;
  script({
      [&] {
        // The first wait is the dialog's own, so the active window is the dialog.
        dialog = GetActiveWindow();
        altSpace();
      },
      [&] {
        HWND window = openMenuWindow();
        ASSERT_TRUE(window);
        HMENU system = GetSystemMenu(dialog, FALSE);
        // Opened from the keys: the first item, Move, is highlighted.
        RECT move = item(0, system);
        EXPECT_EQ(screenPixel(move.left + 2, (move.top + move.bottom) / 2), kHighlight);
        // Below the caption icon's lower-left corner.
        const user::CaptionLayout caption = user::windowCaptionLayout(dialog);
        const RECT d = rectOf(dialog);
        ASSERT_GT(caption.icon.right, caption.icon.left);
        // The layout counts from the window's corner, so d is added to reach screen coordinates.
        EXPECT_EQ(rectOf(window).left, d.left + caption.icon.left);
        EXPECT_EQ(rectOf(window).top, d.top + caption.strip.bottom);
        EXPECT_TRUE(saveArea("system_menu", RECT{d.left - 10, d.top - 10, d.right + 10, d.bottom + 10}));
        typeKeys("a");
      },
      [&] {
        EXPECT_EQ(openMenuWindow(), nullptr);
        // The first is the command that opened the menu, the second the item chosen from it.
        ASSERT_EQ(record.sysCommands.size(), 2u);
        EXPECT_EQ(record.sysCommands[0] & 0xFFF0, static_cast<WPARAM>(SC_KEYMENU));
        EXPECT_EQ(record.sysCommands[1], kAboutItem);
        EXPECT_EQ(record.sysPoints[1], 0) << "chosen from the keyboard";
        // With no menu open the Esc is the dialog's own and ends it through Cancel.
        typeKeys("\x1b");
      },
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_TRUE(scriptDone());
}

TEST_F(SystemMenuTest, AltSpaceNoticesComeInOrderAndEscLeavesTheMenuModeSecond) {
  using Notice = DialogRecord::Notice;
  HWND dialog = nullptr;
  HMENU system = nullptr;
  // A function, because system is still null here and is set by the first step.
  auto param = [&] { return reinterpret_cast<LPARAM>(system); };
  script({
      [&] {
        dialog = GetActiveWindow();
        system = GetSystemMenu(dialog, FALSE);
        record.notices.clear();
        altSpace();
      },
      [&] {
        ASSERT_TRUE(IsWindowVisible(openMenuWindow()));
        // The system menu is selected before its popup opens, then its first item.
        EXPECT_EQ(record.notices, (std::vector<Notice>{
                                      {WM_ENTERMENULOOP, FALSE, 0},
                                      {WM_INITMENU, reinterpret_cast<WPARAM>(system), 0},
                                      {WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_SYSMENU), param()},
                                      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE)},
                                      {WM_MENUSELECT, MAKEWPARAM(SC_MOVE, MF_HILITE | MF_SYSMENU), param()},
                                  }));
        record.notices.clear();
        typeKeys("\x1b");
      },
      [&] {
        // The popup is gone; the window stays in menu mode and its keys stay the menu's.
        HWND window = openMenuWindow();
        ASSERT_TRUE(window);
        EXPECT_FALSE(IsWindowVisible(window));
        RECT r{};
        EXPECT_FALSE(GetMenuItemRect(dialog, system, 0, &r));
        EXPECT_EQ(record.notices, (std::vector<Notice>{
                                      {WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, MF_SYSMENU)},
                                  }));
        record.notices.clear();
        typeKeys("\x1b");
      },
      [&] {
        EXPECT_EQ(openMenuWindow(), nullptr);
        EXPECT_EQ(record.notices, (std::vector<Notice>{
                                      {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
                                      {WM_EXITMENULOOP, FALSE, 0},
                                  }));
        EXPECT_EQ(record.commands, 0) << "neither Esc was the dialog's Cancel";
        altSpace();
      },
      [&] { typeKeys("\x1b"); },
      [&] {
        // Down in menu mode opens the popup again, its first item highlighted.
        record.notices.clear();
        typeKeys("v");
      },
      [&] {
        ASSERT_TRUE(IsWindowVisible(openMenuWindow()));
        RECT move = item(0, system);
        EXPECT_EQ(screenPixel(move.left + 2, (move.top + move.bottom) / 2), kHighlight);
        EXPECT_EQ(record.notices, (std::vector<Notice>{
                                      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE)},
                                      {WM_MENUSELECT, MAKEWPARAM(SC_MOVE, MF_HILITE | MF_SYSMENU), param()},
                                  }));
        record.notices.clear();
        typeKeys("c");
      },
  });
  // The last step cleared the log before typing c, so what is checked below is the closing alone;
  // param() still gives the old handle value, which is only compared.
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_TRUE(scriptDone());
  // A mnemonic selects its item before the menu closes; then the popup's
  // end, the end of the selection and of the loop.
  EXPECT_EQ(record.notices, (std::vector<Notice>{
                                {WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_HILITE | MF_SYSMENU | MF_DEFAULT), param()},
                                {WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, MF_SYSMENU)},
                                {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
                                {WM_EXITMENULOOP, FALSE, 0},
                            }));
  ASSERT_FALSE(record.sysCommands.empty());
  EXPECT_EQ(record.sysCommands.back(), static_cast<WPARAM>(SC_CLOSE));
}

TEST_F(SystemMenuTest, AFixedDialogsMenuIsMoveAndCloseWithCloseTheDefault) {
  HWND dialog = nullptr;
  script({[&] {
    dialog = GetActiveWindow();
    HMENU system = GetSystemMenu(dialog, FALSE);
    // Separators report id 0 and count as grayed and disabled; of the five items the first three
    // are the system's, the last two were appended on WM_INITDIALOG.
    struct Case {
      UINT position;
      UINT id;
      UINT state;
    } cases[] = {
        {0, SC_MOVE, 0},           {1, 0, MF_SEPARATOR | MF_GRAYED | MF_DISABLED},
        {2, SC_CLOSE, MF_DEFAULT}, {3, 0, MF_SEPARATOR | MF_GRAYED | MF_DISABLED},  // the dialog's own
        {4, kAboutItem, 0},
    };
    ASSERT_EQ(GetMenuItemCount(system), static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
      EXPECT_EQ(GetMenuItemID(system, static_cast<int>(c.position)), c.id) << c.position;
      EXPECT_EQ(GetMenuState(system, c.position, MF_BYPOSITION), c.state) << c.position;
    }
    EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_DEFAULT));
    host().key(VK_ESCAPE);
  }});
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_TRUE(scriptDone());
}

TEST_F(SystemMenuTest, TheDialogSeesNoKeysWhileItsMenuIsOpenAndMoveAndCloseWork) {
  HWND dialog = nullptr;
  RECT before{};
  script({
      [&] {
        dialog = GetActiveWindow();
        before = rectOf(dialog);
        altSpace();
      },
      [&] {
        ASSERT_TRUE(openMenuWindow());
        typeKeys("\x1b\x1b");  // the popup's, then the menu mode's; not the dialog's Cancel
      },
      [&] {
        EXPECT_EQ(openMenuWindow(), nullptr);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(record.commands, 0);
        altSpace();
      },
      [&] { typeKeys("\n"); },  // Move, highlighted; not the dialog's OK
      [&] {
        EXPECT_EQ(record.commands, 0);
        ASSERT_FALSE(record.sysCommands.empty());
        EXPECT_EQ(record.sysCommands.back(), static_cast<WPARAM>(SC_MOVE));
        // Each arrow moves the dialog 8 pixels: two to the right make 16, one down makes 8. Enter
        // then ends the move.
        host().key(VK_RIGHT);
        host().key(VK_RIGHT);
        host().key(VK_DOWN);
        host().key(VK_RETURN);
      },
      [&] {
        const RECT after = rectOf(dialog);
        EXPECT_EQ(after.left, before.left + 16);
        EXPECT_EQ(after.top, before.top + 8);
        EXPECT_EQ(record.commands, 0) << "the move took the keys";
        altSpace();
      },
      [&] { typeKeys("c"); },
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_TRUE(scriptDone());
  ASSERT_FALSE(record.sysCommands.empty());
  EXPECT_EQ(record.sysCommands.back(), static_cast<WPARAM>(SC_CLOSE));
}

TEST_F(SystemMenuTest, TheCaptionIconOpensTheMenuAndAClickChooses) {
  HWND dialog = nullptr;
  POINT chosen{};
  script({
      [&] {
        dialog = GetActiveWindow();
        const user::CaptionLayout caption = user::windowCaptionLayout(dialog);
        const RECT d = rectOf(dialog);
        host().click(d.left + (caption.icon.left + caption.icon.right) / 2,
                     d.top + (caption.icon.top + caption.icon.bottom) / 2);
      },
      [&] {
        ASSERT_TRUE(openMenuWindow());
        HMENU system = GetSystemMenu(dialog, FALSE);
        ASSERT_EQ(GetMenuItemCount(system), 5);
        // Opened by the pointer: nothing highlighted yet.
        RECT move = item(0, system);
        EXPECT_EQ(screenPixel(move.left + 2, (move.top + move.bottom) / 2), kMenuFace);
        // Screen coordinates kept for later, since WM_SYSCOMMAND must carry exactly this point
        // when the pointer chose.
        chosen = centre(item(4, system));
        host().click(chosen.x, chosen.y);
      },
      [&] {
        ASSERT_EQ(record.sysCommands.size(), 2u);
        EXPECT_EQ(record.sysCommands[0] & 0xFFF0, static_cast<WPARAM>(SC_MOUSEMENU));
        EXPECT_EQ(record.sysCommands[1], kAboutItem);
        EXPECT_EQ(record.sysPoints[1], MAKELPARAM(chosen.x, chosen.y));
        // A later click on the icon opens it again; Close ends the dialog.
        host().advance(1000);
        const user::CaptionLayout caption = user::windowCaptionLayout(dialog);
        const RECT d = rectOf(dialog);
        // A second has passed since the last click, so this is a single click and not the second
        // half of a double one, which would close the dialog.
        host().click(d.left + caption.icon.left + 2, d.top + caption.icon.top + 2);
      },
      [&] {
        // Place 2 is Close, after Move and a separator.
        POINT close = centre(item(2, GetSystemMenu(dialog, FALSE)));
        host().click(close.x, close.y);
      },
  });
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_TRUE(scriptDone());
}

TEST_F(SystemMenuTest, ADoubleClickOnTheIconCloses) {
  script({[&] {
    HWND dialog = GetActiveWindow();
    const user::CaptionLayout caption = user::windowCaptionLayout(dialog);
    const RECT d = rectOf(dialog);
    // Both clicks are in one step: the first alone would open the menu, the second turns them into
    // a close.
    host().doubleClick(d.left + caption.icon.left + 4, d.top + caption.icon.top + 4);
  }});
  EXPECT_EQ(runDialog(), IDCANCEL);
  EXPECT_TRUE(scriptDone());
  EXPECT_EQ(openMenuWindow(), nullptr);
}

}  // namespace
}  // namespace dlr::test

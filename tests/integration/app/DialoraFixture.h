// The real program on the headless host: the main dialog from the real
// resources, run modally (through the application object or by a test's
// own DoModal) and driven by a script of steps. Each step runs when the
// dialog's modal loop has nothing left to do, as a person acts on a dialog
// that is up: it may inject input at screen positions, look at windows,
// pixels and the notices the dialog received, and the last one ends the
// dialog.
#pragma once

#include <afxwin.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "DialoraApp.h"
#include "DialoraDlg.h"
#include "anglebox/AngleBox.h"
#include "resource.h"
#include "support/HeadlessTest.h"

// The program's one application object (app/DialoraApp.cpp).
extern CDialoraApp theApp;

namespace dialora_test {

// A WM_ANGLE_CHANGED that reached the dialog, and the step whose input
// caused it (the number of steps that had run when it arrived).
struct Notice {
  WPARAM id;
  LPARAM lParam;
  int step;
};

// The presented screen, 0x00RRGGBB per pixel.
struct Screen {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  COLORREF at(int x, int y) const;
};

// A screen pixel's position, ordered row by row.
struct Pixel {
  int y;
  int x;
  friend auto operator<=>(const Pixel&, const Pixel&) = default;
  friend void PrintTo(const Pixel& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
};
using PointSet = std::set<Pixel>;
inline Pixel pixelAt(const POINT& p) { return Pixel{p.y, p.x}; }

class DialoraTest : public dlr::test::HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- The script ----------------------------------------------------------
  void step(std::function<void()> action) { steps_.push_back(std::move(action)); }
  // Runs the main dialog as the program does: CDialoraDlg on the stack, the
  // application's main window, DoModal. Gives DoModal's result; -1 also when
  // the script ran out before the dialog ended.
  INT_PTR runDialog();
  // Runs a dialog of the program's class that the test made itself (not as
  // the main window).
  INT_PTR runDialog(CDialog& dlg);
  // Runs the program through the framework's start-up code and the
  // application object; gives AfxWinMain's result.
  int runProgram();
  int stepsRun() const { return stepsRun_; }
  // The usual end of a script: `last` (when given) and then Esc, in one
  // step, and the main dialog must close with IDCANCEL.
  void closeWithEscape(std::function<void()> last = nullptr);

  // ---- The dialog while it runs --------------------------------------------
  HWND dialog() const { return dialog_; }
  HWND item(int id) const { return ::GetDlgItem(dialog_, id); }
  // The dial's own object, found through the framework's handle map.
  CAngleBox* box(int id) const;
  static std::string textOf(HWND window);
  RECT windowRect(HWND window) const;
  RECT clientRect(HWND window) const;
  // Screen point of a client point.
  POINT onScreen(HWND window, int x, int y) const;
  // The centre of a dial's client area (the point its angles are measured
  // from), and a screen point at an offset from it.
  POINT boxCentre(int id) const;
  POINT nearCentre(int id, int dx, int dy) const;
  // Screen point at `radius` pixels from a dial's centre in direction
  // `degrees` (counter-clockwise from the right).
  POINT alongAngle(int id, double degrees, double radius) const;
  // Screen middle of a control.
  POINT middleOf(HWND window) const;

  // ---- Notices -------------------------------------------------------------
  const std::vector<Notice>& notices() const { return notices_; }
  void clearNotices() { notices_.clear(); }
  // The IDs of the notices caused by step `k` (numbered from 1, as
  // stepsRun() counts), in arrival order.
  std::vector<WPARAM> noticeIdsOfStep(int k) const;
  std::vector<WPARAM> noticeIds() const;

  // ---- Pixels ----------------------------------------------------------------
  Screen screen() const;
  // One pixel of the presented screen.
  COLORREF pixel(int x, int y) const;
  COLORREF pixel(const POINT& p) const { return pixel(p.x, p.y); }
  // Screen points whose pixel differs between two pictures.
  static PointSet changed(const Screen& before, const Screen& after);
  // The pixels a one-pixel line from a dial's centre to its needle end at
  // `angle` covers, start included and end excluded, on the screen.
  PointSet needleLine(int id, int angle) const;
  // The four-by-four hub rectangle around the dial's centre, on the screen.
  PointSet hubArea(int id) const;
  // The needle's pixels between the hub and the inner end of the ticks,
  // where a needle shows nothing but the disc under it inverted.
  PointSet needleShaft(int id, int angle) const;
  // How many of those pixels show `colour` on the screen.
  int countColour(const PointSet& points, COLORREF colour) const;
  // The dial's client area on the presented screen.
  std::vector<COLORREF> boxPixels(int id) const;
  // Every pixel between the hub and the inner ends of the ticks that shows
  // `colour`.
  PointSet pixelsOfColour(int id, COLORREF colour) const;

  // ---- One step of a dial --------------------------------------------------
  // The control that shows a dial's angle.
  static int buddyOf(int id);
  // The screen points whose pixel changed, leaving out a window (the buddy,
  // whose text changes with the angle).
  PointSet changedOutside(const Screen& before, const Screen& after, HWND except) const;
  // Checks that a step turned the needle from `from` to `to` and did
  // nothing else to the screen outside the buddy: the two lines' pixels
  // that are not shared are inverted, the hub is erased and drawn alike.
  void expectNeedleMoved(int id, const Screen& before, const Screen& after, int from, int to,
                         const std::string& what) const;

  // Called with every message that reaches the dialog's procedure, before
  // the dialog handles it.
  std::function<void(UINT, WPARAM, LPARAM)> onDialogMessage;

 private:
  friend LRESULT CALLBACK recordNotices(HWND, UINT, WPARAM, LPARAM);
  void installIdleScript(CDialog* modal);
  void attach();
  void finishRun();

  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
  int stepsRun_ = 0;
  CDialog* modal_ = nullptr;
  HWND dialog_ = nullptr;
  WNDPROC dialogProc_ = nullptr;
  std::vector<Notice> notices_;
  // Client-relative needle lines by dial size and angle.
  mutable std::map<std::tuple<int, int, int>, std::vector<POINT>> lines_;
};

// Disc colours and what the XOR-drawn needle and ticks make of them.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kNeedleOnNavy = RGB(255, 255, 127);
constexpr COLORREF kTickOnNavy = RGB(255, 0, 128);

}  // namespace dialora_test

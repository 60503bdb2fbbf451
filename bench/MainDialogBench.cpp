// The program's main dialog on the headless host: start-up to the first
// whole frame, one full paint of a dial, and one drag step on it, with the
// pixels each presents to the screen. The drag steps are set against the
// full paint at the end of the run: a step redraws two needles, not the face.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "DialoraApp.h"
#include "DialoraDlg.h"
#include "dlr/System.h"
#include "dlr/host/HeadlessHost.h"
#include "resource.h"

// The program's one application object (app/DialoraApp.cpp).
extern CDialoraApp theApp;

namespace {

using dlr::host::HeadlessHost;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kDpi = 96;
constexpr std::uint32_t kCaptionDisc = 0x000080;
constexpr int kMaxIdleRounds = 100;

// Takes every pending message; an empty queue presents what was drawn.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

struct DialPoint {
  int x, y;
};

// The screen point at `angle`, `reach` of the needle's length from the
// centre of a dial.
DialPoint alongAngle(HWND box, int angle, double reach) {
  RECT c{};
  GetClientRect(box, &c);
  POINT centre{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
  ClientToScreen(box, &centre);
  const double length = (c.right - c.left) / 2 - 3;
  const double a = angle * std::numbers::pi / 180.0;
  return DialPoint{centre.x + static_cast<int>(std::lround(reach * length * std::cos(a))),
                   centre.y - static_cast<int>(std::lround(reach * length * std::sin(a)))};
}

// True once the dialog's window has been presented with the edit group's
// dial drawn: its disc shows the caption colour on the screen.
bool firstFrameShown(HeadlessHost& host, HWND dialog) {
  HWND box = GetDlgItem(dialog, IDC_BOX_EDIT);
  if (!box) return false;
  const DialPoint p = alongAngle(box, 200, 0.5);
  return host.screenPixel(p.x, p.y) == kCaptionDisc;
}

// Starts the system on a headless screen, runs the main dialog as the
// program does, calls `body` once when its first whole frame is up and the
// loop waits, then ends it with OK.
void runMainDialog(benchmark::State& state, const std::function<void(HeadlessHost&, HWND)>& body) {
  auto owned = std::make_unique<HeadlessHost>(kScreenWidth, kScreenHeight, kDpi);
  HeadlessHost& host = *owned;
  dlr::System::start(std::move(owned));
  {
    CDialoraDlg dlg(NULL);
    theApp.m_pMainWnd = &dlg;
    bool done = false;
    int rounds = 0;
    host.setIdleHandler([&] {
      if (done) return false;
      if (!firstFrameShown(host, dlg.m_hWnd)) {
        if (++rounds > kMaxIdleRounds) {
          state.SkipWithError("the main dialog never showed its first frame");
          return false;
        }
        return true;
      }
      done = true;
      body(host, dlg.m_hWnd);
      PostMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
      return true;
    });
    if (dlg.DoModal() != IDOK) state.SkipWithError("the main dialog did not end with OK");
    host.setIdleHandler(nullptr);
    theApp.m_pMainWnd = NULL;
  }
  dlr::System::stop();
}

// The dialog's window as the screen shows it.
std::vector<std::uint32_t> windowPixels(HeadlessHost& host, HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top));
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) out.push_back(host.screenPixel(x, y));
  }
  return out;
}

// Pixels of the window that one step changes on the screen, averaged over
// one step in each of the directions below (measured before the timing).
template <typename Step>
double changedPerStep(HeadlessHost& host, HWND dialog, int steps, Step step) {
  std::int64_t changed = 0;
  for (int i = 0; i < steps; ++i) {
    const std::vector<std::uint32_t> before = windowPixels(host, dialog);
    step(i);
    const std::vector<std::uint32_t> after = windowPixels(host, dialog);
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) changed += before[k] != after[k];
  }
  return steps > 0 ? static_cast<double>(changed) / steps : 0.0;
}

// Pixels presented and presents made per iteration, from the host's count.
void reportPresents(benchmark::State& state, HeadlessHost& host) {
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(host.presentedPixels()), benchmark::Counter::kAvgIterations);
  state.counters["presents"] =
      benchmark::Counter(static_cast<double>(host.presentCalls()), benchmark::Counter::kAvgIterations);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto owned = std::make_unique<HeadlessHost>(kScreenWidth, kScreenHeight, kDpi);
    HeadlessHost& host = *owned;
    dlr::System::start(std::move(owned));
    {
      CDialoraDlg dlg(NULL);
      theApp.m_pMainWnd = &dlg;
      int rounds = 0;
      bool shown = false;
      host.setIdleHandler([&] {
        if (!shown && firstFrameShown(host, dlg.m_hWnd)) {
          shown = true;
          PostMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
          return true;
        }
        return !shown && ++rounds <= kMaxIdleRounds;
      });
      dlg.DoModal();
      host.setIdleHandler(nullptr);
      theApp.m_pMainWnd = NULL;
      if (!shown) state.SkipWithError("the main dialog never showed its first frame");
    }
    dlr::System::stop();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FullPaintOfDial(benchmark::State& state) {
  runMainDialog(state, [&](HeadlessHost& host, HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_BOX_EDIT);
    auto paint = [&](std::size_t) {
      InvalidateRect(box, nullptr, FALSE);
      UpdateWindow(box);
      pump();
    };
    // A repaint draws the same picture again: it changes nothing.
    const double changed = changedPerStep(host, dialog, 2, paint);
    host.resetPresentStats();
    for (auto _ : state) paint(0);
    reportPresents(state, host);
    state.counters["changed"] = changed;
  });
}
BENCHMARK(BM_FullPaintOfDial)->Unit(benchmark::kMicrosecond);

// Directions that the steps go through in turn: short and long needle
// boxes, every octant.
constexpr int kStepAngles[] = {10, 47, 95, 133, 181, 222, 268, 301, 346, 30, 160, 250};

// One drag step on dial `boxId`: its needle and its buddy's new text.
void dragMove(benchmark::State& state, int boxId) {
  runMainDialog(state, [&](HeadlessHost& host, HWND dialog) {
    HWND box = GetDlgItem(dialog, boxId);
    const DialPoint start = alongAngle(box, 90, 0.6);
    host.moveTo(start.x, start.y);
    host.press();
    pump();
    auto move = [&](std::size_t i) {
      const DialPoint p = alongAngle(box, kStepAngles[i % std::size(kStepAngles)], 0.6);
      host.moveTo(p.x, p.y);
      pump();
    };
    const double changed = changedPerStep(host, dialog, std::size(kStepAngles), move);
    host.resetPresentStats();
    std::size_t i = 0;
    for (auto _ : state) move(i++);
    reportPresents(state, host);
    state.counters["changed"] = changed;
    host.release();
    pump();
  });
}

void BM_DragMove(benchmark::State& state) { dragMove(state, IDC_BOX_EDIT); }
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond);

// The first group's dial, whose buddy is a sunken static: each step
// repaints the static's text through SetWindowText.
void BM_StaticDialDragMove(benchmark::State& state) { dragMove(state, IDC_BOX_STATIC); }
BENCHMARK(BM_StaticDialDragMove)->Unit(benchmark::kMicrosecond);

// One drag step as the program takes it: the dialog's own modal loop gets
// the move (waiting, translating, dispatching, the idle work, presenting),
// on the first dial, whose buddy is a static text. Each time the loop goes
// idle the next move comes.
void BM_DragMoveInModalLoop(benchmark::State& state) {
  auto owned = std::make_unique<HeadlessHost>(kScreenWidth, kScreenHeight, kDpi);
  HeadlessHost& host = *owned;
  dlr::System::start(std::move(owned));
  {
    CDialoraDlg dlg(NULL);
    theApp.m_pMainWnd = &dlg;
    enum class Phase { Starting, Pressed, Timing, Done } phase = Phase::Starting;
    int rounds = 0;
    std::size_t i = 0;
    HWND box = NULL;
    host.setIdleHandler([&] {
      switch (phase) {
        case Phase::Starting: {
          if (!firstFrameShown(host, dlg.m_hWnd)) {
            if (++rounds <= kMaxIdleRounds) return true;
            state.SkipWithError("the main dialog never showed its first frame");
            return false;
          }
          box = GetDlgItem(dlg.m_hWnd, IDC_BOX_STATIC);
          const DialPoint start = alongAngle(box, 90, 0.6);
          host.moveTo(start.x, start.y);
          host.press();
          phase = Phase::Pressed;
          return true;
        }
        case Phase::Pressed:
          host.resetPresentStats();
          phase = Phase::Timing;
          [[fallthrough]];
        case Phase::Timing:
          if (state.KeepRunning()) {
            const DialPoint p = alongAngle(box, kStepAngles[i++ % std::size(kStepAngles)], 0.6);
            host.moveTo(p.x, p.y);
            return true;
          }
          reportPresents(state, host);
          host.release();
          PostMessageA(dlg.m_hWnd, WM_COMMAND, IDOK, 0);
          phase = Phase::Done;
          return true;
        case Phase::Done:
          return true;
      }
      return false;
    });
    if (dlg.DoModal() != IDOK) state.SkipWithError("the main dialog did not end with OK");
    host.setIdleHandler(nullptr);
    theApp.m_pMainWnd = NULL;
  }
  dlr::System::stop();
}
BENCHMARK(BM_DragMoveInModalLoop)->Unit(benchmark::kMicrosecond);

void BM_DragPressMoveRelease(benchmark::State& state) {
  runMainDialog(state, [&](HeadlessHost& host, HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_BOX_EDIT);
    const int apart = static_cast<int>(GetDoubleClickTime()) + 1;
    auto cycle = [&](std::size_t i) {
      // Presses further apart than a double click, as a person's are.
      host.advance(apart);
      const DialPoint from = alongAngle(box, kStepAngles[i % std::size(kStepAngles)], 0.6);
      const DialPoint to = alongAngle(box, kStepAngles[(i + 1) % std::size(kStepAngles)], 0.6);
      host.moveTo(from.x, from.y);
      host.press();
      host.moveTo(to.x, to.y);
      host.release();
      pump();
    };
    const double changed = changedPerStep(host, dialog, std::size(kStepAngles), cycle);
    host.resetPresentStats();
    std::size_t i = 0;
    for (auto _ : state) cycle(i++);
    reportPresents(state, host);
    state.counters["changed"] = changed;
  });
}
BENCHMARK(BM_DragPressMoveRelease)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the drag steps against the full paint.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Figures& f = figures_[run.run_name.function_name];
      f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (auto it = run.counters.find("pixels"); it != run.counters.end()) f.pixels = it->second.value;
      if (auto it = run.counters.find("changed"); it != run.counters.end()) f.changed = it->second.value;
    }
  }

  void printSummary() const {
    auto paint = figures_.find("BM_FullPaintOfDial");
    if (paint == figures_.end() || paint->second.seconds <= 0 || paint->second.pixels <= 0) return;
    std::printf("\nAgainst one full paint of dial %d (%.1f us, %.0f pixels presented):\n", IDC_BOX_EDIT,
                paint->second.seconds * 1e6, paint->second.pixels);
    for (const char* name : {"BM_DragMove", "BM_StaticDialDragMove", "BM_DragPressMoveRelease"}) {
      auto it = figures_.find(name);
      if (it == figures_.end()) continue;
      std::printf("  %-24s %8.1f us  x%.3f time   %6.0f pixels presented  x%.3f   %4.0f pixels changed\n", name,
                  it->second.seconds * 1e6, it->second.seconds / paint->second.seconds, it->second.pixels,
                  it->second.pixels / paint->second.pixels, it->second.changed);
    }
    if (auto start = figures_.find("BM_StartupToFirstFrame"); start != figures_.end()) {
      std::printf("  start-up to the first whole frame: %.2f ms\n", start->second.seconds * 1e3);
    }
  }

 private:
  struct Figures {
    double seconds = 0;
    double pixels = 0;
    double changed = 0;
  };
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();
  return 0;
}

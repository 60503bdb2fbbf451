/*
 * Starts the program on an X server, checks that its window matches a layout computed in the test
 * process, and gives tests the means to point, type and read results off screenshots. The model
 * supplies rectangles and text pictures, the session supplies input and screenshots, and the
 * reading functions compare the two. SetUp must succeed before the other helpers are used, since
 * they dereference the model, session and program it creates. Angles run counterclockwise from the
 * right, in degrees.
 */
#include "app/DialoraFixture.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "resource.h"

namespace dlr::e2e {

using namespace std::chrono_literals;

namespace {

constexpr auto kStartTimeout = 15s;
// Long enough for a blinking caret to be off in some screenshot.
constexpr auto kShowTimeout = 10s;
constexpr auto kEndTimeout = 5s;
// The model is laid out at this dpi; a program running at another one would fail the exact
// geometry comparison in SetUp.
constexpr int kDpi = 96;

// Turns origin and size into edges; an empty window counts as having no geometry.
std::optional<ScreenRect> windowGeometry(const XSession& session, unsigned long window) {
  const auto g = session.windowGeometry(window);
  if (!g || g->width <= 0 || g->height <= 0) return std::nullopt;
  return ScreenRect{g->x, g->y, g->x + g->width, g->y + g->height};
}

}  // namespace

// Tests pick entries by index, so the order matters. The start angles are also what
// expectOthersUntouched compares against.
const DialPair kDialPairs[3] = {
    {IDC_BOX_STATIC, IDC_STATIC_VALUE, kBlackDisc, 225},
    {IDC_BOX_EDIT, IDC_EDIT_VALUE, kCaptionDisc, 90},
    {IDC_BOX_COMBO, IDC_COMBO_VALUE, kBlackDisc, 45},
};

// Needs a running test, as current_test_info() is null otherwise. Parameterised names contain
// slashes, which would act as directories in screenshot file names: "Dials/DialoraDrag" becomes
// "Dials_DialoraDrag".
std::string testTag() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : tag) {
    if (c == '/') c = '_';
  }
  return tag;
}

// A failed ASSERT leaves only this function, so an overriding SetUp has to check HasFatalFailure()
// after calling it. Whatever an openSession override relies on must exist before the call.
void DialoraTest::SetUp() {
  std::string error;
  model_ = MainDialogModel::create(kScreenWidth, kScreenHeight, kDpi, error);
  ASSERT_TRUE(model_) << "the main dialog could not be laid out in the test: " << error;
  session_ = openSession(error);
  ASSERT_TRUE(session_) << error;
  // The pointer away from where the window comes up: one left over the link
  // by an earlier test would make it hover from the start.
  ASSERT_TRUE(session_->moveTo(0, 0));
  app_ = session_->start({DIALORA_EXE}, testTag(), programEnvironment());
  ASSERT_TRUE(app_->started()) << app_->startError();
  auto window = session_->waitForWindow("Dialora", app_->pid(), kStartTimeout);
  ASSERT_TRUE(window) << "no window titled Dialora; stderr:\n" << app_->errors();
  // Every position below is the template's: the window must be where and
  // as large as the template puts it.
  auto geometry = windowGeometry(*session_, *window);
  ASSERT_TRUE(geometry) << "no geometry for window " << *window;
  ASSERT_EQ(*geometry, model_->window()) << "window " << *window << " is not where the template puts it";
  // The first whole frame: all three discs drawn.
  auto shot = session_->screenshotWhen(
      testTag() + ".first",
      [&](const Screenshot& s) {
        for (const DialPair& p : kDialPairs) {
          if (readNeedle(s, model_->client(p.box), p.fill).face < 0.9) return false;
        }
        return true;
      },
      kStartTimeout);
  ASSERT_TRUE(shot) << "no screenshot";
  // A screenshot can come back without the condition having been met, so the discs are measured
  // again, which also names the missing one.
  for (const DialPair& p : kDialPairs) {
    ASSERT_GE(needle(*shot, p).face, 0.9) << "dial " << p.box << " is not drawn: " << needle(*shot, p).describe();
  }
}

void DialoraTest::TearDown() {
  // The program is null if SetUp stopped early, and has already ended in tests that close it.
  if (app_ && app_->running()) app_->kill();
}

ScreenRect DialoraTest::textArea(int buddy) const {
  if (buddy == IDC_COMBO_VALUE) return model_->comboField();
  ScreenRect r = model_->client(buddy);
  if (buddy == IDC_STATIC_VALUE) {
    // The sunken static draws its edge inside its client area.
    r = ScreenRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  return r;
}

NeedleReading DialoraTest::needle(const Screenshot& shot, const DialPair& pair) const {
  return readNeedle(shot, model_->client(pair.box), pair.fill);
}

TextMatch DialoraTest::text(const Screenshot& shot, int buddy, const std::string& value) const {
  return findText(shot, textArea(buddy), model_->picture(value));
}

bool DialoraTest::shows(const Screenshot& shot, const DialPair& pair, int angle, const std::string& value) const {
  return needleAt(needle(shot, pair), angle) && text(shot, pair.buddy, value).found;
}

// Mismatches are reported as non-fatal failures and the screenshot is still returned, so a result
// with a value means only that a picture was taken.
std::optional<Screenshot> DialoraTest::expectShown(const std::string& name, const DialPair& pair, int angle,
                                                   const std::string& value) {
  auto shot = session_->screenshotWhen(
      testTag() + "." + name, [&](const Screenshot& s) { return shows(s, pair, angle, value); }, kShowTimeout);
  if (!shot) {
    ADD_FAILURE() << "no screenshot";
    return shot;
  }
  const NeedleReading r = needle(*shot, pair);
  EXPECT_TRUE(needleAt(r, angle)) << "dial " << pair.box << ": want the needle at " << angle << ", see "
                                  << r.describe();
  const TextMatch m = text(*shot, pair.buddy, value);
  EXPECT_TRUE(m.found) << "control " << pair.buddy << ": " << m.why;
  return shot;
}

void DialoraTest::expectOthersUntouched(const Screenshot& shot, const DialPair& changed) const {
  for (const DialPair& p : kDialPairs) {
    // The start values are expected here, so this fails if the test turned another dial earlier.
    if (p.box == changed.box) continue;
    const NeedleReading r = needle(shot, p);
    EXPECT_TRUE(needleAt(r, p.startAngle)) << "dial " << p.box << " moved: " << r.describe();
    const TextMatch m = text(shot, p.buddy, std::to_string(p.startAngle));
    EXPECT_TRUE(m.found) << "control " << p.buddy << ": " << m.why;
  }
}

DialoraTest::Point DialoraTest::pointAt(int box, int angle, double distance) const {
  const DialShape s(model_->client(box));
  const double a = angle * std::numbers::pi / 180.0;
  // Screen y grows downwards, hence the subtracted sine: angle 225 at distance 20 gives cx - 14,
  // cy + 14, below and left of the centre.
  return Point{s.cx + static_cast<int>(std::lround(distance * std::cos(a))),
               s.cy - static_cast<int>(std::lround(distance * std::sin(a)))};
}

bool DialoraTest::type(const std::string& text) const { return session_->xdotool({"type", "--delay", "40", text}); }

void DialoraTest::expectEndsWithStatusZero() {
  // The exit details mean something only once the program has ended, so a timeout stops here.
  ASSERT_TRUE(app_->waitExit(kEndTimeout)) << "dialora still runs";
  EXPECT_TRUE(app_->exitedNormally()) << "ended by signal " << app_->termSignal() << "; stderr:\n" << app_->errors();
  EXPECT_EQ(app_->exitCode(), 0) << app_->errors();
}

}  // namespace dlr::e2e

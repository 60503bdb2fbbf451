// The host among hostile or odd clients and servers: a clipboard owner that
// dribbles, events forged by another client, a proxy that hides an
// extension, a server of 16 or 15 bits a pixel. x11_adversary plays the
// other side.
#include "ProbePicture.h"
#include "driver/TestSupport.h"
#include "driver/XSession.h"
#include "host/x11/PrivateServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace dlr::e2e {
namespace {

using namespace std::chrono_literals;
using namespace probe;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::vector<std::string> linesOf(const std::string& text, const std::string& prefix) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) result.push_back(line);
  }
  return result;
}

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto shared = XSession::fromEnvironment(error);
    ASSERT_TRUE(shared) << error;
    session_.emplace(*shared);
  }

  void startProbe(std::vector<std::pair<std::string, std::string>> env = {}) {
    probe_ = session_->start({DIALORA_HOST_PROBE, "100", "80"}, testTag(), std::move(env));
    ASSERT_TRUE(probe_->started()) << probe_->startError();
    ASSERT_TRUE(waitFor(*probe_, "ready ", 10s)) << probe_->output() << probe_->errors();
    auto window = session_->waitForWindow("host_probe", probe_->pid(), 10s);
    ASSERT_TRUE(window);
    window_ = *window;
    ASSERT_TRUE(session_->screenshotWhen(
        testTag() + ".start", [](const Screenshot& s) { return s.at(175, 130) == kTopLeft; }, 5s));
  }

  std::unique_ptr<ChildProcess> adversary(std::vector<std::string> args, const std::string& tag,
                                          std::vector<std::pair<std::string, std::string>> env = {}) {
    args.insert(args.begin(), DIALORA_ADVERSARY);
    return session_->start(std::move(args), testTag() + "." + tag, std::move(env));
  }
  // Runs a one-shot adversary command to its end.
  int forge(std::vector<std::string> args) {
    args.insert(args.begin(), DIALORA_ADVERSARY);
    return session_->run(std::move(args));
  }

  static bool waitFor(ChildProcess& p, const std::string& text, std::chrono::milliseconds timeout = 5s) {
    return waitUntil([&] { return p.output().find(text) != std::string::npos; }, timeout);
  }

  std::string clipboard() {
    std::string out;
    if (session_->run({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}, &out, 3000ms) != 0) return {};
    return out;
  }

  void quit() {
    ASSERT_TRUE(session_->keys({"Escape"}));
    ASSERT_TRUE(probe_->waitExit(5s)) << probe_->output();
    EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  }

  std::optional<XSession> session_;
  std::unique_ptr<ChildProcess> probe_;
  unsigned long window_ = 0;
};

// ---- the clipboard owner's side of a paste ----------------------------------

struct PasteCase {
  const char* name;
  const char* intervalMs;
  const char* bytes;
  const char* format;
  const char* pasted;  // the probe's line
  long long maxMs;     // from the key to the line
};
void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class HostilePaste : public Hostile, public ::testing::WithParamInterface<PasteCase> {};

// One deadline for the whole paste, whatever the owner does piece by piece;
// pieces that are not 8-bit text make no text.
TEST_P(HostilePaste, EndsWithinTheDeadlineWithTheRightText) {
  const PasteCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startProbe());
  auto owner = adversary({"owner", c.intervalMs, c.bytes, c.format}, "owner");
  ASSERT_TRUE(waitFor(*owner, "ready")) << owner->errors();
  const auto start = Clock::now();
  ASSERT_TRUE(session_->keys({"v"}));
  ASSERT_TRUE(waitFor(*probe_, "\npaste", 20s)) << probe_->output();
  const long long ms = msSince(start);
  EXPECT_LT(ms, c.maxMs) << "the paste held the program";
  EXPECT_EQ(linesOf(probe_->output(), "paste"), std::vector<std::string>{c.pasted});
  quit();
}

INSTANTIATE_TEST_SUITE_P(Owners, HostilePaste,
                         ::testing::Values(PasteCase{"Quick", "0", "20", "8", "paste AAAAAAAAAAAAAAAAAAAA", 2000},
                                           PasteCase{"ByteEverySecondAndAHalf", "1500", "40", "8", "paste ", 4500},
                                           PasteCase{"Format32Pieces", "0", "8", "32", "paste ", 2000}));

// While a paste waits, the program is served (the probe counts the calls),
// and a termination request ends it within a second.
TEST_F(Hostile, PasteWaitServesTheProgramAndEndsAtTermination) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  auto owner = adversary({"owner", "1500", "40", "8"}, "owner");
  ASSERT_TRUE(waitFor(*owner, "ready")) << owner->errors();
  ASSERT_TRUE(session_->keys({"v"}));
  ASSERT_TRUE(waitFor(*owner, "piece 1"));
  ASSERT_TRUE(waitFor(*probe_, "served", 2s)) << "nothing served while the paste waits:\n" << probe_->output();
  const auto start = Clock::now();
  probe_->signal(SIGTERM);
  ASSERT_TRUE(probe_->waitExit(5s)) << probe_->output();
  EXPECT_LT(msSince(start), 1000) << "termination waited behind the paste";
  EXPECT_EQ(probe_->exitCode(), 0) << probe_->errors();
  EXPECT_NE(probe_->output().find("\nquit\n"), std::string::npos) << probe_->output();
}

// ---- the clipboard owner: us -------------------------------------------------

// A SelectionClear that another client made up is no loss of the
// clipboard, and a hidden clipboard window that another client destroyed is
// made again, with what was copied.
TEST_F(Hostile, CopyingSurvivesForgedClearAndDestroyedWindow) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_TRUE(session_->keys({"c"}));
  ASSERT_TRUE(waitFor(*probe_, "clip dialora"));
  ASSERT_EQ(clipboard(), "dialora \xE2\x9C\x93 probe");

  ASSERT_EQ(forge({"clear"}), 0);
  EXPECT_EQ(clipboard(), "dialora \xE2\x9C\x93 probe") << "a forged SelectionClear took the clipboard";

  ASSERT_EQ(forge({"destroy-owner"}), 0);
  EXPECT_TRUE(waitUntil([&] { return clipboard() == "dialora \xE2\x9C\x93 probe"; }, 3s))
      << "the clipboard was lost with its window";
  ASSERT_TRUE(session_->keys({"l"}));
  ASSERT_TRUE(waitFor(*probe_, "copied 300000"));
  EXPECT_EQ(clipboard().size(), 300000u) << "copying broke after the window was destroyed";
  quit();
}

// ---- forged window positions --------------------------------------------------

// A ConfigureNotify that another client sent is not where the window is:
// clicks keep landing where the pointer is.
TEST_F(Hostile, ForgedConfigureDoesNotMoveWhereClicksLand) {
  ASSERT_NO_FATAL_FAILURE(startProbe());
  ASSERT_EQ(forge({"configure", std::to_string(window_), "400", "300"}), 0);
  ASSERT_TRUE(session_->keys({"a"}));  // after the forged event, in the same stream
  ASSERT_TRUE(waitFor(*probe_, "key 0x41"));
  ASSERT_TRUE(session_->click(160, 130));
  EXPECT_TRUE(waitFor(*probe_, "row 50\n")) << probe_->output();
  EXPECT_EQ(probe_->output().find("desktop moved"), std::string::npos) << probe_->output();
  quit();
}

// ---- a server without XKEYBOARD -----------------------------------------------

// Behind a proxy that hides the extension, keys come from the core keyboard
// mapping: the same virtual keys and text, with one line saying what is lost.
TEST(HostileServer, KeyboardWorksWithoutTheKeyboardExtension) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server);
  const XSession real = XSession::onDisplay(server->display);
  ASSERT_EQ(real.run({"setxkbmap", "-layout", "us"}), 0);
  int number = 300;
  while (number < 400 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  auto proxy = real.start({DIALORA_ADVERSARY, "proxy", std::to_string(number), "XKEYBOARD"}, testTag() + ".proxy");
  ASSERT_TRUE(waitUntil([&] { return proxy->output().find("ready") != std::string::npos; }, 5s)) << proxy->errors();
  const XSession hidden = XSession::onDisplay(":" + std::to_string(number));
  std::string out;
  ASSERT_EQ(hidden.run({"xdpyinfo", "-queryExtensions"}, &out), 0);
  ASSERT_EQ(out.find("XKEYBOARD"), std::string::npos) << "the proxy does not hide the extension";

  auto probe = hidden.start({DIALORA_HOST_PROBE}, testTag(), {{"LANG", "C.UTF-8"}});
  ASSERT_TRUE(waitUntil([&] { return probe->output().find("ready ") != std::string::npos; }, 10s)) << probe->errors();
  ASSERT_TRUE(real.waitForWindow("host_probe", probe->pid(), 5s));
  ASSERT_TRUE(
      real.keys({"a", "shift+b", "Return", "KP_End", "KP_1", "F5", "ctrl+z", "bracketleft", "shift+2", "Escape"}));
  ASSERT_TRUE(probe->waitExit(5s)) << probe->output();
  std::vector<std::string> keys;
  for (const std::string& line : linesOf(probe->output(), "key ")) {
    if (line.rfind("key 0x10 ", 0) != 0 && line.rfind("key 0x11 ", 0) != 0 && line.rfind("key 0x90 ", 0) != 0) {
      keys.push_back(line.substr(0, line.find(" repeat")));
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"key 0x41 mods 0", "key 0x42 mods 1", "key 0x0D mods 0", "key 0x23 mods 0",
                                            "key 0x61 mods 0", "key 0x74 mods 0", "key 0x5A mods 2", "key 0xDB mods 0",
                                            "key 0x32 mods 1", "key 0x1B mods 0"}));
  EXPECT_EQ(linesOf(probe->output(), "text "),
            (std::vector<std::string>{"text a", "text B", "text 1", "text [", "text @"}));
  const std::string err = probe->errors();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("compose"), std::string::npos) << err;
}

// ---- 16 and 15 bits a pixel ---------------------------------------------------

// A channel as a screen of `bits` bits shows it, read back as the
// screenshot reads it.
std::uint32_t quantized(std::uint32_t rgb, int redBits, int greenBits, int blueBits) {
  auto channel = [](std::uint32_t v, int bits) {
    const std::uint32_t max = (1u << bits) - 1;
    return ((v >> (8 - bits)) * 255 + max / 2) / max;
  };
  return (channel((rgb >> 16) & 0xff, redBits) << 16) | (channel((rgb >> 8) & 0xff, greenBits) << 8) |
         channel(rgb & 0xff, blueBits);
}

struct DepthCase {
  const char* name;
  int depth;
  int greenBits;
  bool withoutSharedMemory;  // behind a proxy that hides MIT-SHM: every update through the socket
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class HostileDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(HostileDepth, ShowsThePixelsConverted) {
  const DepthCase& c = GetParam();
  auto server = startPrivateServer("1280x1024x" + std::to_string(c.depth));
  ASSERT_TRUE(server);
  const XSession session = XSession::onDisplay(server->display);
  std::unique_ptr<ChildProcess> proxy;
  std::string display = server->display;
  if (c.withoutSharedMemory) {
    int number = 300;
    while (number < 400 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    proxy = session.start({DIALORA_ADVERSARY, "proxy", std::to_string(number), "MIT-SHM"}, testTag() + ".proxy");
    ASSERT_TRUE(waitUntil([&] { return proxy->output().find("ready") != std::string::npos; }, 5s));
    display = ":" + std::to_string(number);
  }
  auto probe = XSession::onDisplay(display).start({DIALORA_HOST_PROBE, "100", "80", "shared"}, testTag());
  ASSERT_TRUE(waitUntil([&] { return probe->output().find("ready ") != std::string::npos || !probe->running(); }, 10s));
  ASSERT_NE(probe->output().find("ready "), std::string::npos) << probe->errors();
  // Rows converted for the narrow visual: the pixels stay the probe's own.
  EXPECT_NE(probe->output().find("pixels own"), std::string::npos) << probe->output();
  const std::uint32_t topLeft = quantized(kTopLeft, 5, c.greenBits, 5);
  auto shot = session.screenshotWhen(
      testTag() + ".quadrants", [&](const Screenshot& s) { return s.at(101, 81) == topLeft; }, 5s);
  ASSERT_TRUE(shot) << "the first frame never reached the screen";
  for (auto [x, y, rgb] : {std::tuple{100, 80, kTopLeft}, std::tuple{399, 80, kTopRight},
                           std::tuple{100, 279, kBottomLeft}, std::tuple{399, 279, kBottomRight}}) {
    EXPECT_EQ(hex(shot->at(x, y)), hex(quantized(rgb, 5, c.greenBits, 5))) << x << "," << y;
  }
  // A small update (through shared memory) and a large one (the socket).
  ASSERT_TRUE(session.click(160, 130));
  EXPECT_TRUE(session.screenshotWhen(
      testTag() + ".row",
      [&](const Screenshot& s) { return s.at(110, 130) == quantized(kTopLeft ^ kWhite, 5, c.greenBits, 5); }, 5s));
  ASSERT_TRUE(session.keys({"u"}));
  EXPECT_TRUE(session.screenshotWhen(
      testTag() + ".burst",
      [&](const Screenshot& s) { return s.at(399, 279) == quantized(0x802040, 5, c.greenBits, 5); }, 5s));
  ASSERT_TRUE(session.keys({"Escape"}));
  EXPECT_TRUE(probe->waitExit(5s));
  EXPECT_EQ(probe->exitCode(), 0) << probe->errors();
}

INSTANTIATE_TEST_SUITE_P(Depths, HostileDepth,
                         ::testing::Values(DepthCase{"Sixteen", 16, 6, false}, DepthCase{"Fifteen", 15, 5, false},
                                           DepthCase{"SixteenWithoutSharedMemory", 16, 6, true}));

// The real program's first picture is the same whether its window's pixels
// are in memory the server shares (shown through a pixmap over it or, where
// the server makes no such pixmaps, put from it) or, behind a proxy that
// hides MIT-SHM, its own and sent through the socket.
TEST(HostileServer, TheProgramShowsTheSamePixelsWithoutSharedMemory) {
  auto server = startPrivateServer();
  ASSERT_TRUE(server);
  const XSession session = XSession::onDisplay(server->display);
  int number = 300;
  auto startProxy = [&](const char* hidden) {
    while (number < 400 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    auto proxy =
        session.start({DIALORA_ADVERSARY, "proxy", std::to_string(number), hidden}, testTag() + ".proxy." + hidden);
    EXPECT_TRUE(waitUntil([&] { return proxy->output().find("ready") != std::string::npos; }, 5s)) << hidden;
    return std::pair{std::move(proxy), ":" + std::to_string(number++)};
  };
  const auto [socketProxy, socketDisplay] = startProxy("MIT-SHM");
  const auto [putProxy, putDisplay] = startProxy("MIT-SHM-PIXMAPS");
  // The window's pixels once two screenshots in a row agree (the first
  // frame has landed and nothing blinks between them).
  auto picture = [&](const std::string& display, const std::string& name) -> std::optional<Screenshot> {
    auto program = XSession::onDisplay(display).start({DIALORA_EXE}, testTag() + "." + name);
    auto window = session.waitForWindow("Dialora", program->pid(), 10s);
    if (!window) return std::nullopt;
    auto g = session.windowGeometry(*window);
    if (!g) return std::nullopt;
    auto crop = [&](const Screenshot& s) {
      Screenshot c{g->width, g->height, {}};
      for (int y = 0; y < g->height; ++y) {
        for (int x = 0; x < g->width; ++x) c.pixels.push_back(s.at(g->x + x, g->y + y));
      }
      return c;
    };
    std::optional<Screenshot> last;
    std::optional<Screenshot> agreed;
    session.screenshotWhen(
        testTag() + "." + name,
        [&](const Screenshot& s) {
          Screenshot c = crop(s);
          const bool same = last && last->pixels == c.pixels;
          last = std::move(c);
          if (same) agreed = last;
          return same;
        },
        5s);
    EXPECT_TRUE(session.keys({"Escape"}));
    EXPECT_TRUE(program->waitExit(5s)) << program->errors();
    return agreed;
  };
  const auto shared = picture(server->display, "shared");
  ASSERT_TRUE(shared) << "no steady picture with shared memory";
  for (const auto& [display, name] : {std::pair{socketDisplay, "socket"}, std::pair{putDisplay, "puts"}}) {
    const auto other = picture(display, name);
    ASSERT_TRUE(other) << "no steady picture, " << name;
    ASSERT_EQ(other->width, shared->width) << name;
    ASSERT_EQ(other->height, shared->height) << name;
    long differing = 0;
    for (std::size_t i = 0; i < other->pixels.size(); ++i) differing += other->pixels[i] != shared->pixels[i];
    EXPECT_EQ(differing, 0) << "of " << other->pixels.size() << " pixels, " << name;
  }
}

// Depths without a true-colour visual stay refused, in one line.
TEST(HostileServer, EightBitPseudoColourIsRefusedInOneLine) {
  auto server = startPrivateServer("1280x1024x8");
  ASSERT_TRUE(server);
  const XSession session = XSession::onDisplay(server->display);
  auto probe = session.start({DIALORA_HOST_PROBE}, testTag());
  ASSERT_TRUE(probe->waitExit(5s));
  EXPECT_EQ(probe->exitCode(), 1);
  const std::string err = probe->errors();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("true-colour"), std::string::npos) << err;
}

}  // namespace
}  // namespace dlr::e2e

// The font answers kept between runs: a start whose dependencies hold takes
// them without loading fontconfig's configuration and draws what a fresh
// load draws; any change of what they depend on, and any broken file, sends
// the engine back to fontconfig, which then rewrites the file.
#include "FontMatchCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FontEngine.h"

namespace dlr::gdi {
namespace {

namespace fs = std::filesystem;

// Source of the fonts that the sandbox copies, so no test touches the system's own files.
// DejaVuSans.ttf and DejaVuSans-Bold.ttf must be there or the Sandbox constructor throws from
// copy_file, and one dependency case also needs DejaVuSansMono.ttf.
const fs::path kSystemFonts = "/usr/share/fonts/truetype/dejavu";

// Every variable the cache or fontconfig reads, saved and put back.
constexpr const char* kSavedVariables[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                           "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME",     "FC_LANG"};

// Makes missing parent folders first and replaces an existing file whole. The stream is a
// temporary that closes at the end of its statement, so the bytes are readable as soon as this
// returns.
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, which decodeFontCache refuses, so callers
// see a missing cache and a broken one alike.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Past the window in which a stamp cannot tell a change from the load
// that read it: a cache is only written once its files are older.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

// A private desktop: its own font configuration naming a folder with a copy
// of DejaVu Sans, its own HOME and cache folder.
class Sandbox {
 public:
  // The order matters: the old variables are saved before any is changed, the files are made
  // before the environment points at them, and the wait comes last so that it covers each file
  // written here.
  Sandbox() {
    for (const char* name : kSavedVariables) {
      const char* value = std::getenv(name);
      // The value is copied because a later setenv may invalidate getenv's pointer. A variable
      // that was not set is kept as nullopt, distinct from an empty value, so that it can be unset
      // again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // mkdtemp replaces the six X characters in place, hence the mutable string handed over through
    // data().
    std::string templ = (fs::temp_directory_path() / "dialora-fontcache-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("no temporary folder");
    root_ = templ;
    fs::create_directories(fonts());
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
      fs::copy_file(kSystemFonts / name, fonts() / name);
    fs::create_directories(home());
    writeConfig("");
    ::setenv("FONTCONFIG_FILE", config().c_str(), 1);
    ::setenv("HOME", home().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    // Left over from the caller's session, these could bring in other configuration or change the
    // answers. With XDG_CONFIG_HOME unset, the xdg include falls back to .config under the
    // sandbox's HOME.
    for (const char* name : {"FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "FC_LANG"}) {
      ::unsetenv(name);
    }
    // Without this wait the configuration and fonts would be too young for a first start to keep
    // its answers, and tests expecting no load from the second start would fail.
    settle();
  }
  // Puts the process environment back for the next test, unsetting what was unset before. The
  // folder is removed through the error_code overload because an exception must not leave a
  // destructor.
  ~Sandbox() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A copy would restore the environment and delete the same folder a second time, so each sandbox
  // has one owner.
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const fs::path& root() const { return root_; }
  fs::path fonts() const { return root_ / "fonts"; }
  fs::path home() const { return root_ / "home"; }
  fs::path config() const { return root_ / "etc" / "fonts.conf"; }
  // Worked out from the environment at each call, so the answer moves when a test changes a
  // variable. Keep the returned path if the earlier file is needed after such a change.
  static fs::path cacheFile() { return FontMatchCache::pathFor(FontCacheContext::current()); }

  // The configuration, with `rules` inside; it reads the user's own the
  // way the desktop's does.
  void writeConfig(const std::string& rules) const {
    // The cachedir keeps fontconfig's own cache inside the sandbox too. Both includes tolerate a
    // missing file, which lets a test start without the user's configuration and then have it
    // appear. The rules go in just before the closing tag.
    writeText(config(), "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts().string() + "</dir>\n  <cachedir>" +
                            (root_ / "fc-cache").string() +
                            "</cachedir>\n"
                            "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>\n"
                            "  <include ignore_missing=\"yes\">~/.fonts.conf</include>\n" +
                            rules + "</fontconfig>\n");
  }

 private:
  fs::path root_;
  // One entry for each name in kSavedVariables, with nullopt meaning the variable was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A negative lfHeight asks for a character height rather than a cell height. Weight 0 leaves the
// weight open; the cache later holds such a request under FW_NORMAL. The structure starts zeroed
// and the copy stops one short of LF_FACESIZE, so even an overlong name stays terminated.
LOGFONTA logFont(const char* face, LONG weight = 0, bool italic = false) {
  LOGFONTA lf{};
  lf.lfHeight = -13;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// What a request comes to: the face, its measures and its pixels.
struct Drawn {
  std::string family;
  // These zeros, with an empty family and no pixels, are also what a request without any face
  // leaves behind.
  int height = 0, ascent = 0, aveCharWidth = 0, maxCharWidth = 0, width = 0;
  std::vector<std::uint32_t> pixels;
  // Covers the pixels as well as the measures, so equal answers mean the same drawing bit for bit.
  bool operator==(const Drawn&) const = default;
};

// Used by the test library when a comparison fails. It leaves out the 2400 pixels, so two values
// that print alike may still differ in their drawing.
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << d.family << " height " << d.height << " width " << d.width;
}

// Three styles of one face, a second face, and a name that does not exist, so that substitution,
// style and fallback are each tried. Results are compared by position, so the order must be the
// same for every start, which the single static list ensures.
const std::vector<LOGFONTA>& requests() {
  static const std::vector<LOGFONTA> all = {logFont("MS Sans Serif"), logFont("MS Sans Serif", FW_BOLD),
                                            logFont("MS Sans Serif", 0, true), logFont("Courier", FW_BOLD, true),
                                            logFont("No Such Face")};
  return all;
}

// One new engine (as one start of the program) drawing every request.
struct Start {
  std::vector<Drawn> drawn;
  // Configuration loads counted over all the requests of the start, not per request.
  int loads = 0;
};

// The engine lives only for this call, so what one start passes to the next must come through the
// cache file. Calling this twice therefore stands for running the program twice.
Start startOnce() {
  FontEngine engine;
  Start start;
  for (const LOGFONTA& lf : requests()) {
    Drawn d;
    // A request that finds no face keeps the default Drawn and is still pushed, so that entry i
    // belongs to request i in each start.
    if (Font* f = engine.realize(lf, 96)) {
      const FontMetrics& m = f->metrics();
      d.family = f->family();
      d.height = m.height;
      d.ascent = m.ascent;
      d.aveCharWidth = m.aveCharWidth;
      d.maxCharWidth = m.maxCharWidth;
      Surface s(120, 20, 0xC0C0C0);
      const RECT all{0, 0, 120, 20};
      d.width = f->draw(s, {&all, 1}, 2, 15, "Dialora Ag 90", nullptr, 0x000080, false);
      // The surface goes away with this block, so its 120 x 20 pixels are copied out.
      d.pixels.assign(s.data(), s.data() + 120 * 20);
    }
    start.drawn.push_back(std::move(d));
  }
  // Read after the last request, because any of them may be the one that makes the engine load.
  start.loads = engine.configurationLoads();
  return start;
}

// The same requests with no cache to read or write: what fontconfig
// answers now.
std::vector<Drawn> freshAnswers() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // Copied before the variable is overwritten, since the pointer from getenv need not survive
  // setenv.
  const std::optional<std::string> saved = cache ? std::optional<std::string>(cache) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", "/nonexistent/dialora-fontcache-test/cache", 1);
  // The folder named here does not exist, so this start neither finds an earlier answer nor leaves
  // one, and the sandbox's real cache stays as it was.
  Start fresh = startOnce();
  if (saved) {
    ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
  // One load serves all five requests of an engine. A zero here would mean the baseline came from
  // a cache and proved nothing about fontconfig.
  EXPECT_EQ(fresh.loads, 1);
  return fresh.drawn;
}

// Looks where the current environment puts the file, and gives nullopt both when there is none and
// when its content is refused.
std::optional<FontCacheContents> cacheContents() { return decodeFontCache(readBytes(Sandbox::cacheFile())); }

TEST(FontMatchCache, AWarmStartAnswersAsFontconfigDoesWithoutLoadingIt) {
  Sandbox box;
  const std::vector<Drawn> fresh = freshAnswers();
  // Shows that taking the baseline left no file behind, so the next start really is a cold one.
  ASSERT_FALSE(fs::exists(Sandbox::cacheFile()));
  // Guards the comparisons below: if no font resolved at all, empty results would match each other
  // and the test would pass for nothing.
  ASSERT_EQ(fresh.front().family, "DejaVu Sans");

  const Start cold = startOnce();
  EXPECT_EQ(cold.loads, 1);
  EXPECT_EQ(cold.drawn, fresh);
  const std::optional<FontCacheContents> kept = cacheContents();
  ASSERT_TRUE(kept.has_value());
  // Each family asked for, the sans-serif fallback of the missing face too.
  EXPECT_GE(kept->answers.size(), 4u);
  EXPECT_TRUE(kept->paths.contains(box.config().string()));
  EXPECT_TRUE(kept->paths.contains(box.fonts().string()));

  // Run twice to show that taking answers from the file leaves it usable for the following start.
  for (int run = 0; run < 2; ++run) {
    const Start warm = startOnce();
    EXPECT_EQ(warm.loads, 0) << "run " << run;
    EXPECT_EQ(warm.drawn, fresh) << "run " << run;
  }

  struct stat st {};
  ASSERT_EQ(::stat(Sandbox::cacheFile().c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: 0600 for the file
  // and 0700 for its folder, both for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Sandbox::cacheFile().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FontMatchCache, ARequestTheCacheCannotAnswerLoadsTheConfigurationAndIsAdded) {
  Sandbox box;
  {
    // This engine asks for the normal weight only, so the file it leaves lacks the bold answer
    // needed below. The block ends its life before the next engine starts.
    FontEngine engine;
    ASSERT_NE(engine.realize(logFont("MS Sans Serif"), 96), nullptr);
  }
  FontEngine engine;
  ASSERT_NE(engine.realize(logFont("MS Sans Serif"), 96), nullptr);
  EXPECT_EQ(engine.configurationLoads(), 0);
  Font* bold = engine.realize(logFont("MS Sans Serif", FW_BOLD), 96);
  ASSERT_NE(bold, nullptr);
  // The same engine goes from 0 loads to 1: it answered the first request from the file and turned
  // to fontconfig only for the one it lacked.
  EXPECT_EQ(engine.configurationLoads(), 1);
  EXPECT_EQ(bold->family(), "DejaVu Sans");

  // The engine is still alive here, so the new answer must reach the file during realize and not
  // at destruction.
  const std::optional<FontCacheContents> kept = cacheContents();
  ASSERT_TRUE(kept.has_value());
  // The earlier answer must survive the rewrite beside the new one. The key holds the substituted
  // family sans-serif, not the requested name MS Sans Serif.
  EXPECT_TRUE(kept->answers.contains(FontRequest{"sans-serif", FW_NORMAL, false}));
  ASSERT_TRUE(kept->answers.contains(FontRequest{"sans-serif", FW_BOLD, false}));
  // Refers into kept, which has to outlive it.
  const std::optional<FontMatch>& match = kept->answers.at(FontRequest{"sans-serif", FW_BOLD, false}).match;
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->file, (box.fonts() / "DejaVuSans-Bold.ttf").string());
  EXPECT_EQ(match->weight, FW_BOLD);

  FontEngine next;
  EXPECT_NE(next.realize(logFont("MS Sans Serif", FW_BOLD), 96), nullptr);
  EXPECT_EQ(next.configurationLoads(), 0);
}

TEST(FontMatchCache, NoFaceAtAllIsAnAnswerToo) {
  Sandbox box;
  // This configuration names no font folder, so fontconfig has nothing to offer and the answer is
  // that there is no match. That must be kept like any other, or each start would load again.
  writeText(box.config(), "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + (box.root() / "fc-cache").string() +
                              "</cachedir></fontconfig>\n");
  settle();
  for (int run = 0; run < 2; ++run) {
    FontEngine engine;
    EXPECT_EQ(engine.realize(logFont("MS Sans Serif"), 96), nullptr);
    // Checked before unusableReason is called, because that call loads the configuration and would
    // raise the count.
    EXPECT_EQ(engine.configurationLoads(), run == 0 ? 1 : 0) << "run " << run;
    // Telling the user why loads what the answers stood in for.
    EXPECT_NE(engine.unusableReason(96).find("no scalable font"), std::string::npos);
  }
}

// Each change below alters what fontconfig may answer: the next start loads
// the configuration, answers as fontconfig does, and writes a cache that
// the start after takes again.
TEST(FontMatchCache, EachChangeOfADependencyLoadsTheConfigurationAgain) {
  struct Case {
    const char* name;
    std::function<void(Sandbox&)> change;
  };
  const std::vector<Case> cases = {
      {"the configuration file touched",
       [](Sandbox& box) { fs::last_write_time(box.config(), fs::file_time_type::clock::now()); }},
      {"a rule added to the configuration", [](Sandbox& box) { box.writeConfig("  <config></config>\n"); }},
      {"the user's configuration appearing",
       [](Sandbox& box) { writeText(box.home() / ".config/fontconfig/fonts.conf", "<fontconfig/>\n"); }},
      {"the user's old configuration appearing",
       [](Sandbox& box) { writeText(box.home() / ".fonts.conf", "<fontconfig/>\n"); }},
      {"the user's configuration folder appearing",
       [](Sandbox& box) { fs::create_directories(box.home() / ".fonts.conf.d"); }},
      {"a font added to the font folder",
       [](Sandbox& box) { fs::copy_file(kSystemFonts / "DejaVuSansMono.ttf", box.fonts() / "DejaVuSansMono.ttf"); }},
      {"a sub-folder made in the font folder", [](Sandbox& box) { fs::create_directories(box.fonts() / "more"); }},
      {"the chosen font file rewritten",
       [](Sandbox& box) {
         // The bytes are the same as before, so the drawing does not change, yet the file has a
         // new time. That alone must be enough to distrust the kept answer.
         fs::copy_file(kSystemFonts / "DejaVuSans.ttf", box.fonts() / "DejaVuSans.ttf",
                       fs::copy_options::overwrite_existing);
       }},
      {"the chosen font file's time set back",
       [](Sandbox& box) {
         // A time a day in the past is a change too, so a dependency has to match its recorded
         // stamp and not merely be no newer.
         fs::last_write_time(box.fonts() / "DejaVuSans.ttf", fs::file_time_type::clock::now() - std::chrono::hours(24));
       }},
      {"a variable fontconfig reads set", [](Sandbox&) { ::setenv("FONTCONFIG_PATH", "/nowhere", 1); }},
      {"the configuration's folder variable set",
       [](Sandbox& box) { ::setenv("XDG_CONFIG_HOME", (box.home() / "elsewhere").c_str(), 1); }},
      {"another version of fontconfig",
       [](Sandbox&) {
         // Decodes, raises the version by one and encodes again, so the file is well formed with a
         // right checksum. Only the version differs from that of the running fontconfig, which
         // makes it the sole reason for a refusal.
         std::optional<FontCacheContents> kept = cacheContents();
         ASSERT_TRUE(kept.has_value());
         kept->context.version += 1;
         writeText(Sandbox::cacheFile(), encodeFontCache(*kept));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that its destructor undoes variables set by one change before
    // the next case begins.
    Sandbox box;
    // A cold start and a warm one first prove that the cache works here. The load expected below
    // can then only come from the change.
    ASSERT_EQ(startOnce().loads, 1);
    ASSERT_EQ(startOnce().loads, 0);
    c.change(box);
    // Changed files have to age before the next start, or it would not write its answers and the
    // start after it would load again.
    settle();
    // Taken after the change, since a change may alter the right answers and not only make the old
    // ones stale.
    const std::vector<Drawn> fresh = freshAnswers();
    const Start changed = startOnce();
    EXPECT_EQ(changed.loads, 1);
    EXPECT_EQ(changed.drawn, fresh);
    const Start after = startOnce();
    EXPECT_EQ(after.loads, 0);
    EXPECT_EQ(after.drawn, fresh);
  }
}

// A file whose time does not put it before the load (here one in the
// future) may have changed after fontconfig read it: nothing is kept
// until its time says otherwise.
TEST(FontMatchCache, ADependencyTooRecentToPlaceIsNotKept) {
  Sandbox box;
  const auto now = fs::file_time_type::clock::now();
  // An hour ahead, the configuration's time cannot lie before the load, so both starts below load
  // and neither leaves a file.
  fs::last_write_time(box.config(), now + std::chrono::hours(1));
  EXPECT_EQ(startOnce().loads, 1);
  EXPECT_FALSE(fs::exists(Sandbox::cacheFile()));
  EXPECT_EQ(startOnce().loads, 1);
  fs::last_write_time(box.config(), now - std::chrono::hours(1));
  // The time is now an hour back, but setting it also updates the file's change time to the
  // present, so the wait is still needed.
  settle();
  EXPECT_EQ(startOnce().loads, 1);
  EXPECT_EQ(startOnce().loads, 0);
}

TEST(FontMatchCache, AnotherContextKeepsItsOwnFile) {
  Sandbox box;
  ASSERT_EQ(startOnce().loads, 1);
  const fs::path first = Sandbox::cacheFile();
  ::setenv("FC_LANG", "de", 1);
  // The variable is part of what the path is worked out from, so the two settings do not overwrite
  // each other's answers.
  EXPECT_NE(Sandbox::cacheFile(), first);
  EXPECT_EQ(startOnce().loads, 1);
  EXPECT_EQ(startOnce().loads, 0);
  ::unsetenv("FC_LANG");
  // With the variable gone again, the first file answers without a load, which shows that writing
  // the second one left it in place.
  EXPECT_EQ(startOnce().loads, 0);
}

// Sets access and modification time alike, in whole seconds. An age of 48 hours, for example, puts
// both 172800 seconds before now.
void setAge(const fs::path& path, std::chrono::hours age) {
  const timespec then{::time(nullptr) - static_cast<time_t>(age.count() * 3600), 0};
  const timespec both[2] = {then, then};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), both, 0), 0) << path;
}

// Writing the answers clears out what no run has used for long; what is
// recent or not the cache's own stays.
TEST(FontMatchCache, AWriteRemovesFilesLongUnused) {
  Sandbox box;
  // Nothing has been written yet; the folder comes into being through writeText when the first
  // case is laid down.
  const fs::path folder = Sandbox::cacheFile().parent_path();
  struct Case {
    const char* name;
    std::chrono::hours age;
    bool stays;
  };
  // The ages lie on both sides of each limit: 20 days stay and 40 go for cache files, 1 hour stays
  // and 48 go for names with a leading dot and a suffix. The last name fits neither pattern, so
  // even 400 days do not remove it.
  const std::vector<Case> cases = {
      {"fonts-0000000000000001.cache", std::chrono::hours(24 * 40), false},
      {"fonts-0000000000000002.cache", std::chrono::hours(24 * 20), true},
      {".fonts-0000000000000001.cache.12.34", std::chrono::hours(48), false},
      {".fonts-0000000000000002.cache.12.34", std::chrono::hours(1), true},
      {"notes.txt", std::chrono::hours(24 * 400), true},
  };
  for (const Case& c : cases) {
    writeText(folder / c.name, "x");
    setAge(folder / c.name, c.age);
  }
  // The clearing happens on a write, so this start has to be a cold one that stores its answers.
  ASSERT_EQ(startOnce().loads, 1);
  ASSERT_TRUE(fs::exists(Sandbox::cacheFile()));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), c.stays) << c.name;
}

// The bytes of a file of the format, as the tests build broken ones.
class Bytes {
 public:
  Bytes& u8(std::uint8_t v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  // Lowest byte first, so that 21401, which is 0x5399, becomes the bytes 99 53 00 00 in
  // hexadecimal.
  Bytes& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Adds the characters as they are, with no length before them; a caller who wants one writes it
  // with u32.
  Bytes& text(const std::string& t) {
    s_ += t;
    return *this;
  }
  // Eight bytes of magic and four of format number, which puts the low byte of the format at
  // offset 8, where the case with another format changes it.
  Bytes& header(std::uint32_t format = 1) { return text(std::string("DLRFONTS", 8)).u32(format); }
  // Sealed with the checksum the format ends with (FNV-1a, 64 bits).
  std::string sealed() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The cast keeps bytes from 0x80 up from being sign-extended, which would spoil the upper bits
    // of the sum.
    for (char c : s_) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    std::string out = s_;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(h >> (8 * i)));
    return out;
  }

 private:
  std::string s_;
};

// Replaces the last eight bytes, the old checksum, with one that fits the altered content, so that
// a refusal must come from the content itself. The input must be at least eight bytes long.
std::string resealed(std::string file) {
  file.resize(file.size() - 8);
  return Bytes().text(file).sealed();
}

TEST(FontMatchCache, BrokenFilesAreIgnoredAndRewritten) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& valid)> broken;
  };
  // Some cases fail by length or checksum. Those built with sealed or resealed carry a right
  // checksum, so the magic, format, counts and string lengths must be checked too. The last case
  // is one byte over 4 MiB.
  const std::vector<Case> cases = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"cut in half", [](const std::string& v) { return v.substr(0, v.size() / 2); }},
      {"one byte short", [](const std::string& v) { return v.substr(0, v.size() - 1); }},
      {"one byte long", [](const std::string& v) { return v + '\0'; }},
      {"garbage",
       [](const std::string& v) {
         // A fixed formula in place of random numbers gives the same bytes on each run: 13 first,
         // then 252, and so on.
         std::string g(v.size(), '\0');
         for (std::size_t i = 0; i < g.size(); ++i) g[i] = static_cast<char>((i * 7919 + 13) & 0xFF);
         return g;
       }},
      {"a flipped byte",
       [](const std::string& v) {
         std::string f = v;
         f[f.size() / 2] ^= 0x20;
         return f;
       }},
      {"another magic", [](const std::string& v) { return resealed("DLRFONTX" + v.substr(8)); }},
      {"another format", [](const std::string& v) { return resealed(v.substr(0, 8) + '\2' + v.substr(9)); }},
      {"a huge count", [](const std::string&) { return Bytes().header().u32(21401).u32(0xFFFFFFFF).sealed(); }},
      {"a huge string",
       [](const std::string&) {
         // The string claims 0xFFFFFFF0 bytes while only a few follow, so the length has to be
         // held against what is left before it is used.
         return Bytes().header().u32(21401).u32(1).u32(0xFFFFFFF0).text("HOME and more bytes").sealed();
       }},
      {"beyond the size bound", [](const std::string&) { return std::string((4u << 20) + 1, '\0'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    const std::vector<Drawn> fresh = freshAnswers();
    ASSERT_EQ(startOnce().loads, 1);
    const std::string valid = readBytes(Sandbox::cacheFile());
    // The untouched file decodes, so the refusal checked after the overwrite is due to the damage
    // alone.
    ASSERT_TRUE(decodeFontCache(valid).has_value());
    writeText(Sandbox::cacheFile(), c.broken(valid));
    ASSERT_FALSE(decodeFontCache(readBytes(Sandbox::cacheFile())).has_value());

    const Start start = startOnce();
    EXPECT_EQ(start.loads, 1);
    EXPECT_EQ(start.drawn, fresh);
    EXPECT_TRUE(cacheContents().has_value()) << "rewritten";
    EXPECT_EQ(startOnce().loads, 0);
  }
}

// No byte of a file can change, and no end be cut off, without the whole
// file being refused.
TEST(FontMatchCache, EveryDamagedOrShortenedFileIsRefused) {
  // Built by hand without a sandbox, with both forms of each optional part: a variable set and
  // unset, a path present and absent, an answer with a match and one without.
  FontCacheContents contents;
  contents.context = {21401, {{"HOME", "/home/u"}, {"LANG", std::nullopt}}, "dialora"};
  contents.paths["/etc/fonts/fonts.conf"] = PathStamp{PathStamp::kFile, 10, 20, 300, 4};
  contents.paths["/home/u/.fonts.conf"] = PathStamp{PathStamp::kAbsent, 0, 0, 0, 0};
  contents.answers[FontRequest{"sans-serif", 400, false}] = {FontMatch{"/f/a.ttf", 0, "A Sans", 400, false},
                                                             PathStamp{PathStamp::kFile, 1, 2, 3, 5}};
  contents.answers[FontRequest{"Missing", 700, true}] = {std::nullopt, PathStamp{PathStamp::kAbsent, 0, 0, 0, 0}};
  const std::string valid = encodeFontCache(contents);
  const std::optional<FontCacheContents> back = decodeFontCache(valid);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, contents);

  // For each i one copy has the lowest bit of byte i flipped and another is cut to i bytes, so
  // lengths from 0 up to one less than the whole are tried.
  for (std::size_t i = 0; i < valid.size(); ++i) {
    std::string damaged = valid;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_FALSE(decodeFontCache(damaged).has_value()) << "byte " << i;
    EXPECT_FALSE(decodeFontCache(std::string_view(valid).substr(0, i)).has_value()) << "length " << i;
  }
  // Sealed again, a NUL inside a path or a flag other than 0 or 1 is still
  // refused: the bytes are checked, not just summed.
  std::string path = valid;
  const std::size_t at = path.find("/etc/fonts");
  ASSERT_NE(at, std::string::npos);
  // Offset 4 of /etc/fonts is its second slash. Putting the NUL there keeps the length the same,
  // so nothing else in the file shifts.
  path[at + 4] = '\0';
  EXPECT_FALSE(decodeFontCache(resealed(path)).has_value());
  std::string flag = valid;
  const std::size_t lang = flag.find("LANG");
  ASSERT_NE(lang, std::string::npos);
  // The byte right after the name tells whether a value follows. LANG has none here, so it holds 0
  // and becomes 2.
  flag[lang + 4] = 2;
  EXPECT_FALSE(decodeFontCache(resealed(flag)).has_value());
}

TEST(FontMatchCache, WithoutAUsableCacheFolderFontsStillResolve) {
  struct Case {
    const char* name;
    std::function<void(Sandbox&)> setUp;
  };
  const std::vector<Case> cases = {
      {"the cache folder is a file",
       [](Sandbox& box) {
         writeText(box.root() / "not-a-folder", "x");
         ::setenv("XDG_CACHE_HOME", (box.root() / "not-a-folder").c_str(), 1);
       }},
      {"its parent cannot be made",
       [](Sandbox& box) { ::setenv("XDG_CACHE_HOME", (box.root() / "no/such/place").c_str(), 1); }},
      {"the program's folder is a file", [](Sandbox& box) { writeText(box.root() / "cache" / "dialora", "x"); }},
      {"neither HOME nor XDG_CACHE_HOME",
       [](Sandbox&) {
         ::unsetenv("HOME");
         ::unsetenv("XDG_CACHE_HOME");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    // Taken while the environment is still whole, before the case spoils the cache folder.
    const std::vector<Drawn> fresh = freshAnswers();
    c.setUp(box);
    // With nowhere to keep answers, the second start has to load just as the first did, and both
    // must still draw correctly.
    for (int run = 0; run < 2; ++run) {
      const Start start = startOnce();
      EXPECT_EQ(start.loads, 1) << "run " << run;
      EXPECT_EQ(start.drawn, fresh) << "run " << run;
    }
  }
}

TEST(FontMatchCache, ARelativeCacheVariableIsIgnoredForTheHomeFolder) {
  Sandbox box;
  ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
  // The relative value is passed over as if it were not set, which leaves .cache under HOME. The
  // starts below show that this folder is truly written and read.
  EXPECT_EQ(Sandbox::cacheFile().parent_path(), box.home() / ".cache" / "dialora");
  ASSERT_EQ(startOnce().loads, 1);
  EXPECT_EQ(startOnce().loads, 0);
  EXPECT_TRUE(fs::exists(Sandbox::cacheFile()));
}

}  // namespace
}  // namespace dlr::gdi

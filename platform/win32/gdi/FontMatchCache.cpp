#include "FontMatchCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace dlr::gdi {

namespace {

constexpr char kMagic[8] = {'D', 'L', 'R', 'F', 'O', 'N', 'T', 'S'};
constexpr std::uint32_t kFormat = 1;
// Bounds of what a file may hold: far above any real configuration, and
// every length read is held to them before anything is allocated.
constexpr std::size_t kMaxFileBytes = 4u << 20;
constexpr std::uint32_t kMaxString = 4096;
constexpr std::uint32_t kMaxVariables = 64;
constexpr std::uint32_t kMaxPaths = 16384;
constexpr std::uint32_t kMaxAnswers = 1024;

// The variables that change which configuration fontconfig reads, where it
// finds the user's, and the language its matching prefers.
constexpr const char* kVariables[] = {"FONTCONFIG_FILE",
                                      "FONTCONFIG_PATH",
                                      "FONTCONFIG_SYSROOT",
                                      "HOME",
                                      "XDG_CONFIG_HOME",
                                      "XDG_DATA_HOME",
                                      "XDG_CACHE_HOME",
                                      "FC_LANG",
                                      "LC_ALL",
                                      "LC_CTYPE",
                                      "LANG"};

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::int64_t nanoseconds(const timespec& t) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
  const std::int64_t s = std::clamp<std::int64_t>(t.tv_sec, -kLimit, kLimit);
  return s * 1'000'000'000 + t.tv_nsec;
}

// Little-endian, whatever the machine: a home folder may be shared. The
// codec runs once a start and its code stays resident, so its few
// primitives are kept out of line rather than copied into every caller.
class Writer {
 public:
  [[gnu::noinline]] void number(std::uint64_t v, int bytes) {
    char b[8];
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<char>(v >> (8 * i));
    out_.append(b, static_cast<std::size_t>(bytes));
  }
  void u8(std::uint8_t v) { number(v, 1); }
  void u32(std::uint32_t v) { number(v, 4); }
  void u64(std::uint64_t v) { number(v, 8); }
  void i32(std::int32_t v) { number(static_cast<std::uint32_t>(v), 4); }
  void i64(std::int64_t v) { number(static_cast<std::uint64_t>(v), 8); }
  void flag(bool v) { number(v ? 1 : 0, 1); }
  [[gnu::noinline]] void str(std::string_view s) {
    number(s.size(), 4);
    out_.append(s);
  }
  void raw(std::string_view s) { out_.append(s); }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Every read is checked against what is left; the first failure sticks and
// every later read gives zeros.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  std::size_t left() const { return in_.size() - at_; }
  void fail() { ok_ = false; }

  [[gnu::noinline]] std::uint64_t number(int bytes) {
    if (!ok_ || left() < static_cast<std::size_t>(bytes)) return fail(), 0;
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * i);
    return v;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
  std::uint64_t u64() { return number(8); }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
  [[gnu::noinline]] bool flag() {
    const std::uint8_t v = u8();
    if (v > 1) fail();
    return v == 1;
  }
  // Paths and names are C strings to their users: a NUL would name another.
  [[gnu::noinline]] std::string str() {
    const std::uint32_t n = u32();
    if (!ok_ || n > kMaxString || n > left()) return fail(), std::string();
    std::string s(in_.substr(at_, n));
    at_ += n;
    if (s.find('\0') != std::string::npos) fail();
    return s;
  }
  // A count of records of at least `least` bytes each, within `limit`.
  std::uint32_t count(std::uint32_t limit, std::size_t least) {
    const std::uint32_t n = u32();
    if (!ok_ || n > limit || n > left() / least) return fail(), 0;
    return n;
  }
  std::string_view raw(std::size_t n) {
    if (!ok_ || left() < n) return fail(), std::string_view();
    std::string_view s = in_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void putStamp(Writer& w, const PathStamp& s) {
  w.u8(s.kind);
  w.i64(s.mtimeNs);
  w.i64(s.ctimeNs);
  w.u64(s.size);
  w.u64(s.inode);
}

PathStamp getStamp(Reader& r) {
  PathStamp s;
  const std::uint8_t kind = r.u8();
  // An unknown stamp is never written: it would match nothing.
  if (kind >= PathStamp::kUnknown) r.fail();
  s.kind = kind < PathStamp::kUnknown ? static_cast<PathStamp::Kind>(kind) : PathStamp::kUnknown;
  s.mtimeNs = r.i64();
  s.ctimeNs = r.i64();
  s.size = r.u64();
  s.inode = r.u64();
  return s;
}

void putContext(Writer& w, const FontCacheContext& c) {
  w.i32(c.version);
  w.u32(static_cast<std::uint32_t>(c.environment.size()));
  for (const auto& [name, value] : c.environment) {
    w.str(name);
    w.flag(value.has_value());
    w.str(value ? *value : std::string());
  }
  w.str(c.program);
}

constexpr std::size_t kStampBytes = 1 + 8 * 4;

// What runs only when fontconfig answers afresh is marked cold, apart
// from the code every start runs.

// Whether a stamp may have been taken after a change fontconfig did not
// see: the change came after the load began, and the file system's clock
// (a tick behind, or whole seconds where it keeps no more) cannot tell.
[[gnu::cold]] bool mayPostdate(const PathStamp& s, const timespec& loadStart) {
  if (s.kind == PathStamp::kAbsent) return false;
  if (s.kind == PathStamp::kUnknown) return true;
  const bool wholeSeconds = s.ctimeNs % 1'000'000'000 == 0;
  const std::int64_t slack = wholeSeconds ? 2'000'000'000 : 50'000'000;
  return std::max(s.mtimeNs, s.ctimeNs) >= nanoseconds(loadStart) - slack;
}

bool answerHolds(const FontCacheAnswer& a) {
  if (!a.match) return true;
  const PathStamp now = PathStamp::of(a.match->file);
  return now.kind == PathStamp::kFile && now == a.file;
}

bool contentsHold(const FontCacheContents& c) {
  for (const auto& [path, stamp] : c.paths) {
    const PathStamp now = PathStamp::of(path);
    if (now.kind == PathStamp::kUnknown || now != stamp) return false;
  }
  for (const auto& [request, answer] : c.answers) {
    if (!answerHolds(answer)) return false;
  }
  return true;
}

std::string cacheBase() {
  // Relative values are not to be used (XDG base directories).
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache";
  return {};
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a user's own configuration is read from when it is there: its
// appearing changes the answers.
[[gnu::cold]] std::vector<std::string> userConfigPlaces() {
  std::vector<std::string> places;
  const char* home = std::getenv("HOME");
  const bool hasHome = home && home[0] != '\0';
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string config = xdg && xdg[0] != '\0' ? xdg : hasHome ? std::string(home) + "/.config" : std::string();
  if (!config.empty()) {
    places.push_back(config + "/fontconfig");
    places.push_back(config + "/fontconfig/fonts.conf");
    places.push_back(config + "/fontconfig/conf.d");
  }
  if (hasHome) {
    places.push_back(std::string(home) + "/.fonts.conf");
    places.push_back(std::string(home) + "/.fonts.conf.d");
  }
  return places;
}

// The file's bytes when it is a regular file of this user within bounds.
std::optional<std::string> readOwnFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_size >= 0 &&
      static_cast<unsigned long long>(st.st_size) <= kMaxFileBytes) {
    std::string buffer(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
      if (done == buffer.size()) break;
    }
    // More than stat said: it is being rewritten in place, not ours.
    if (done == static_cast<std::size_t>(st.st_size)) {
      buffer.resize(done);
      bytes = std::move(buffer);
    }
  }
  ::close(fd);
  return bytes;
}

[[gnu::cold]] bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The files of other contexts unused for a month, and what a write that
// never finished left a day ago, go: the folder does not grow without end.
[[gnu::cold]] void prune(int dir, std::string_view keep) {
  const int fd = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view n = entry->d_name;
    const bool answers = n.starts_with("fonts-") && n.ends_with(".cache") && n != keep;
    const bool leftover = n.starts_with(".fonts-");
    if (!answers && !leftover) continue;
    struct stat st {};
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    const time_t used = std::max(st.st_mtime, st.st_atime);
    if (now - used > (answers ? 30 : 1) * 24 * 60 * 60) ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(listing);
}

// Replaces `name` in `folder` by `bytes`: a new file of mode 0600 beside
// it, then a rename, so a reader sees the old file or the new one whole.
// The folder is made (0700) when missing and must be this user's.
[[gnu::cold]] bool replaceFile(const std::string& folder, const std::string& name, std::string_view bytes) {
  const std::string base = parentOf(folder);
  if (!base.empty()) ::mkdir(base.c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  struct stat st {};
  if (fstat(dir, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & S_IWOTH) != 0) {
    ::close(dir);
    return false;
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(now.tv_nsec + attempt);
    fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  bool done = false;
  if (fd >= 0) {
    const bool written = writeAll(fd, bytes);
    done = ::close(fd) == 0 && written && ::renameat(dir, temporary.c_str(), dir, name.c_str()) == 0;
    if (!done) ::unlinkat(dir, temporary.c_str(), 0);
  }
  if (done) prune(dir, name);
  ::close(dir);
  return done;
}

}  // namespace

PathStamp PathStamp::of(const std::string& path) {
  PathStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    s.kind = errno == ENOENT || errno == ENOTDIR ? kAbsent : kUnknown;
    return s;
  }
  s.kind = S_ISREG(st.st_mode) ? kFile : S_ISDIR(st.st_mode) ? kFolder : kOther;
  s.mtimeNs = nanoseconds(st.st_mtim);
  s.ctimeNs = nanoseconds(st.st_ctim);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  return s;
}

FontCacheContext FontCacheContext::current() {
  FontCacheContext c;
  c.version = FcGetVersion();
  for (const char* name : kVariables) {
    const char* value = std::getenv(name);
    c.environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // Fontconfig names the program by its executable.
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    const std::string_view path(exe, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    c.program = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  return c;
}

[[gnu::cold]] std::string encodeFontCache(const FontCacheContents& contents) {
  Writer w;
  w.raw(std::string_view(kMagic, sizeof kMagic));
  w.u32(kFormat);
  putContext(w, contents.context);
  w.u32(static_cast<std::uint32_t>(contents.paths.size()));
  for (const auto& [path, stamp] : contents.paths) {
    w.str(path);
    putStamp(w, stamp);
  }
  w.u32(static_cast<std::uint32_t>(contents.answers.size()));
  for (const auto& [request, answer] : contents.answers) {
    const auto& [family, weight, italic] = request;
    w.str(family);
    w.i32(weight);
    w.flag(italic);
    w.flag(answer.match.has_value());
    if (answer.match) {
      w.str(answer.match->file);
      w.i32(answer.match->index);
      w.str(answer.match->family);
      w.i32(answer.match->weight);
      w.flag(answer.match->italic);
    }
    putStamp(w, answer.file);
  }
  w.u64(fnv1a(w.bytes()));
  return std::move(w.bytes());
}

std::optional<FontCacheContents> decodeFontCache(std::string_view bytes) {
  if (bytes.size() < sizeof kMagic + 4 + 8 || bytes.size() > kMaxFileBytes) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader sum(bytes.substr(body.size()));
  if (sum.u64() != fnv1a(body)) return std::nullopt;

  Reader r(body);
  if (r.raw(sizeof kMagic) != std::string_view(kMagic, sizeof kMagic) || r.u32() != kFormat) return std::nullopt;
  FontCacheContents c;
  c.context.version = r.i32();
  const std::uint32_t variables = r.count(kMaxVariables, 4 + 1 + 4);
  for (std::uint32_t i = 0; i < variables && r.ok(); ++i) {
    std::string name = r.str();
    const bool set = r.flag();
    std::string value = r.str();
    c.context.environment.emplace_back(std::move(name),
                                       set ? std::optional<std::string>(std::move(value)) : std::nullopt);
  }
  c.context.program = r.str();
  const std::uint32_t paths = r.count(kMaxPaths, 4 + kStampBytes);
  for (std::uint32_t i = 0; i < paths && r.ok(); ++i) {
    std::string path = r.str();
    const PathStamp stamp = getStamp(r);
    if (!c.paths.emplace(std::move(path), stamp).second) r.fail();
  }
  const std::uint32_t answers = r.count(kMaxAnswers, 4 + 4 + 1 + 1 + kStampBytes);
  for (std::uint32_t i = 0; i < answers && r.ok(); ++i) {
    std::string family = r.str();
    const int weight = r.i32();
    const bool italic = r.flag();
    FontCacheAnswer answer;
    if (r.flag()) {
      FontMatch m;
      m.file = r.str();
      m.index = r.i32();
      m.family = r.str();
      m.weight = r.i32();
      m.italic = r.flag();
      answer.match = std::move(m);
    }
    answer.file = getStamp(r);
    if (!c.answers.emplace(FontRequest{std::move(family), weight, italic}, std::move(answer)).second) r.fail();
  }
  if (!r.ok() || r.left() != 0) return std::nullopt;
  return c;
}

std::string FontMatchCache::pathFor(const FontCacheContext& context) {
  const std::string base = cacheBase();
  if (base.empty()) return {};
  // One file per context: runs under another locale or configuration file
  // keep their own answers rather than rewriting each other's.
  Writer w;
  putContext(w, context);
  char name[32];
  std::snprintf(name, sizeof name, "fonts-%016llx", static_cast<unsigned long long>(fnv1a(w.bytes())));
  return base + "/dialora/" + name + ".cache";
}

bool FontMatchCache::open() {
  contents_ = FontCacheContents{};
  contents_.context = FontCacheContext::current();
  path_ = pathFor(contents_.context);
  valid_ = false;
  writable_ = false;
  if (path_.empty()) return false;
  std::optional<std::string> bytes = readOwnFile(path_);
  if (!bytes) return false;
  std::optional<FontCacheContents> read = decodeFontCache(*bytes);
  if (!read || read->context != contents_.context || !contentsHold(*read)) return false;
  contents_ = std::move(*read);
  valid_ = true;
  return true;
}

const std::optional<FontMatch>* FontMatchCache::find(const FontRequest& request) const {
  if (!valid_) return nullptr;
  auto it = contents_.answers.find(request);
  return it == contents_.answers.end() ? nullptr : &it->second.match;
}

[[gnu::cold]] void FontMatchCache::dependOn(FcConfig* config, const timespec& loadStart) {
  loadStart_ = loadStart;
  writable_ = false;
  if (path_.empty() || !config) return;
  std::map<std::string, PathStamp> paths;
  bool complete = true;
  auto note = [&](const std::string& path) {
    if (path.empty() || paths.contains(path)) return;
    if (paths.size() >= kMaxPaths) {
      complete = false;
      return;
    }
    paths.emplace(path, PathStamp::of(path));
  };
  auto noteAll = [&](FcStrList* list, bool withFolder) {
    if (!list) {
      complete = false;
      return;
    }
    while (FcChar8* item = FcStrListNext(list)) {
      const std::string path(reinterpret_cast<const char*>(item));
      note(path);
      // A file included where it may be missing appears beside the others.
      if (withFolder) note(parentOf(path));
    }
    FcStrListDone(list);
  };
  noteAll(FcConfigGetConfigFiles(config), true);
  noteAll(FcConfigGetConfigDirs(config), false);
  noteAll(FcConfigGetFontDirs(config), false);
  for (const std::string& place : userConfigPlaces()) note(place);

  bool certain = complete;
  for (const auto& [path, stamp] : paths) {
    if (mayPostdate(stamp, loadStart)) certain = false;
  }
  if (paths != contents_.paths) contents_.answers.clear();
  contents_.paths = std::move(paths);
  writable_ = certain;
}

[[gnu::cold]] void FontMatchCache::add(const FontRequest& request, const std::optional<FontMatch>& answer) {
  if (!writable_) return;
  FontCacheAnswer kept{answer, PathStamp{}};
  kept.file.kind = PathStamp::kAbsent;
  if (answer) {
    kept.file = PathStamp::of(answer->file);
    if (kept.file.kind != PathStamp::kFile || mayPostdate(kept.file, loadStart_)) return;
  }
  if (!contents_.answers.contains(request) && contents_.answers.size() >= kMaxAnswers) return;
  contents_.answers[request] = std::move(kept);
  write();
}

[[gnu::cold]] bool FontMatchCache::write() {
  // Another run under the same dependencies may have added answers since.
  if (std::optional<std::string> bytes = readOwnFile(path_)) {
    if (std::optional<FontCacheContents> other = decodeFontCache(*bytes);
        other && other->context == contents_.context && other->paths == contents_.paths) {
      for (auto& [request, answer] : other->answers) {
        if (contents_.answers.size() >= kMaxAnswers) break;
        if (!contents_.answers.contains(request) && answerHolds(answer)) contents_.answers.emplace(request, answer);
      }
    }
  }
  const std::string bytes = encodeFontCache(contents_);
  // What would not read back (a variable or path beyond the bounds) is
  // not written.
  if (!decodeFontCache(bytes)) return false;
  const std::string folder = parentOf(path_);
  return replaceFile(folder, path_.substr(folder.size() + 1), bytes);
}

}  // namespace dlr::gdi

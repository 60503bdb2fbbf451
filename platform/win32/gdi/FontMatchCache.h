// Fontconfig's answers kept between runs. Loading the desktop's font
// configuration costs more than the rest of start-up together, and a dialog
// asks it for a handful of faces. Each answer is kept with what it depended
// on: fontconfig's version, the environment it reads, the files and folders
// of its configuration, the font folders, the places where a user's
// configuration would appear, and the chosen font files. A start whose
// dependencies all stat as recorded takes the answers and never loads the
// configuration; anything else and fontconfig answers afresh.
#pragma once

#include <fontconfig/fontconfig.h>
#include <time.h>

#include <win32/gdi.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace dlr::gdi {

// The face fontconfig chose for a request.
struct FontMatch {
  std::string file;
  int index = 0;
  std::string family;
  int weight = FW_NORMAL;  // OpenType scale
  bool italic = false;

  bool operator==(const FontMatch&) const = default;
};

// A request: family, weight (OpenType scale), italic.
using FontRequest = std::tuple<std::string, int, bool>;

// What stat says of a path, enough to see it change, appear or go.
struct PathStamp {
  enum Kind : std::uint8_t { kAbsent, kFile, kFolder, kOther, kUnknown };
  Kind kind = kUnknown;  // unknown: stat failed for another reason than absence
  std::int64_t mtimeNs = 0;
  std::int64_t ctimeNs = 0;
  std::uint64_t size = 0;
  std::uint64_t inode = 0;

  static PathStamp of(const std::string& path);
  bool operator==(const PathStamp&) const = default;
};

// What fontconfig's answers depend on besides files: its version, the
// variables it reads (unset ones too), and the program's name, which its
// rules may test.
struct FontCacheContext {
  int version = 0;
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::string program;

  static FontCacheContext current();
  bool operator==(const FontCacheContext&) const = default;
};

struct FontCacheAnswer {
  std::optional<FontMatch> match;  // none: fontconfig found no face
  PathStamp file;                  // of match->file; absent with no match
  bool operator==(const FontCacheAnswer&) const = default;
};

// One cache file's contents.
struct FontCacheContents {
  FontCacheContext context;
  std::map<std::string, PathStamp> paths;
  std::map<FontRequest, FontCacheAnswer> answers;
  bool operator==(const FontCacheContents&) const = default;
};

std::string encodeFontCache(const FontCacheContents& contents);
// None unless `bytes` is one whole, well-formed file of this format.
std::optional<FontCacheContents> decodeFontCache(std::string_view bytes);

// The answers of one engine: those of the file, while it holds, and those
// fontconfig gave since.
class FontMatchCache {
 public:
  // The cache file of `context` in the user's cache folder
  // ($XDG_CACHE_HOME/dialora, else ~/.cache/dialora); empty without either.
  static std::string pathFor(const FontCacheContext& context);

  // Reads the current context and the file that belongs to it. False, with
  // no answers, when there is none or it no longer holds.
  bool open();
  bool valid() const { return valid_; }

  // The kept answer to `request`, or null.
  const std::optional<FontMatch>* find(const FontRequest& request) const;

  // Records what fontconfig's answers depend on, once its configuration is
  // loaded (the load began at `loadStart`, CLOCK_REALTIME). Answers of the
  // file are dropped when that differs from what the file recorded.
  void dependOn(FcConfig* config, const timespec& loadStart);

  // Keeps a fresh answer and rewrites the file with it.
  void add(const FontRequest& request, const std::optional<FontMatch>& answer);

 private:
  bool write();

  std::string path_;
  FontCacheContents contents_;
  bool valid_ = false;
  // The dependencies are recorded and none changed while fontconfig read
  // them: answers may be written.
  bool writable_ = false;
  timespec loadStart_{};
};

}  // namespace dlr::gdi

// The lines of an X resource database that can set one resource, picked out
// of its text before it is parsed: a desktop's database may hold megabytes
// of other programs' settings, and the parser's time grows much faster than
// the text.
#pragma once

#include <string>
#include <string_view>

namespace dlr::host::x11 {

class ResourceLines {
 public:
  // Keeps the lines whose resource name ends in `last` (or in '?', which
  // matches any component), e.g. "dpi" for Xft.dpi, *dpi and Xft*dpi.
  explicit ResourceLines(std::string last) : last_(std::move(last)) {}

  // The database's text, in pieces, in order.
  void feed(std::string_view text);
  // The lines kept, each as "name:value\n", continuations joined.
  std::string finish();

 private:
  enum class State { Name, Value, Skip };
  void endLine();
  bool wanted() const;

  std::string last_;
  State state_ = State::Name;
  bool escaped_ = false;  // the character before was a backslash
  std::string name_;
  std::string value_;
  std::string kept_;
};

}  // namespace dlr::host::x11

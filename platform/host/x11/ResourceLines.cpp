#include "ResourceLines.h"

namespace dlr::host::x11 {
namespace {

// No resource name or value of interest is longer: longer lines are dropped,
// so that a hostile database cannot make us hold it whole.
constexpr std::size_t kMaxName = 1024;
constexpr std::size_t kMaxValue = 4096;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ResourceLines::wanted() const {
  std::size_t end = name_.size();
  while (end > 0 && isBlank(name_[end - 1])) --end;
  const std::size_t cut = name_.find_last_of(".*", end == 0 ? 0 : end - 1);
  const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
  std::string_view component(name_.data() + start, end - start);
  while (!component.empty() && isBlank(component.front())) component.remove_prefix(1);
  return component == last_ || component == "?";
}

void ResourceLines::endLine() {
  if (state_ == State::Value) {
    kept_ += name_;
    kept_ += ':';
    kept_ += value_;
    kept_ += '\n';
  }
  state_ = State::Name;
  name_.clear();
  value_.clear();
}

void ResourceLines::feed(std::string_view text) {
  for (const char c : text) {
    if (escaped_) {
      escaped_ = false;
      if (c == '\n') continue;  // a continuation: the line goes on
      if (state_ == State::Name) name_ += '\\';
      if (state_ == State::Value) value_ += '\\';
    } else if (c == '\\') {
      escaped_ = true;
      continue;
    } else if (c == '\n') {
      endLine();
      continue;
    }
    switch (state_) {
      case State::Name:
        if (name_.empty() && isBlank(c)) {
          // leading blanks are no part of the name
        } else if (name_.empty() && (c == '!' || c == '#')) {
          state_ = State::Skip;  // a comment or a directive
        } else if (c == ':') {
          state_ = wanted() ? State::Value : State::Skip;
        } else if (name_.size() < kMaxName) {
          name_ += c;
        } else {
          state_ = State::Skip;
        }
        break;
      case State::Value:
        if (value_.size() < kMaxValue) {
          value_ += c;
        } else {
          state_ = State::Skip;
        }
        break;
      case State::Skip:
        break;
    }
  }
}

std::string ResourceLines::finish() {
  if (escaped_) {
    escaped_ = false;
    if (state_ == State::Value) value_ += '\\';
  }
  endLine();
  return std::move(kept_);
}

}  // namespace dlr::host::x11

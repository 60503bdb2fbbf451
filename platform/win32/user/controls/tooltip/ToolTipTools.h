// The tools of a tooltip: what part of which window shows which text. A
// tool is known by its window and ID; with TTF_IDISHWND the ID is itself a
// window handle and the tool covers that whole window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <win32/user.h>

namespace dlr::user {

struct ToolKey {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  bool operator==(const ToolKey&) const = default;
};

struct Tool {
  ToolKey key;
  UINT flags = 0;
  RECT rect{};  // in the client coordinates of `window()`, unless TTF_IDISHWND
  HINSTANCE instance = nullptr;
  std::string text;
  LPARAM lParam = 0;

  // The window the tool lies in.
  HWND window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(key.id) : key.hwnd; }
};

// A TOOLINFOA the caller handed over, checked: null when the pointer is null
// or cbSize is smaller than the first version of the structure.
const TOOLINFOA* readToolInfo(LPARAM lParam);
// The structure is long enough to carry lParam.
bool hasToolParam(const TOOLINFOA& ti);
// The text a TOOLINFOA names, copied: its string, or a string resource of
// its hinst when lpszText is an ordinal. None for LPSTR_TEXTCALLBACKA,
// which this tooltip does not ask back for.
std::optional<std::string> toolText(const TOOLINFOA& ti);
// Copies `text` into a caller's buffer of `size` chars, cut to fit; the
// number of chars copied. Nothing is written to a null or ordinal pointer.
int copyToolText(const std::string& text, LPSTR buffer, std::size_t size);

class ToolList {
 public:
  // Adds or replaces the tool; false when its windows are not there.
  bool add(Tool tool);
  bool remove(const ToolKey& key);
  Tool* find(const ToolKey& key);
  // Drops the tools whose windows are gone.
  void pruneStale();
  // The first tool under a point on the screen.
  const Tool* at(POINT screenPt) const;
  int count() const { return static_cast<int>(tools_.size()); }

 private:
  std::vector<Tool> tools_;
};

// The windows of a tool are there: its window, and for TTF_IDISHWND an
// owner window that was named.
bool toolWindowsLive(const Tool& tool);

}  // namespace dlr::user

/*
 * Checks and copies what callers pass in a TOOLINFOA, and keeps the tools in a vector in the order
 * they were added. add() and pruneStale() share toolWindowsLive() as their test for a usable tool,
 * and at() returns the first match, so an earlier tool wins where two overlap. Pointers from
 * find() and at() hold only until the list next changes.
 */
#include "controls/tooltip/ToolTipTools.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/Internal.h"

namespace dlr::user {

namespace {

// The first version of TOOLINFOA ends with lpszText.
constexpr std::size_t kMinInfoSize = offsetof(TOOLINFOA, lParam);
// Longer texts are cut: a tip is one line on the screen.
constexpr std::size_t kMaxTipText = 1024;

}  // namespace

const TOOLINFOA* readToolInfo(LPARAM lParam) {
  const auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
  // Nothing past cbSize may be read, so a structure that ends before lParam is accepted, but
  // hasToolParam() must be asked before using that field.
  if (!ti || ti->cbSize < kMinInfoSize) return nullptr;
  return ti;
}

bool hasToolParam(const TOOLINFOA& ti) { return ti.cbSize >= sizeof(TOOLINFOA); }

std::optional<std::string> toolText(const TOOLINFOA& ti) {
  // This has to come first: the callback value is no ordinal, so it would otherwise be read as a
  // string address.
  if (ti.lpszText == LPSTR_TEXTCALLBACKA) return std::nullopt;
  if (!ti.lpszText) return std::string();
  if (IS_INTRESOURCE(ti.lpszText)) {
    char buffer[kMaxTipText + 1] = "";
    const int n = LoadStringA(ti.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(ti.lpszText)), buffer,
                              static_cast<int>(sizeof buffer));
    // A missing resource gives a count of 0 and thus an empty text; the tool still counts as valid
    // but shows no tip.
    return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
  }
  // The bounded length stops the scan at 1024 chars when no terminator comes sooner.
  return std::string(ti.lpszText, strnlen(ti.lpszText, kMaxTipText));
}

int copyToolText(const std::string& text, LPSTR buffer, std::size_t size) {
  if (!isTextPointer(buffer) || buffer == LPSTR_TEXTCALLBACKA || size == 0) return 0;
  // One char is kept for the terminator: "abc" into a buffer of 3 becomes "ab", with a result of
  // 2.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

bool toolWindowsLive(const Tool& tool) {
  if (!IsWindow(tool.window())) return false;
  // A whole-window tool may be registered without the window it reports to.
  return !(tool.flags & TTF_IDISHWND) || !tool.key.hwnd || IsWindow(tool.key.hwnd);
}

bool ToolList::add(Tool tool) {
  if (!toolWindowsLive(tool)) return false;
  // A replaced tool keeps its place in the order, and with it its rank in at().
  if (Tool* old = find(tool.key)) {
    *old = std::move(tool);
  } else {
    tools_.push_back(std::move(tool));
  }
  return true;
}

bool ToolList::remove(const ToolKey& key) {
  return std::erase_if(tools_, [&key](const Tool& t) { return t.key == key; }) > 0;
}

Tool* ToolList::find(const ToolKey& key) {
  auto it = std::find_if(tools_.begin(), tools_.end(), [&key](const Tool& t) { return t.key == key; });
  return it == tools_.end() ? nullptr : &*it;
}

void ToolList::pruneStale() {
  std::erase_if(tools_, [](const Tool& t) { return !toolWindowsLive(t); });
}

const Tool* ToolList::at(POINT screenPt) const {
  for (const Tool& t : tools_) {
    const HWND w = t.window();
    if (!IsWindowVisible(w)) continue;
    POINT p = screenPt;
    if (!ScreenToClient(w, &p)) continue;
    RECT area = t.rect;
    // The stored rect is ignored for a whole-window tool, so the area follows the window when it
    // is resized.
    if (t.flags & TTF_IDISHWND) GetClientRect(w, &area);
    if (PtInRect(&area, p)) return &t;
  }
  return nullptr;
}

}  // namespace dlr::user

/*
 * Splits registry paths into lower-case parts and decides from them, and from the handler passed
 * in, which keys exist and what default value they have. Nothing is stored here.
 */
#include "RegistryPath.h"

namespace dlr::registry {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<std::vector<std::string>> parseKeyPath(const char* path) {
  std::vector<std::string> parts;
  if (!path || !*path) return parts;
  std::string_view rest(path);
  // Only one separator is removed, so "a\" is accepted while "a\\" with two, or a lone "\", leaves
  // an empty part and is rejected.
  if (rest.back() == '\\') rest.remove_suffix(1);
  while (true) {
    std::size_t sep = rest.find('\\');
    std::string_view part = rest.substr(0, sep);
    if (part.empty()) return std::nullopt;
    parts.push_back(lowerAscii(part));
    if (sep == std::string_view::npos) break;
    rest.remove_prefix(sep + 1);
  }
  return parts;
}

KeyContents lookupKey(Root root, const std::vector<std::string>& path, const WebHandler* handler) {
  if (path.empty()) return {true, std::nullopt};
  if (root != Root::ClassesRoot || !handler || handler->className.empty()) return {};
  if (path.size() == 1 && (path[0] == ".htm" || path[0] == ".html")) return {true, handler->className};
  // The path is already in lower case, so the class name must be lowered to match.
  if (path[0] != lowerAscii(handler->className)) return {};
  static constexpr const char* kOpenCommand[] = {"shell", "open", "command"};
  // This bound keeps i - 1 below within the three names of kOpenCommand.
  if (path.size() > 4) return {};
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != kOpenCommand[i - 1]) return {};
  }
  if (path.size() == 4) return {true, handler->command};
  return {true, std::nullopt};
}

}  // namespace dlr::registry

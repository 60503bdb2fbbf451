// Key paths of the read-only registry view and what the view holds: the
// class of web pages and the command of its handler, taken from the
// desktop's default application for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dlr::registry {

enum class Root : std::uint8_t { ClassesRoot, CurrentUser, LocalMachine };

// An open key: its root and its path below the root, in lower case.
struct RegistryKey {
  Root root = Root::ClassesRoot;
  std::vector<std::string> path;
};

// Splits "a\\b\\c" into lower-case parts. Null or empty is the key itself
// (no parts); one trailing separator is allowed. A leading separator or an
// empty part in between is malformed (nullopt).
std::optional<std::vector<std::string>> parseKeyPath(const char* path);

// The desktop's handler of web pages, as the view shows it.
struct WebHandler {
  std::string className;  // the default value of .htm and .html
  std::string command;    // the default value of <class>\shell\open\command
};

struct KeyContents {
  bool exists = false;
  std::optional<std::string> defaultValue;
};

// What the view has at a key; with no handler the classes of web pages are
// absent. The roots exist and have no default value.
KeyContents lookupKey(Root root, const std::vector<std::string>& path, const WebHandler* handler);

std::string lowerAscii(std::string_view s);

}  // namespace dlr::registry

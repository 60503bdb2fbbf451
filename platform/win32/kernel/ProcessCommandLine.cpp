#include "dlr/kernel/ProcessCommandLine.h"

namespace dlr::kernel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program, from `i` on: quotes group, backslashes are part of the path.
std::string readProgram(std::string_view line, std::size_t& i) {
  const std::size_t n = line.size();
  std::string program;
  bool quoted = false;
  for (; i < n && (quoted || !isBlank(line[i])); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else {
      program += line[i];
    }
  }
  return program;
}

// One argument, from `i` on: backslashes escape a quote only, "" inside
// quotes is a quote.
std::string readArgument(std::string_view line, std::size_t& i) {
  const std::size_t n = line.size();
  std::string arg;
  bool quoted = false;
  while (i < n && (quoted || !isBlank(line[i]))) {
    if (line[i] == '\\') {
      std::size_t slashes = 0;
      while (i < n && line[i] == '\\') {
        ++slashes;
        ++i;
      }
      if (i < n && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          arg += '"';
          ++i;
        }
        // An even count leaves the quote to the code below.
      } else {
        arg.append(slashes, '\\');
      }
      continue;
    }
    if (line[i] == '"') {
      if (quoted && i + 1 < n && line[i + 1] == '"') {
        arg += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    arg += line[i++];
  }
  return arg;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && isBlank(line[i])) ++i;
  if (i == n) return args;
  args.push_back(readProgram(line, i));
  while (true) {
    while (i < n && isBlank(line[i])) ++i;
    if (i == n) break;
    args.push_back(readArgument(line, i));
  }
  return args;
}

std::string quoteArgument(std::string_view arg, bool always) {
  if (!always && !arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      out.append(slashes * 2 + 1, '\\');
    } else {
      out.append(slashes, '\\');
    }
    slashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled so it stays a quote.
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

}  // namespace dlr::kernel

/*
 * Turns the Exec line of a desktop entry into a registry command string. splitExec undoes the
 * desktop quoting, expandCodes then replaces the field codes inside each argument, and
 * windowsCommandFromExec quotes the results again by the system's rules. Splitting comes first, so
 * text from an expansion can't create new arguments.
 */
#include "DesktopExec.h"

#include <vector>

#include "dlr/kernel/ProcessCommandLine.h"

namespace dlr::registry {

namespace {

constexpr char kTarget = '\0';  // where the target goes, until written as %1

struct Token {
  std::string text;
  bool hadCode = false;  // a field code was expanded or dropped
};

// Unquotes one argument at a time as desktop entries quote them; field
// codes are expanded afterwards, as the launcher does.
std::optional<std::vector<std::string>> splitExec(std::string_view exec) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = exec.size();
  while (true) {
    while (i < n && (exec[i] == ' ' || exec[i] == '\t')) ++i;
    if (i == n) break;
    // Quoted and bare pieces that touch form one argument: a"b c"d gives ab cd. An empty pair of
    // quotes still yields an argument, an empty one.
    std::string arg;
    while (i < n && exec[i] != ' ' && exec[i] != '\t') {
      char c = exec[i];
      if (c == '"') {
        ++i;
        while (i < n && exec[i] != '"') {
          // Inside double quotes a backslash escapes only these four characters; before any other
          // it stays in the text. Outside quotes it escapes whatever follows.
          if (exec[i] == '\\' && i + 1 < n &&
              (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
            ++i;
          }
          arg += exec[i++];
        }
        if (i == n) return std::nullopt;
        ++i;
      } else if (c == '\'') {
        ++i;
        while (i < n && exec[i] != '\'') arg += exec[i++];
        if (i == n) return std::nullopt;
        ++i;
      } else if (c == '\\' && i + 1 < n) {
        arg += exec[i + 1];
        i += 2;
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

Token expandCodes(const std::string& arg) {
  Token t;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] != '%') {
      t.text += arg[i];
      continue;
    }
    // A lone percent sign at the end is dropped and counts as a code.
    if (i + 1 == arg.size()) {
      t.hadCode = true;
      break;
    }
    char code = arg[++i];
    if (code == '%') {
      t.text += '%';
    } else {
      t.hadCode = true;
      if (code == 'f' || code == 'F' || code == 'u' || code == 'U') t.text += kTarget;
    }
  }
  return t;
}

}  // namespace

std::optional<std::string> windowsCommandFromExec(std::string_view exec) {
  std::optional<std::vector<std::string>> args = splitExec(exec);
  if (!args || args->empty() || (*args)[0].empty()) return std::nullopt;

  std::string command = kernel::quoteArgument(expandCodes((*args)[0]).text);
  for (std::size_t a = 1; a < args->size(); ++a) {
    Token t = expandCodes((*args)[a]);
    // Only an argument emptied by its codes, such as %i, is skipped; one written as "" has no code
    // and stays as an empty argument.
    if (t.hadCode && t.text.empty()) continue;
    std::string written;
    // For example, --url=%u arrives as --url= plus the placeholder and is written as "--url=%1",
    // quotes included.
    if (t.text.find(kTarget) == std::string::npos) {
      written = kernel::quoteArgument(t.text);
    } else {
      // Quoted whole, so the placeholder reads "%1" where it stands alone.
      for (char c : kernel::quoteArgument(t.text, true)) {
        if (c == kTarget) {
          written += "%1";
        } else {
          written += c;
        }
      }
    }
    command += ' ';
    command += written;
  }
  return command;
}

}  // namespace dlr::registry

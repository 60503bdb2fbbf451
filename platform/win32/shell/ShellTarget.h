// What ShellExecuteA is asked to open: a URL, or a file path in the
// system's form, relative to a folder.
#pragma once

#include <string>
#include <string_view>

namespace dlr::shell {

// True for "scheme:...", a scheme being a letter followed by letters,
// digits, '+', '-' or '.'. One letter is a drive ("C:\x"), not a scheme.
bool hasUrlScheme(std::string_view target);

// Null, empty and "open" in any case are the verb this layer knows.
bool isOpenVerb(const char* verb);

// The host path of `file`: backslashes become '/', a drive is dropped, and
// a relative path is taken from `directory`.
std::string hostPathOf(std::string_view file, std::string_view directory);

}  // namespace dlr::shell

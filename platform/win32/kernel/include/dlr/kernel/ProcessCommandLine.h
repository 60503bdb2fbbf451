// Command lines in the form the system passes them to a new process: one
// string that the started program splits into its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dlr::kernel {

// Splits a command line by the rules programs of this system use: blanks
// (space, tab) separate arguments outside double quotes; a quote toggles
// quoting and is dropped; 2n backslashes before a quote become n and the
// quote toggles, 2n+1 become n and a literal quote; "" inside quotes is a
// literal quote; other backslashes are literal. The first argument, the
// program, knows no backslash escapes: quotes only group. An unbalanced
// quote takes the rest of the line.
std::vector<std::string> splitCommandLine(std::string_view line);

// One argument written so that splitCommandLine gives it back unchanged
// (as a later argument, not the program); in quotes when it needs them or
// when `always`.
std::string quoteArgument(std::string_view arg, bool always = false);

}  // namespace dlr::kernel

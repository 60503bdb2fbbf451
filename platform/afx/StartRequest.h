// What the command line asks of a program that otherwise reads none: the
// conventions of the desktop's terminals, --help and --version.
#pragma once

#include <span>

namespace dlr::afx {

enum class StartRequest { Run, Help, Version };

// The first of -h, --help, -V, --version among the arguments (after the
// program's name, up to a "--"); anything else is ignored: Run.
StartRequest startRequestOf(std::span<const char* const> argv);

}  // namespace dlr::afx

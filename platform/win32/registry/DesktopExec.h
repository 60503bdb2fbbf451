// The Exec line of a desktop entry turned into a command as the registry
// of this system holds it: the program and its arguments quoted by the
// system's command-line rules, the target written as "%1".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dlr::registry {

// %f %F %u %U become "%1" (an argument holding one is quoted whole), %% a
// percent sign; %i %c %k and the deprecated codes are dropped, and so is an
// argument made of nothing else. Nullopt for an empty line or an
// unbalanced quote.
std::optional<std::string> windowsCommandFromExec(std::string_view exec);

}  // namespace dlr::registry

#include "StartRequest.h"

#include <string_view>

namespace dlr::afx {

StartRequest startRequestOf(std::span<const char* const> argv) {
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (!argv[i]) break;
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") return StartRequest::Help;
    if (arg == "-V" || arg == "--version") return StartRequest::Version;
  }
  return StartRequest::Run;
}

}  // namespace dlr::afx

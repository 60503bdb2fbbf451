// Command lines: any line splits without fault, and every argument written
// by quoteArgument comes back unchanged after the program's name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dlr/kernel/ProcessCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dlr::kernel;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = splitCommandLine(line);

  // The arguments of the line, quoted again, split the same way.
  std::string again = "prog";
  for (std::size_t i = 1; i < args.size(); ++i) again += " " + quoteArgument(args[i]);
  std::vector<std::string> expected{"prog"};
  expected.insert(expected.end(), args.begin() + (args.empty() ? 0 : 1), args.end());
  if (splitCommandLine(again) != expected) std::abort();

  // The whole input as one argument, quoted or not, comes back whole.
  for (bool always : {false, true}) {
    const std::vector<std::string> one = splitCommandLine("prog " + quoteArgument(line, always));
    if (one.size() != 2 || one[1] != line) std::abort();
  }
  return 0;
}

#include "StartRequest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dlr::afx::StartRequest;

TEST(StartRequestOf, AnswersHelpAndVersionAndIgnoresTheRest) {
  struct Case {
    std::vector<const char*> argv;
    StartRequest want;
  } cases[] = {
      {{"dialora"}, StartRequest::Run},
      {{"dialora", "--help"}, StartRequest::Help},
      {{"dialora", "-h"}, StartRequest::Help},
      {{"dialora", "--version"}, StartRequest::Version},
      {{"dialora", "-V"}, StartRequest::Version},
      {{"dialora", "--verbose", "-V"}, StartRequest::Version},  // the unknown one is ignored
      {{"dialora", "-V", "--help"}, StartRequest::Version},     // the first one counts
      {{"dialora", "--help", "-V"}, StartRequest::Help},
      {{"dialora", "--", "--help"}, StartRequest::Run},  // after "--" it is a name, not an option
      {{"dialora", "-v"}, StartRequest::Run},
      {{"dialora", "-hV"}, StartRequest::Run},
      {{"dialora", "--help=all"}, StartRequest::Run},
      {{"dialora", "--HELP"}, StartRequest::Run},
      {{"dialora", "help"}, StartRequest::Run},
      {{"dialora", ""}, StartRequest::Run},
      {{"--help"}, StartRequest::Run},  // the program's own name is no option
      {{}, StartRequest::Run},
      {{"dialora", nullptr, "--help"}, StartRequest::Run},  // argv ends at its null
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.argv) shown += std::string(a ? a : "(null)") + " ";
    EXPECT_EQ(dlr::afx::startRequestOf(c.argv), c.want) << shown;
  }
}

}  // namespace

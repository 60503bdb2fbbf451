// Small helpers of the e2e test cases: names for their files and readable
// colours in their messages. Header only, as the driver library itself does
// not link GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace dlr::e2e {

// A colour as RRGGBB, so that a failed comparison shows both colours.
inline std::string hex(std::uint32_t rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", rgb);
  return buf;
}

// The running test case as "Suite.Name", fit for a file name (parameterised
// names have a '/').
inline std::string testTag() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : tag) {
    if (c == '/') c = '_';
  }
  return tag;
}

}  // namespace dlr::e2e

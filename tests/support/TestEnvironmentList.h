// The variables a test executable sets for itself before any test runs,
// from a list "NAME=value|!NAME=value": a plain entry gives way to a value
// the caller already set, so a run can point it elsewhere; an entry marked
// with "!" is pinned and always set (the fonts that pixels depend on).
#pragma once

#include <string>

namespace dlr::test {

void applyTestEnvironment(const std::string& list);

}  // namespace dlr::test

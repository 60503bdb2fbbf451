// DLR_ASSERT(cond): an internal invariant of the layer, one that no input can
// break (bad input keeps its defined outcome and is never asserted). A
// broken one stops debug and sanitizer builds with the place and the
// condition; in release builds (NDEBUG without DLR_CHECKED) the condition
// is not even evaluated.
#pragma once

#if !defined(NDEBUG) || defined(DLR_CHECKED)
#include <cstdio>
#include <cstdlib>

namespace dlr::detail {
[[noreturn]] inline void assertionFailed(const char* cond, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: internal invariant broken: %s\n", file, line, cond);
  std::abort();
}
}  // namespace dlr::detail

#define DLR_ASSERT(cond) ((cond) ? static_cast<void>(0) : ::dlr::detail::assertionFailed(#cond, __FILE__, __LINE__))
#else
#define DLR_ASSERT(cond) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif

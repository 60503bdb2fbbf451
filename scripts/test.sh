#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build,
# the same suite (end-to-end tests included) under AddressSanitizer +
# UndefinedBehaviorSanitizer + LeakSanitizer, and short libFuzzer runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== clang-tidy"
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
"$tidy" -p build -j "$jobs" -quiet "$PWD/(platform|controls|app)/" >build/clang-tidy.log 2>&1 || {
  grep -E "warning:|error:" build/clang-tidy.log | sort -u | head -50
  echo "clang-tidy found problems (full log: build/clang-tidy.log)"
  exit 1
}

echo "== format"
# Every source as .clang-format says; `clang-format -i FILE` mends one.
find app bench controls examples platform tests tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror || {
  echo "sources differ from .clang-format (clang-format -i mends them)"
  exit 1
}

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDIALORA_SANITIZE=ON >/dev/null
cmake --build build-asan
echo "== sanitizer tests"
# The whole suite, the real program under Xvfb included: any report of
# AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer fails it
# (leaks inside system libraries that are not ours: tests/e2e/lsan.supp).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIALORA_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_all
ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$jobs"
echo "== all tests passed"

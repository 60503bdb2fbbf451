#!/usr/bin/env bash
# Installs what building and running need (not the test tools), builds the
# program alone, and starts it with the arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target dialora
exec build/app/dialora "$@"

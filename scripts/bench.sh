#!/usr/bin/env bash
# Installs what is missing, builds and runs the benchmarks: the main dialog
# on the headless host (bench/MainDialogBench.cpp; arguments go to it, e.g.
# --benchmark_filter=Drag), then the real program's peak memory under Xvfb
# and its memory over a long drag (bench/drag-rss.sh). bench/desktop.sh sets
# the program against its peers.
# They report figures; they are not tests. BUILD_DIR picks another build
# folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
scripts/install-deps.sh --test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target dialora_bench dialora dialora_dial_layout
echo "== main dialog, headless"
"$build/bench/dialora_bench" "$@"
echo "== peak memory of dialora under Xvfb"
bench/peak-rss.sh "$build/app/dialora"
echo "== memory of dialora over a long drag"
bench/drag-rss.sh "$build/app/dialora" "$build/tools/dial-layout/dialora_dial_layout"

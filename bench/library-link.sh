#!/usr/bin/env bash
# The program's start-up with the layer linked as the developer package
# ships it (static, position independent) against the same layer as a shared
# library: builds the program, links a second one from the same archives
# (libdialora.a made into libdialora.so, the C++ runtime shared, as a
# shared layer needs it), then
#   - instructions from exec to the first window mapped, by callgrind (exact,
#     whatever else the machine does; the loader included), and
#   - exec to MapNotify in ms, median [min..max] of RUNS interleaved runs
#     under one Xvfb, through the peers' xwait.
#   bench/library-link.sh
# Settings (environment): PEERS_DIR (default ../shared/peers beside the
# checkout), BENCH_BUILD (default build-bench-link), RUNS (25).
# A benchmark, not a test: the times count only as ratios within one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS_DIR:-$root/../shared/peers}
build=${BENCH_BUILD:-$root/build-bench-link}
runs=${RUNS:-25}
[ -f "$peers/xwait.c" ] || { echo "library-link.sh: no xwait.c in $peers (set PEERS_DIR)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "library-link.sh: valgrind is missing (apt-get install valgrind)" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target dialora dialora_dev_core dialora_dev_x11 dialora_dev_controls

# The shared variant: the same objects, the framework and system layer in
# libdialora.so; the program's classes, its resources, the controls, the x11
# host and the entry point linked into the program as before.
out=$build/library-link
mkdir -p "$out"
gcc -O2 -o "$out/xwait" "$peers/xwait.c" -lX11
# shellcheck disable=SC2046,SC2086 # pkg-config and find print several words
{
  g++ -shared -o "$out/libdialora.so.1" -Wl,-soname,libdialora.so.1 -Wl,--as-needed -Wl,--gc-sections \
    -Wl,--whole-archive "$build/libdialora.a" -Wl,--no-whole-archive \
    $(pkg-config --libs freetype2 fontconfig libpng) -ldl
  g++ -o "$out/dialora-shared" -Wl,--as-needed -Wl,--gc-sections \
    $(find "$build/app/CMakeFiles/dialora.dir" -name '*.o') \
    -Wl,--whole-archive "$build/app/libdlr_app.a" -Wl,--no-whole-archive \
    "$build/libdialora-controls.a" "$build/libdialora-x11.a" "$out/libdialora.so.1" -Wl,-rpath,'$ORIGIN' \
    $(pkg-config --libs xcb xcb-shm xcb-xkb xcb-render xcb-renderutil xcb-cursor xcb-icccm xcb-ewmh xcb-xrm \
      xkbcommon xkbcommon-x11) -ldl
}
cp "$build/app/dialora" "$out/dialora-static"
variants=("$out/dialora-static" "$out/dialora-shared")

# shellcheck source=bench/xvfb-session.sh
source "$root/bench/xvfb-session.sh"
session_start
export DIALORA_WINDIR=$build/windows

echo "instructions to the first window (callgrind):"
for exe in "${variants[@]}"; do
  rm -f "$work"/cg.*
  "$out/xwait" -t 120 -k 1500 -- valgrind --tool=callgrind --callgrind-out-file="$work/cg.%p" "$exe" >/dev/null 2>&1
  sleep 0.5
  printf '  %-16s %s\n' "$(basename "$exe")" "$(grep -h '^summary:' "$work"/cg.* | head -n 1 | cut -d' ' -f2)"
done

echo "exec to the first window mapped, ms, median [min..max] of $runs:"
for r in $(seq 0 "$runs"); do
  for exe in "${variants[@]}"; do
    line=$("$out/xwait" -t 10 -k 150 -- "$exe")
    [ "$r" -gt 0 ] && echo "$(basename "$exe") $line"
  done
done >"$work/runs.txt"
for exe in "${variants[@]}"; do
  name=$(basename "$exe")
  grep "^$name " "$work/runs.txt" | sed -E 's/.*map_ms=([0-9.]+).*/\1/' | sort -n |
    awk -v name="$name" '{ v[NR] = $1 } END { printf "  %-16s %.2f [%.2f..%.2f]\n", name, v[int((NR + 1) / 2)], v[1], v[NR] }'
done

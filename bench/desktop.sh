#!/usr/bin/env bash
# The real program side by side with its peers (a Qt dialog, an FLTK dialog,
# zenity, xmessage): builds an optimised program in a build folder of its
# own, finds the first dial's centre from the program's own layout and runs
# the peers' measure.sh with it. Prints measure.sh's table: exec to first
# window mapped, resident memory 1 s after, CPU per pointer move of a drag
# on the first dial (the program's and the X server's), and the drag check;
# then the instructions per pointer move of a drag, counted by callgrind in
# the program and in the X server (the peers' instr.sh), for the program,
# the FLTK peer and the floor (bench/floor's client answering each move with
# one 32 x 32 put-image), with the program's figures as ratios of the peer's;
# and before those the instructions of start-up, exec to half a second after
# the window mapped, of the program and the FLTK peer (callgrind).
#   bench/desktop.sh
# INSTR=0 leaves the instruction counts out (they take about a minute each).
# Settings (environment): PEERS_DIR (default ../shared/peers beside the
# checkout), BENCH_BUILD (default build-bench), BENCH_BUILD_TYPE (Release),
# BENCH_CMAKE_ARGS (more for configuring, e.g. -DDIALORA_HARDENING=OFF);
# everything measure.sh reads (RUNS, ONLY, SCREEN, PEERS_BUILD, ...) passes on.
# FLOOR=1 then measures, in two more runs beside the FLTK peer, the least any
# X client spends on a drag (bench/floor: a window that only takes each
# pointer event, and one that answers each with a 32 x 32 put-image); the
# floor draws no dial, so its dial checks say 0 pixels changed.
# It is a benchmark, not a test: figures only count as ratios within one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS_DIR:-$root/../shared/peers}
build=${BENCH_BUILD:-$root/build-bench}
build_type=${BENCH_BUILD_TYPE:-Release}
[ -f "$peers/measure.sh" ] || { echo "desktop.sh: no measure.sh in $peers (set PEERS_DIR)" >&2; exit 2; }

# What the project builds with, then what the peers and measure.sh need.
"$root/scripts/install-deps.sh" --test
peer_packages=(xvfb xdotool x11-utils x11-apps zenity qtbase5-dev libfltk1.3-dev imagemagick
  build-essential cmake libx11-dev valgrind)
missing=()
for p in "${peer_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing for the peers: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# shellcheck disable=SC2086 # BENCH_CMAKE_ARGS is a list of arguments
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${BENCH_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target dialora dialora_dial_layout dialora_xcb_floor
exe=$build/app/dialora

# The size of the program's window on a screen like measure.sh's (its
# layout follows the dpi the program reads there), then the dial's centre
# relative to that window from the program's own layout at that size.
screen=${SCREEN:-1280x1024x24}
probe_window() {
  local n=${PROBE_DISPLAY:-120} xvfb='' app='' win='' WIDTH='' HEIGHT='' WINDOW X Y SCREEN
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  # Runs in a subshell: its own exit ends what it started.
  trap '[ -z "${app:-}" ] || kill "$app" 2>/dev/null; [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null' EXIT
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  DISPLAY=":$n" "$exe" >/dev/null 2>&1 &
  app=$!
  for _ in $(seq 200); do
    win=$(DISPLAY=":$n" xdotool search --onlyvisible --name '^Dialora$' 2>/dev/null | head -n 1) || true
    [ -n "$win" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$win" ] && eval "$(DISPLAY=":$n" xdotool getwindowgeometry --shell "$win")"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  app='' xvfb=''
  [ -n "$WIDTH" ] || { echo "desktop.sh: $exe showed no window" >&2; return 1; }
  echo "${WIDTH}x$HEIGHT"
}
window=$(probe_window)
drag=$("$build/tools/dial-layout/dialora_dial_layout" --dial 1 --screen "${screen%x*}" --window "$window")
echo "== dialora: $exe, a $window window, its first dial at $drag from the top-left"

EXTRA_CMD=$(printf %q "$exe") EXTRA_NAME=${EXTRA_NAME:-dialora} EXTRA_DRAG=$drag \
  bash "$peers/measure.sh"

if [ "${FLOOR:-0}" = 1 ]; then
  results=${PEERS_BUILD:-${TMPDIR:-/tmp}/dialora-peers}/results
  floor=$(printf %q "$build/bench/dialora_xcb_floor")
  for mode in take draw; do
    args='' name=xcb-floor
    [ "$mode" = draw ] && args=' --draw' name=xcb-floor-draw
    echo "== $name: the floor of a drag for any X client ($mode each event)"
    OUT_DIR="$results-$name" ONLY="fltk-peer $name" EXTRA_CMD="$floor$args" EXTRA_NAME=$name EXTRA_DRAG=150,150 \
      bash "$peers/measure.sh"
  done
fi

# Instructions of start-up, from exec to half a second after the first
# window mapped (the loader, the font configuration, the first frame), in
# the program alone under callgrind: exact whatever the machine does.
startup_instr() {
  # Runs in a subshell: its own exit ends what it started.
  local n=${PROBE_DISPLAY:-120}
  xvfb='' out=''
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  out=$(mktemp -d)
  trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$out"' EXIT
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  DISPLAY=":$n" NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="unix:path=$out/no-session-bus" \
    "$peers_build/xwait" -t 120 -k 500 -- valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" "$@" >/dev/null 2>&1 || true
  sleep 0.5
  grep -h '^summary:' "$out"/cg.* 2>/dev/null | head -n 1 | cut -d' ' -f2 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=''
}

if [ "${INSTR:-1}" = 1 ]; then
  # Exact counts, whatever else the machine does: each program and the X
  # server under callgrind, counted for the drag only.
  peers_build=${PEERS_BUILD:-${TMPDIR:-/tmp}/dialora-peers}
  echo "== instructions of start-up to half a second after the window mapped (callgrind, the program alone)"
  ours=$(startup_instr "$exe")
  theirs=''
  [ -x "$peers_build/fltk/fltk-dial-peer" ] && theirs=$(startup_instr "$peers_build/fltk/fltk-dial-peer")
  printf '%-16s %12s\n' dialora "${ours:-NA}" fltk-peer "${theirs:-NA}"
  [ -n "$ours" ] && [ -n "$theirs" ] && awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "dialora / fltk-peer: start-up %.2f x\n", a / b }'
  instr() { bash "$peers/instr.sh" "$@" 2>/dev/null | tail -n 1; }
  echo "== instructions per drag move (callgrind; instr.sh, ${DRAG_STEPS_INSTR:-120} moves)"
  rows=()
  rows+=("$(DRAG_STEPS=${DRAG_STEPS_INSTR:-120} instr dialora "$drag" "$exe")")
  [ -x "$peers_build/fltk/fltk-dial-peer" ] &&
    rows+=("$(DRAG_STEPS=${DRAG_STEPS_INSTR:-120} instr fltk-peer 80,80 "$peers_build/fltk/fltk-dial-peer")")
  rows+=("$(DRAG_STEPS=${DRAG_STEPS_INSTR:-120} instr xcb-floor-draw 150,150 "$build/bench/dialora_xcb_floor" --draw)")
  printf '%s\n' "${rows[@]}"
  # The program against the peer, column by column.
  printf '%s\n' "${rows[@]}" | awk '$1 == "dialora" || $1 == "fltk-peer" {
      p[$1] = $3; x[$1] = $6; t[$1] = $8 }
    END {
      if (!("dialora" in p) || !("fltk-peer" in p) || p["fltk-peer"] == 0) exit
      printf "dialora / fltk-peer: program %.2f x   X server %.2f x   together %.2f x\n",
        p["dialora"] / p["fltk-peer"], x["dialora"] / x["fltk-peer"], t["dialora"] / t["fltk-peer"] }'
fi

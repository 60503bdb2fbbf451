#!/usr/bin/env bash
# Memory of the real program over a long drag, and what it maps at start:
# starts an X server (as the e2e tests do), starts dialora, waits for its
# window and for it to go idle, then prints
#   libraries mapped at start: N        (shared objects in /proc/PID/maps)
#   VmRSS at start: N KiB
# and, for each of ROUNDS rounds (default 2) of MOVES (default 1000) xdotool
# pointer moves, STEP_DELAY (0.004 s) apart, round the first dial with the
# button held,
#   VmRSS after K drag moves: N KiB (+D)
# so a growth per round shows (the CPU the round took shows that the
# program saw the moves). The dial's centre comes from the program's own
# layout (tools/dial-layout) for a window of the size shown.
#   bench/drag-rss.sh [path/to/dialora [path/to/dialora_dial_layout]]
#   (default: build/app/dialora, build/tools/dial-layout/dialora_dial_layout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/app/dialora}
layout=${2:-$(dirname "$exe")/../tools/dial-layout/dialora_dial_layout}
moves=${MOVES:-1000}
step_delay=${STEP_DELAY:-0.004}
rounds=${ROUNDS:-2}
radius=30
for f in "$exe" "$layout"; do
  [ -x "$f" ] || { echo "no program at $f; build it first (scripts/bench.sh does)" >&2; exit 2; }
done

# shellcheck source=bench/xvfb-session.sh
source "$root/bench/xvfb-session.sh"
session_start
xdotool mousemove 5 5

"$exe" >"$work/out.txt" 2>&1 &
pid=$!
win=$(session_window)

ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
# Idle: no CPU used over three reads in a row, a tenth of a second apart.
settle() {
  local last now same=0
  last=$(ticks)
  for _ in $(seq 1 100); do
    sleep 0.1
    now=$(ticks)
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
    [ "$same" -ge 3 ] && return 0
    last=$now
  done
  echo "dialora did not go idle" >&2
  return 1
}
rss() { awk '$1 == "VmRSS:" {print $2}' "/proc/$pid/status"; }

settle
echo "libraries mapped at start: $(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)"
start=$(rss)
echo "VmRSS at start: $start KiB"

eval "$(xdotool getwindowgeometry --shell "$win")"
read -r sw sh < <(xdotool getdisplaygeometry)
offset=$("$layout" --dial 1 --screen "${sw}x$sh" --window "${WIDTH}x$HEIGHT")
read -r cx cy < <(echo "$offset" | awk -F, -v x="$X" -v y="$Y" '{print x + $1, y + $2}')
args=$(awk -v cx="$cx" -v cy="$cy" -v r="$radius" -v n="$moves" -v d="$step_delay" 'BEGIN {
  pi = atan2(0, -1)
  printf "mousemove %d %d mousedown 1", cx, cy - r
  for (i = 1; i <= n; i++) {
    a = -pi / 2 + 2 * pi * i / 360
    printf " mousemove %d %d sleep %s", cx + r * cos(a) + 0.5, cy + r * sin(a) + 0.5, d
  }
  printf " mouseup 1\n"
}')
read -ra dargs <<<"$args"
prev=$start
for r in $(seq 1 "$rounds"); do
  t0=$(ticks)
  xdotool "${dargs[@]}"
  settle
  now=$(rss)
  cpu=$(awk -v t="$(($(ticks) - t0))" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.0f", t * 1000 / hz}')
  echo "VmRSS after $((r * moves)) drag moves: $now KiB ($(printf %+d $((now - prev))); the round took $cpu ms of CPU)"
  prev=$now
done
kill -0 "$pid" 2>/dev/null || { echo "dialora ended during the drag" >&2; exit 1; }

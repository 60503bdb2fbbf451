#!/usr/bin/env bash
# Peak resident memory of the real program after start-up: starts an X
# server (Xvfb, as the e2e tests do), runs dialora under GNU time, waits for
# its window and its first frames, closes it with Esc and prints the
# "Maximum resident set size" line.
#   bench/peak-rss.sh [path/to/dialora]      (default: build/app/dialora)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/app/dialora}
[ -x "$exe" ] || { echo "no program at $exe; build it first (scripts/bench.sh does)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: run scripts/install-deps.sh --test" >&2; exit 2; }

# shellcheck source=bench/xvfb-session.sh
source "$root/bench/xvfb-session.sh"
session_start

/usr/bin/time -v -o "$work/time.txt" "$exe" >"$work/out.txt" 2>&1 &
pid=$!
# The window, then a moment for its first frames to be drawn and shown.
session_window >/dev/null
sleep 1
xdotool key Escape
status=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "dialora did not end on Esc" >&2
  exit 1
fi
wait "$pid" || status=$?
pid=
grep "Maximum resident set size" "$work/time.txt"
[ "$status" -eq 0 ] || { echo "dialora exited with status $status" >&2; exit 1; }

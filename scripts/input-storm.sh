#!/usr/bin/env bash
# A storm of random input against the real program under the sanitizers:
# pointer moves, clicks, drags, keys and typed text sent with xdotool to
# dialora (ASan + UBSan + LSan build) on its own Xvfb, for a number of
# events or a time limit, whichever comes first. A dialog that ends (Enter,
# Escape, Alt+F4 ...) is started again. Fails on any sanitizer report,
# any exit status but 0, and a program that stops answering.
#   scripts/input-storm.sh [EVENTS [SECONDS [SEED]]]   (default 3000 600 1)
# Not part of scripts/test.sh: it runs for minutes. Needs the build made by
# scripts/test.sh in build-asan (or DIALORA_STORM_BUILD=<dir>).
set -euo pipefail
cd "$(dirname "$0")/.."

events=${1:-3000}
limit=${2:-600}
RANDOM=${3:-1}
build=${DIALORA_STORM_BUILD:-build-asan}
[ -d "$build" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDIALORA_SANITIZE=ON >/dev/null
cmake --build "$build" --target dialora >/dev/null 2>&1
exe="$PWD/$build/app/dialora"

work=$(mktemp -d "${TMPDIR:-/tmp}/dialora-storm-XXXXXX")
state="$work/xvfb.state"
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
  scripts/e2e-xvfb.sh stop "$state" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
scripts/e2e-xvfb.sh start "$state" >/dev/null
read -r display _ <"$state"
export DISPLAY=$display

# A private desktop whose web handler only records (no browser opens), the
# tests' pinned font, and no session bus.
mkdir -p "$work/home" "$work/data/applications" "$work/config" "$work/records"
cat >"$work/recorder.sh" <<REC
#!/bin/sh
printf '%s\n' "\$*" >> '$work/records/opened'
REC
chmod +x "$work/recorder.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%U\n' "$work/recorder.sh" \
  >"$work/data/applications/storm-recorder.desktop"
printf '[Default Applications]\nx-scheme-handler/https=storm-recorder.desktop\nx-scheme-handler/http=storm-recorder.desktop\ntext/html=storm-recorder.desktop\n' \
  >"$work/config/mimeapps.list"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_DIRS="$work/data" XDG_CONFIG_DIRS="$work/config" XDG_CACHE_HOME="$work/cache" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" GIO_USE_VFS=local \
  FONTCONFIG_FILE="$PWD/tests/fixtures/fonts/fonts.conf"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/e2e/lsan.supp:print_suppressions=0"

runs=0
findings=0
x0=0 y0=0 w=640 h=600

# Starts the program and waits for its window; sets app_pid and the
# window's geometry.
start_app() {
  runs=$((runs + 1))
  "$exe" >"$work/run$runs.out" 2>"$work/run$runs.err" &
  app_pid=$!
  local id=
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name '^Dialora$' 2>/dev/null | head -1) && [ -n "$id" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$id" ] || { echo "run $runs: no window"; cat "$work/run$runs.err"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$id")"
  x0=$X y0=$Y w=$WIDTH h=$HEIGHT
}

# Checks how run $runs ended.
check_end() {
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  if [ "$status" -ne 0 ] || grep -qE "Sanitizer|runtime error" "$work/run$runs.err"; then
    findings=$((findings + 1))
    echo "run $runs: exit status $status"
    cat "$work/run$runs.err"
  fi
}

keys=(Tab Tab Tab shift+Tab Up Down Left Right Home End BackSpace Delete space alt+space a b x 1 2 3 4 5 6 7 8 9 0
  minus period ctrl+a ctrl+c ctrl+v ctrl+x ctrl+z shift+Home shift+End F1 F4 alt+Down Prior Next Return Escape alt+F4)
texts=("45" "359" "720" "-1" "9999999999" "abc" "1e5" "  7 " "3.5" "00000000000000000000000001" "%s%n" "ÄÖü€")

point() {
  # Mostly inside the dialog, sometimes around it.
  px=$((x0 - 40 + RANDOM % (w + 80)))
  py=$((y0 - 40 + RANDOM % (h + 80)))
}

# One random event as xdotool arguments in $cmd.
next_event() {
  local r=$((RANDOM % 100))
  point
  if [ $r -lt 40 ]; then
    cmd=(mousemove "$px" "$py")
  elif [ $r -lt 60 ]; then
    # Buttons 1 to 3, and 4 and 5: the wheel.
    cmd=(mousemove "$px" "$py" click $((RANDOM % 5 + 1)))
  elif [ $r -lt 70 ]; then
    local qx=$px qy=$py
    point
    cmd=(mousemove "$qx" "$qy" mousedown 1 mousemove "$px" "$py" mouseup 1)
  elif [ $r -lt 92 ]; then
    cmd=(key "${keys[$((RANDOM % ${#keys[@]}))]}")
  else
    cmd=(type --delay 1 "${texts[$((RANDOM % ${#texts[@]}))]}")
  fi
}

start=$SECONDS
sent=0
start_app
while [ "$sent" -lt "$events" ] && [ $((SECONDS - start)) -lt "$limit" ]; do
  # Ten events per xdotool run.
  batch=()
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    next_event
    batch+=("${cmd[@]}")
    sent=$((sent + 1))
  done
  xdotool "${batch[@]}" 2>/dev/null || true
  if ! kill -0 "$app_pid" 2>/dev/null; then
    check_end
    start_app
  fi
done

# Ends the last run: closes whatever box is up, then the dialog.
for _ in $(seq 1 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  xdotool key Escape 2>/dev/null || true
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "the program does not end"
  findings=$((findings + 1))
  kill -KILL "$app_pid"
fi
check_end
opened=$( [ -f "$work/records/opened" ] && wc -l <"$work/records/opened" || echo 0)
echo "events: $sent in $((SECONDS - start)) s, program runs: $runs, links opened: $opened, findings: $findings"
[ "$findings" -eq 0 ]

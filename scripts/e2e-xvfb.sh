#!/usr/bin/env bash
# Starts and stops the X server that the e2e tests share (a CTest fixture).
#   e2e-xvfb.sh start STATE   Xvfb on the first free display from :91 up;
#                             writes "DISPLAY PID" to STATE
#   e2e-xvfb.sh stop STATE    ends that server and removes STATE
# The server runs under `timeout`, so one left behind by an interrupted run
# still goes away by itself.
set -euo pipefail

cmd=${1:-}
state=${2:-}
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATE" >&2; exit 2; }

first=91
last=190
lifetime=3600

# True when PID still runs the server this script started.
ours() {
  [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' <"/proc/$1/cmdline" | grep -q "^timeout .*Xvfb "
}

stop() {
  [ -f "$state" ] || return 0
  local display pid
  read -r display pid <"$state" || true
  if [ -n "${pid:-}" ] && ours "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      ours "$pid" || break
      sleep 0.05
    done
    ours "$pid" && kill -KILL "$pid" 2>/dev/null || true
    echo "Xvfb on $display stopped"
  fi
  rm -f "$state"
}

start() {
  stop  # a server left by a run that did not clean up
  mkdir -p "$(dirname "$state")"
  local log="$state.log" n pid
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    setsid timeout "$lifetime" Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -noreset -nolisten tcp \
      </dev/null >"$log" 2>&1 &
    pid=$!
    # Ready once it answers; gone when another server took the number first.
    for _ in $(seq 1 200); do
      kill -0 "$pid" 2>/dev/null || break
      if [ -S "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
        echo ":$n $pid" >"$state"
        echo "Xvfb on :$n (pid $pid)"
        return 0
      fi
      sleep 0.05
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  echo "no free X display between :$first and :$last; see $log" >&2
  return 1
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE" >&2; exit 2 ;;
esac

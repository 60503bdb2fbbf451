# Sourced by the benchmarks that run the real program: a private X server
# as the e2e tests start it, a work folder, and the wait for the window.
#   source bench/xvfb-session.sh; session_start; "$exe" ... & pid=$!; win=$(session_window)
# On exit the program (by $pid), the server and the folder go.

session_start() {
  work=$(mktemp -d)
  state=$work/xvfb
  pid=
  trap session_cleanup EXIT
  bash "$root/scripts/e2e-xvfb.sh" start "$state" >/dev/null
  read -r display _ <"$state"
  export DISPLAY=$display
  unset WAYLAND_DISPLAY
}

session_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  bash "$root/scripts/e2e-xvfb.sh" stop "$state" >/dev/null || true
  rm -rf "$work"
}

# The program's window id once it shows; its output and a failure if it
# never does or ends first.
session_window() {
  local win=
  for _ in $(seq 1 200); do
    win=$(xdotool search --onlyvisible --name '^Dialora$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$win" ] || { echo "dialora showed no window:" >&2; cat "$work/out.txt" >&2; return 1; }
  echo "$win"
}

#!/usr/bin/env bash
# The real program read and driven by an assistive technology's client on a
# desktop of its own: a private X server, a private session bus, the
# accessibility bus launcher, HOME and XDG folders in a temporary folder whose
# only web handler is a recording script. Runs the checks of atspi_client.py
# (with the system's python3, where pyatspi is) and gives their status.
#   atspi-session.sh DIALORA CLIENT
set -euo pipefail

exe=$1
client=$2
launcher=/usr/libexec/at-spi-bus-launcher
for need in Xvfb dbus-daemon dbus-send xdotool "$launcher" /usr/bin/python3; do
  command -v "$need" >/dev/null || { echo "missing: $need (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dialora-atspi-XXXXXX")
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP:-}" ] && cat "$work/launcher.log" >&2
  rm -rf "$work"
}
trap cleanup EXIT

# The X server, on the first free display from :300 up.
display=
for n in $(seq 300 399); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
timeout 600 Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.05
done
export DISPLAY=$display

# The private desktop.
mkdir -p "$work"/{home,data/applications,config,sysdata,sysconfig,cache,runtime,records}
chmod 700 "$work/runtime"
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_DATA_DIRS=$work/sysdata \
  XDG_CONFIG_DIRS=$work/sysconfig XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime \
  GIO_USE_VFS=local GSETTINGS_BACKEND=memory
cat >"$work/record" <<REC
#!/bin/sh
printf '%s\n' "\$@" > '$work/records/.'\$\$ && mv '$work/records/.'\$\$ '$work/records/'\$\$
REC
chmod 700 "$work/record"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%U\n' "$work/record" \
  >"$work/data/applications/dialora-recorder.desktop"
printf '[Default Applications]\nx-scheme-handler/https=dialora-recorder.desktop\nx-scheme-handler/http=dialora-recorder.desktop\n' \
  >"$work/config/mimeapps.list"

# The session bus.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/session-bus" \
  --print-address=3 3>"$work/bus-address" >"$work/dbus.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$work/bus-address" ] && break
  sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS

export DIALORA_EXE=$exe DIALORA_RECORDS=$work/records
# First without the accessibility bus: the program asks no one.
/usr/bin/python3 "$client" plain

# The accessibility bus, switched off until a client asks. It reads its
# settings' schemas from the system's data folders.
XDG_DATA_DIRS=/usr/local/share:/usr/share "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: && break
  sleep 0.05
done
/usr/bin/python3 "$client" deaf
/usr/bin/python3 "$client" off
/usr/bin/python3 "$client" on

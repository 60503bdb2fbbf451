#!/usr/bin/env bash
# Installs the Debian packages the project needs; quick when all are present.
#   scripts/install-deps.sh          what building and running the program need
#   scripts/install-deps.sh --test   that, and what the tests, the checks and
#                                    the benchmarks need
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build llvm
  libfreetype-dev libfontconfig-dev libpng-dev libglib2.0-dev
  libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxkbcommon-x11-dev libxcb-cursor-dev
  libxcb-render0-dev libxcb-render-util0-dev libxcb-icccm4-dev libxcb-ewmh-dev libxcb-xrm-dev libxcb-keysyms1-dev
  xkb-data libx11-data libcanberra0
  libatk1.0-dev libatk-bridge2.0-dev
  fonts-dejavu-core
)
case "${1:-}" in
  "") ;;
  --test)
    packages+=(
      clang libclang-rt-14-dev clang-tidy clang-format time
      libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
      xvfb xdotool x11-apps x11-utils x11-xkb-utils x11-xserver-utils xclip openbox
      desktop-file-utils appstream file lintian man-db librsvg2-bin
      at-spi2-core dbus-daemon python3-pyatspi
    )
    ;;
  *)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the game need,
# but only those that are missing. As root it installs them; otherwise it names
# them and stops. With --windows, also what building for Windows and testing
# it under Wine need.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev libqt6sql6-sqlite
  libgtest-dev
  clang libclang-rt-dev
  xvfb xauth openbox x11-utils libxcb1-dev libxcb-xkb-dev libxtst-dev
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  fonts-ipafont-gothic fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file lintian man-db groff-base
  weston qt6-wayland
  qt6-translations-l10n
)
if [ "${1:-}" = "--windows" ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev-tools ninja-build tcl
    wine wine64 xdotool imagemagick python3
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"

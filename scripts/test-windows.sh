#!/usr/bin/env bash
# The Windows build under Wine: its tests through CTest, then the game itself
# played from its zip (tests/windows/play_round.sh). Every run has a Wine
# prefix of its own, made fresh and removed after, on an X server of its own
# with a window manager. Build first with scripts/build-windows.sh.
set -euo pipefail
# Wine takes the Windows locale from the caller's: the same UTF-8 one on
# every machine, a fresh container with none set included.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
zip=$(ls "$build"/pellimoran-*-windows-x64.zip)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-wine.XXXXXX")
export WINEPREFIX
# No Mono or Gecko installer asking at the first start.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Two small disks of the run's own for the store's tests: drive T:, 1 MB to
# fill up, and drive R:, read-only with a table on it, as a write-protected
# stick would be. Where the system does not let the script mount them, those
# tests are skipped.
small_disk=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-disk.XXXXXX")
readonly_disk=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-disk.XXXXXX")
mounted=0
if mount -t tmpfs -o size=1m,mode=0755 tmpfs "$small_disk" 2>/dev/null; then
  mounted=1
  if mount -t tmpfs -o size=256k,mode=0755 tmpfs "$readonly_disk" 2>/dev/null; then
    mounted=2
    mkdir "$readonly_disk/Pellimoran"
    cp "$root/tests/windows/one_best.ini" "$readonly_disk/Pellimoran/Pellimoran.ini"
    mount -o remount,ro "$readonly_disk"
  fi
fi
cleanup() {
  set +e # every step, whatever failed before
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  rm -rf "$WINEPREFIX"
  for disk in "$small_disk" "$readonly_disk"; do
    mountpoint -q "$disk" && { umount "$disk" || umount -l "$disk"; }
    rmdir "$disk"
  done
}
trap cleanup EXIT

# A screen as large as a laptop's at 200 %, where the game is played at 192 DPI
# too (play_at_dpi.sh).
"$root/tests/run_xvfb.sh" --wm --screen 2048x1536x24 "$root/tests/windows/in_prefix.sh" \
  "$root" "$zip" "$small_disk" "$readonly_disk" "$mounted"

#!/usr/bin/env bash
# The Windows build under Wine: its tests through CTest, then the game itself
# played from its zip (tests/windows/play_round.sh). Every run has a Wine
# prefix of its own, made fresh and removed after, on an X server of its own
# with a window manager. Build first with scripts/build-windows.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
zip=$(ls "$build"/pellimoran-*-windows-x64.zip)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-wine.XXXXXX")
export WINEPREFIX
# No Mono or Gecko installer asking at the first start.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A small disk of the run's own, drive T: in the prefix, for the full-disk
# test; where the system does not let it mount one, that test is skipped.
small_disk=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-disk.XXXXXX")
mount -t tmpfs -o size=1m,mode=0755 tmpfs "$small_disk" 2>/dev/null && mounted=1 || mounted=0
cleanup() {
  set +e # every step, whatever failed before
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  rm -rf "$WINEPREFIX"
  if [ $mounted = 1 ]; then umount "$small_disk" || umount -l "$small_disk"; fi
  rmdir "$small_disk"
}
trap cleanup EXIT

"$root/tests/run_xvfb.sh" --wm bash -c '
  set -euo pipefail
  root=$1 build=$2 zip=$3 small_disk=$4 mounted=$5
  wineboot --init >/dev/null 2>&1
  wineserver -w
  # A Japanese font in the prefix, as Windows keeps its own: Wine alone has none.
  cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts" \
    /v "IPAPGothic (TrueType)" /t REG_SZ /d ipagp.ttf /f >/dev/null
  wineserver -w
  if [ "$mounted" = 1 ]; then
    ln -s "$small_disk" "$WINEPREFIX/dosdevices/t:"
    export PELLIMORAN_SMALL_DISK="T:\\"
  fi
  ctest --test-dir "$build" --output-on-failure -j 2
  "$root/tests/windows/play_round.sh" "$zip" "$build/screenshots"
' test-windows "$root" "$build" "$zip" "$small_disk" "$mounted"

#!/usr/bin/env bash
# Inside scripts/test-windows.sh's X server, with its fresh Wine prefix: makes
# the prefix ready (booted, with a Japanese font, and the run's small disks as
# drives), runs the Windows build's tests through CTest, then plays a round
# from the zip.
#   in_prefix.sh ROOT ZIP SMALL_DISK READONLY_DISK MOUNTED
# MOUNTED is how many of the two disks were mounted (0, 1 or 2).
set -euo pipefail
root=$1 zip=$2 small_disk=$3 readonly_disk=$4 mounted=$5

"$root/tests/windows/prepare_prefix.sh"
if [ "$mounted" -ge 1 ]; then
  ln -s "$small_disk" "$WINEPREFIX/dosdevices/t:"
  export PELLIMORAN_SMALL_DISK="T:\\"
fi
if [ "$mounted" = 2 ]; then
  ln -s "$readonly_disk" "$WINEPREFIX/dosdevices/r:"
  export PELLIMORAN_READONLY_DISK="R:\\"
fi
(cd "$root" && ctest --preset windows)
"$root/tests/windows/play_round.sh" "$zip" "$root/build-windows/screenshots"
"$root/tests/windows/play_at_dpi.sh" "$zip" "$root/build-windows/screenshots"
"$root/tests/windows/hold_keys.sh" "$zip" "$root/build-windows/screenshots"
"$root/tests/windows/qt_words.sh" "$zip" "$root/build-windows/screenshots"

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
trap 'wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT

"$root/tests/run_xvfb.sh" --wm bash -c '
  set -euo pipefail
  root=$1 build=$2 zip=$3
  wineboot --init >/dev/null 2>&1
  wineserver -w
  # A Japanese font in the prefix, as Windows keeps its own: Wine alone has none.
  cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts" \
    /v "IPAPGothic (TrueType)" /t REG_SZ /d ipagp.ttf /f >/dev/null
  wineserver -w
  ctest --test-dir "$build" --output-on-failure -j 2
  "$root/tests/windows/play_round.sh" "$zip" "$build/screenshots"
' test-windows "$root" "$build" "$zip"

#!/usr/bin/env bash
# The Windows game's record under Wine against a bare Win32 window
# (bench/wine_record_bench.py), in a Wine prefix of its own on an X server of
# its own with a window manager. Build first with scripts/build-windows.sh.
#   bench-windows.sh [ROUNDS [PRESS_MS]]
set -euo pipefail
# Wine takes the Windows locale from the caller's: the same UTF-8 one on
# every machine, a fresh container with none set included.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
zip=$(ls "$build"/pellimoran-*-windows-x64.zip)
cmake --build "$build" --target bare_keys >/dev/null

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT

"$root/tests/run_xvfb.sh" --wm python3 "$root/bench/wine_record_bench.py" \
  "$zip" "$build/bench/bare_keys.exe" "$@"

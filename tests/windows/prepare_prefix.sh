#!/usr/bin/env bash
# Makes a fresh Wine prefix ready for the game: booted, with a Japanese font
# as Windows keeps its own (Wine alone has none). Needs WINEPREFIX.
set -euo pipefail
: "${WINEPREFIX:?}"
wineboot --init >/dev/null 2>&1
wineserver -w
cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts" \
  /v "IPAPGothic (TrueType)" /t REG_SZ /d ipagp.ttf /f >/dev/null
wineserver -w

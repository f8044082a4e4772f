#!/usr/bin/env bash
# Makes a fresh Wine prefix ready for the game: booted, with a Japanese font
# as Windows keeps its own (Wine alone has none), and one test program told
# it runs on Windows 11. Needs WINEPREFIX.
set -euo pipefail
: "${WINEPREFIX:?}"
wineboot --init >/dev/null 2>&1
wineserver -w
cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts" \
  /v "IPAPGothic (TrueType)" /t REG_SZ /d ipagp.ttf /f >/dev/null
# test_windows_style runs as on Windows 11: Wine's version for one program.
wine reg add "HKCU\\Software\\Wine\\AppDefaults\\test_windows_style.exe" \
  /v Version /t REG_SZ /d win11 /f >/dev/null
wineserver -w

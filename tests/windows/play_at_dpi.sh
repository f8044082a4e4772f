#!/usr/bin/env bash
# The Windows game at the pixel densities Windows laptops run at: 120, 144,
# 168 and 192 dots per inch (125 % to 200 %), set as Windows keeps it, in
# the prefix's LogPixels. At each, the game from its zip: the opening
# window, スタート, and the game window's score sheet whole on the screen
# (check_sheet.py); at 144 a round by Space that lands in the table. A
# screenshot of each. Needs WINEPREFIX (already booted) and DISPLAY, on the
# X server with a window manager that scripts/test-windows.sh started.
#
#   play_at_dpi.sh ZIP SCREENSHOT_DIR
set -euo pipefail
zip=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$shots"
. "$here/wine_windows.sh"

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wineserver -w
}

for dpi in 120 144 168 192; do
  set_dpi "$dpi"
  unpack_game "$zip"
  start_game "dpi$dpi-1-opening" # sets game_pid and game
  shot "dpi$dpi-2-game"
  import -window "$game" -depth 8 "$shots/dpi$dpi-sheet.ppm"
  python3 "$here/check_sheet.py" "$shots/dpi$dpi-sheet.ppm" "$dpi" ||
    fail "the score sheet at $dpi dpi"
  rm -f "$shots/dpi$dpi-sheet.ppm"

  if [ "$dpi" = 144 ]; then
    for _ in 1 2 3; do
      focus "$game"
      xdotool key --delay 0 space sleep 5 key --delay 0 space
      painted "$game" # the clock stopped, its time on the sheet
    done
    box=$(window Pellimoran)
    painted "$box"
    shot "dpi$dpi-3-place-message"
    python3 "$here/check_round.py" "$table" "$history" 1 || fail "the round at $dpi dpi as stored"
    focus "$box"
    xdotool key Return
    gone Pellimoran
    painted "$game"
    shot "dpi$dpi-4-round-over"
  fi

  end_game
done
set_dpi 96
echo "the score sheet whole at 120, 144, 168 and 192 dpi; a round at 144 in the table"

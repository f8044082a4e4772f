#!/usr/bin/env bash
# Qt's own save dialog from the zip, under Wine: the game started with the
# system's dialogs turned off (-platform windows:dialogs=none), as where
# none is at hand, 成績's "CSV に書き出す" opens Qt's own, whose words come
# from the zip's translations/qtbase_ja.qm. A screenshot of it for a look by
# eye (qt-save-dialog.png), then cancelled.
#
#   qt_words.sh ZIP SCREENSHOT_DIR
# Needs WINEPREFIX (already booted) and DISPLAY.
set -euo pipefail
zip=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$shots"

. "$here/wine_windows.sh"

unpack_game "$zip"
start_game qt-words-opening -platform windows:dialogs=none
focus "$game"
xdotool key alt+v Down Down Return
history_window=$(window '成績')
painted "$history_window"
# The middle of "CSV に書き出す" (420, 608, 116 x 30 in the window).
xdotool mousemove --window "$history_window" 478 623 click 1
dialog=$(window 'CSV に書き出す')
painted "$dialog"
shot qt-save-dialog
focus "$dialog"
xdotool key Escape
gone 'CSV に書き出す'
end_game
echo "Qt's own save dialog opened from the zip under Wine: $shots/qt-save-dialog.png"

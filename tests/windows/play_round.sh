#!/usr/bin/env bash
# The Windows game as a player meets it, under Wine: unpacked from its zip
# into a folder named in Japanese with a space, with a user folder named the
# same way, played through real X input (XTest, by xdotool) on the X server
# that scripts/test-windows.sh started, with openbox managing the windows.
#
#   play_round.sh ZIP SCREENSHOT_DIR
#
# The opening window, スタート, a round by Space, the place message, the table
# and the history on disk under %LOCALAPPDATA%, a round by the mouse, the
# windows of 表示 (both best fives and 成績) and the version window, then a
# try and at once おわり and its farewell, and the history as the ended game
# left it; a screenshot of each. Needs WINEPREFIX (already booted) and
# DISPLAY.
set -euo pipefail
zip=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$shots"

. "$here/wine_windows.sh"

unpack_game "$zip" # sets table, history and folder

start_game 1-opening # sets game_pid and game

# Three tries on the target the game starts with, five seconds. Each try is
# one xdotool run, its start, five seconds and its stop, so that nothing of
# the script's own comes between them.
play_round() { # $1: key or mouse
  for try in 1 2 3; do
    ready "$game"
    local shooter=
    if [ "$try" = 2 ] && [ "$1" = key ]; then
      (changed "$game" && shot 2-game-timing) & # the clock running
      shooter=$!
    fi
    # xdotool waits its --delay after a key or a click too (12 and 100 ms
    # unless told), which would land in the try.
    if [ "$1" = key ]; then
      xdotool key --delay 0 space sleep 5 key --delay 0 space
    else
      xdotool mousemove --window "$game" 177 342 click --delay 0 1 sleep 5 click --delay 0 1
    fi
    if [ -n "$shooter" ]; then wait "$shooter"; fi
    painted "$game" # the clock stopped, its time on the sheet
  done
}
press() { # and waits for the game window's answer
  ready "$game"
  if [ "$1" = key ]; then
    xdotool key space
  else
    # The button's middle, 104 + 145 / 2 px across and 288 + 65 / 2 px down
    # the client area, below a menu bar of 0 to 50 px.
    xdotool mousemove --window "$game" 177 342 click 1
  fi
  changed "$game"
  painted "$game"
}

# Checks the table and the history after round $1 (1 or 2).
check_round() {
  [ -f "$table" ] || fail "no table at $table"
  python3 "$here/check_round.py" "$table" "$history" "$1" || fail "round $1 as stored"
}

play_round key
box=$(window Pellimoran)
painted "$box"
shot 3-place-message
check_round 1 # on disk before the message is read
focus "$box"
xdotool key Return
gone Pellimoran
painted "$game"
shot 4-round-over

# もう一度 stands where スタート！ stood: a round by the mouse.
press mouse
play_round mouse
box=$(window Pellimoran)
check_round 2
focus "$box"
xdotool key Return
gone Pellimoran

focus "$game"
xdotool key alt+v Return
painted "$(window 'ベスト５')"
shot 5-best-five
# The rest of 表示: its menu, the hidden clock's table, then 成績.
focus "$game"
ready root
xdotool key alt+v
changed root
painted root
shot 5a-view-menu
xdotool key Down Return
painted "$(window 'ベスト５（時計なし）')"
shot 5b-best-five-hidden
focus "$game"
xdotool key alt+v Down Down Return
painted "$(window '成績')"
shot 5c-history
focus "$game"
xdotool key alt+h Return
painted "$(window 'バージョン情報')"
shot 6-version

# A try, then at once おわり, the second item of ファイル, and the farewell.
press mouse # もう一度
focus "$game"
xdotool mousemove --window "$game" 177 342 click --delay 0 1 sleep 1 click --delay 0 1
end_game 7-farewell
# The program ended only once the history held that try and its round.
python3 "$here/check_round.py" --ended "$table" "$history" 2 || fail "the history as the game left it"
echo "played two rounds and a try under Wine; screenshots in $shots"

#!/usr/bin/env bash
# A key held through the third stop, under Wine, with the X server's
# auto-repeat on: Return, the keypad's Enter and Space, one round each,
# played from the zip through real X input (XTest, by xdotool).
#
#   hold_keys.sh ZIP SCREENSHOT_DIR
#
# The third try is stopped by the key held for 20 of the server's repeats,
# counted as they reach the window with the focus (xev watching it). Enter
# stops as it goes down: the place message opens during the hold and must
# still be open after the 20 repeats and after the release. Space stops as it
# comes up: the try must still run after the 20 repeats, and the message
# open after the release. Either way a fresh press of the key answers it.
# Needs WINEPREFIX (already booted) and DISPLAY.
set -euo pipefail
zip=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?}" "${DISPLAY:?}"
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$shots"

. "$here/wine_windows.sh"

unpack_game "$zip" # sets table, history and folder
# Places so low that rounds of taps, 0 points each, are placed.
printf '[Ranking]\r\nran0=" -3"\r\nran1=" -4"\r\nran2=" -5"\r\nran3=" -6"\r\nran4=" -7"\r\n' \
  >"$table"

start_game held-0-opening # sets game_pid and game

# Runs $4 once xev watches the window $1, then waits until the window has
# been sent $2 events of kind $3 (KeyPress, KeyRelease). xev prints each
# event as it comes.
events() {
  local window=$1 count=$2 kind=$3 then=$4 out
  out=$(mktemp)
  stdbuf -oL xev -id "$window" -event keyboard -event property >"$out" 2>/dev/null &
  local xev_pid=$!
  # Watching once it has printed a change of a property of ours.
  local ready=
  for _ in $(seq $polls); do
    xprop -id "$window" -f PELLIMORAN_MARK 8s -set PELLIMORAN_MARK ready 2>/dev/null || true
    grep -q '^PropertyNotify event' "$out" && ready=1 && break
    sleep 0.1
  done
  [ -n "$ready" ] || fail "xev did not watch $window"
  eval "$then"
  local seen=0
  local gone=
  for _ in $(seq $polls); do
    seen=$(grep -c "^$kind event" "$out" || true)
    [ "$seen" -ge "$count" ] && break
    xwininfo -id "$window" >/dev/null 2>&1 || { gone=1; break; }
    sleep 0.1
  done
  kill "$xev_pid" 2>/dev/null || true
  wait "$xev_pid" 2>/dev/null || true
  rm -f "$out"
  [ -z "$gone" ] || fail "window $window closed after $seen of $count $kind events"
  [ "$seen" -ge "$count" ] || fail "window $window was sent $seen of $count $kind events"
}

hold_round() { # $1: the key's name for xdotool, $2: the screenshots' name
  local key=$1 name=$2 box
  for try in 1 2 3; do
    ready "$game"
    xdotool key --delay 0 "$key"
    changed "$game" # the clock running
    [ "$try" = 3 ] && break
    xdotool key --delay 0 "$key"
    painted "$game" # the clock stopped, its time on the sheet
  done
  case "$key" in
  Return | KP_Enter)
    xdotool keydown --delay 0 "$key"
    box=$(window Pellimoran)
    events "$box" 20 KeyPress :
    [ -n "$(visible Pellimoran)" ] || fail "$key: the message closed while the key was held"
    shot "held-$name-1-held"
    events "$box" 1 KeyRelease "xdotool keyup --delay 0 $key"
    [ -n "$(visible Pellimoran)" ] || fail "$key: the message closed as the key came up"
    ;;
  space)
    events "$game" 20 KeyPress "xdotool keydown --delay 0 $key"
    [ -z "$(visible Pellimoran)" ] || fail "$key: the try stopped while the key was held"
    shot "held-$name-1-held"
    xdotool keyup --delay 0 "$key"
    box=$(window Pellimoran)
    ;;
  esac
  shot "held-$name-2-released"
  focus "$box"
  xdotool key --delay 0 "$key"
  gone Pellimoran
  shot "held-$name-3-answered"
  # もう一度, for the next round.
  ready "$game"
  xdotool key --delay 0 "$key"
  changed "$game"
  painted "$game"
}

hold_round Return return
hold_round KP_Enter keypad-enter
hold_round space space

end_game
echo "held Return, the keypad's Enter and Space through the third stop under Wine"

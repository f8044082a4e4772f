# Finding and using the game's windows under Wine through X, for the scripts
# that play the game from its zip. Sourced; the caller sets `shots` (where
# screenshots go) and `here` (its own folder) and runs with `set -euo pipefail`.
# Every wait is the suite's (tests/wait_budget.sh).
. "$here/../wait_budget.sh"
polls=$((PELLIMORAN_WAIT_S * 10)) # of 0.1 s

fail() {
  echo "FAIL: $*" >&2
  shot failure
  exit 1
}
shot() { import -window root "$shots/$1.png"; }
# The ids of the visible windows titled exactly $1, one a line, or nothing.
# xdotool ends with an X error (BadWindow) when a window it is reading
# vanishes mid-search, as Wine's menus and tooltips do all the time: that is
# no answer, so it searches again.
errors=$(mktemp)
pictures=$(mktemp -d)
trap 'rm -rf "$errors" "$pictures"' EXIT
visible() {
  local ids
  for _ in $(seq 100); do
    if ids=$(xdotool search --onlyvisible --name "^$1\$" 2>"$errors"); then
      echo "$ids"
      return 0
    fi
    grep -q 'X Error' "$errors" || return 0 # none
    sleep 0.05
  done
  fail "xdotool could not read the windows: $(cat "$errors")"
}
# Waits for a visible window titled exactly $1; prints its id.
window() {
  local id
  for _ in $(seq $polls); do
    id=$(visible "$1" | tail -1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  fail "no window \"$1\""
}
gone() { # waits until no visible window is titled $1
  for _ in $(seq $polls); do
    [ -z "$(visible "$1")" ] && return 0
    sleep 0.1
  done
  fail "the window \"$1\" did not close"
}
# Waits until the window $1 has painted: two pictures of it in a row alike,
# and of more than one colour (before its first paint a window is its
# background only).
painted() {
  rm -f "$pictures/last.ppm"
  for _ in $(seq $polls); do
    if import -window "$1" -depth 8 "$pictures/now.ppm" 2>/dev/null &&
      [ "$(identify -format %k "$pictures/now.ppm")" -gt 1 ] &&
      cmp -s "$pictures/now.ppm" "$pictures/last.ppm"; then
      return 0
    fi
    mv -f "$pictures/now.ppm" "$pictures/last.ppm" 2>/dev/null || true
    sleep 0.1
  done
  fail "the window $1 did not finish painting"
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
# The window $1 (an id, or root for the whole screen) with the focus and
# painted, and what it shows then kept for `changed`: the step before an
# input whose answer is seen in that window.
ready() {
  [ "$1" = root ] || focus "$1"
  painted "$1"
  cp "$pictures/now.ppm" "$pictures/before.ppm"
}
# Waits until the window $1 shows other than it did at `ready`: the input
# since then has been answered (a clock that runs is never painted, in the
# sense of `painted`, so this waits for nothing more).
changed() {
  for _ in $(seq $polls); do
    if import -window "$1" -depth 8 "$pictures/now.ppm" 2>/dev/null &&
      ! cmp -s "$pictures/now.ppm" "$pictures/before.ppm"; then
      return 0
    fi
    sleep 0.1
  done
  fail "the window $1 did not answer"
}

# The game unpacked from the zip $1 into a folder named in Japanese with a
# space, for a user whose name has Japanese characters and a space: Windows
# keeps the local application data under it. Sets `folder` (the game's),
# `table` and `history` (its files), the table holding a start that a round
# surely beats, however late a loaded machine stops the clock: the place
# message comes after each round. check_round.py starts from the same five.
unpack_game() {
  local user_dir='C:\users\テスト ユーザー\AppData\Local'
  local key
  for key in 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
             'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'; do
    wine reg add "$key" /v 'Local AppData' /t REG_SZ /d "$user_dir" /f >/dev/null
  done
  wineserver -w
  local local_appdata="$WINEPREFIX/drive_c/users/テスト ユーザー/AppData/Local"
  table="$local_appdata/Pellimoran/Pellimoran.ini"
  history="$local_appdata/Pellimoran/history.sqlite3"
  rm -f "$history" "$history-wal" "$history-shm"
  mkdir -p "$(dirname "$table")"
  printf '[Ranking]\r\nran0=" 5"\r\nran1=" 4"\r\nran2=" 3"\r\nran3=" 2"\r\nran4=" 1"\r\n' >"$table"

  local game_dir="$WINEPREFIX/drive_c/ゲーム フォルダ"
  rm -rf "$game_dir"
  mkdir -p "$game_dir"
  (cd "$game_dir" && cmake -E tar xf "$1")
  folder=$(find "$game_dir" -maxdepth 1 -mindepth 1 -type d | head -1)
  [ -f "$folder/pellimoran.exe" ] || fail "no pellimoran.exe in the zip"
}

# Starts the unpacked game (unpack_game) and goes from its opening window into
# the game by スタート, Space on the focused button, with a screenshot named
# $1 of the opening window; the program's arguments follow. Sets `game_pid`
# and `game`, the game window's id.
start_game() {
  (cd "$folder" && exec wine pellimoran.exe "${@:2}") &
  game_pid=$!
  local opening left=0
  opening=$(window 'Ｐｅｌｌｉｍｏｒａｎ！')
  painted "$opening"
  shot "$1"
  focus "$opening"
  xdotool key space
  for _ in $(seq $polls); do
    visible 'Ｐｅｌｌｉｍｏｒａｎ！' | grep -qx "$opening" || {
      left=1
      break
    }
    sleep 0.1
  done
  [ $left = 1 ] || fail "スタート did not leave the opening window"
  game=$(window 'Ｐｅｌｌｉｍｏｒａｎ！')
  painted "$game"
}

# Ends the game started by start_game as a player does: おわり from the menu,
# its farewell answered by Return (with a screenshot named $1 of it first,
# when given), and the program gone within the wait.
end_game() {
  focus "$game"
  xdotool key alt+f Down Return
  local box
  box=$(window Pellimoran)
  if [ -n "${1:-}" ]; then
    painted "$box"
    shot "$1"
  fi
  focus "$box"
  xdotool key Return
  for _ in $(seq $polls); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after おわり"
  wait "$game_pid" || true
}

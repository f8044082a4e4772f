#!/bin/sh
# Runs a command on an X server of its own: Xvfb picks a free display itself
# and reports it (-displayfd), so runs started side by side never race for a
# display number. The server, and the window manager if one was asked for,
# end with the command, whose exit status is passed through.
#
#   run_xvfb.sh [--screen WxHxD] [--wm] command [args...]
#
# --wm starts openbox on the display first, so windows get frames as on a
# desktop. Exits 77 (test skipped) when Xvfb, or openbox with --wm, is not
# installed, and 1 when one is installed but does not start.
set -u
. "$(dirname "$0")/wait_budget.sh"
skip=77
screen=1024x768x24
wm=
while [ $# -gt 0 ]; do
  case "$1" in
  --screen) screen="$2"; shift 2 ;;
  --wm) wm=openbox; shift ;;
  --) shift; break ;;
  *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] [--wm] command [args...]" >&2; exit 2; }

for tool in Xvfb xauth mcookie $wm ${wm:+xprop}; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit $skip; }
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/pellimoran-xvfb.XXXXXX") || exit 1
server_pid=
wm_pid=
command_pid=
cleanup() {
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null && wait "$command_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A cookie of our own: the server reads every entry of its file, the client
# looks one up by display number once the server has told it.
cookie=$(mcookie)
: >"$dir/server-auth"
: >"$dir/client-auth"
xauth -q -f "$dir/server-auth" add :0 . "$cookie" || exit 1

# The server writes its display number and a new line to descriptor 3 when
# it is ready for clients. -noreset: by default the server resets when its
# last client leaves, and a client that connects meanwhile is turned away
# (a helper of the screen-reader bus comes and goes just as the game starts).
# The file is made first: the redirection below is made by the background
# child, which may not have run yet when the loop first reads it.
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$dir/server-auth" \
  3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
server_pid=$!
display=
for _ in $(seq $((PELLIMORAN_WAIT_S * 10))); do
  if [ "$(wc -l <"$dir/display")" -ge 1 ]; then
    display=$(head -n 1 "$dir/display")
    break
  fi
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$display" XAUTHORITY="$dir/client-auth" XSERVER_PID="$server_pid"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || exit 1

if [ -n "$wm" ]; then
  openbox --sm-disable >"$dir/wm.log" 2>&1 &
  wm_pid=$!
  # Ready once it has set up its desktops, the last property of the root
  # window it writes as it starts (openbox 3.6's screen_startup). It names
  # itself on the root window earlier, before it takes the keyboard from
  # every window ("focus nothing"): a window made active in between would
  # lose the keyboard a moment later.
  ready=
  for _ in $(seq $((PELLIMORAN_WAIT_S * 10))); do
    if xprop -root _NET_SHOWING_DESKTOP 2>/dev/null | grep -q ' = '; then
      ready=1
      break
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    echo "$wm did not start" >&2
    cat "$dir/wm.log" >&2
    exit 1
  fi
fi

# In the background, so a signal to this script is handled at once (the
# shell runs traps only between commands, and `wait` is one).
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit $status

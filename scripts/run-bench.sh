#!/usr/bin/env bash
# Runs the benchmarks on a private Xvfb display of their own: first the game
# played through real X input against the yardsticks, then (with --queued)
# the older run that clicks through queued calls. Extra arguments go to the
# benchmarks (a number of tries).
set -euo pipefail
build="$1"; shift
queued=0
if [ "${1:-}" = "--queued" ]; then queued=1; shift; fi
dir="$(cd "$build" && pwd)/bench"
work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

# The server writes its display number to the pipe once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
read -r number <"$work/display"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb XSERVER_PID="$xpid"

"$dir/pellimoran_xinput_bench" "$@"
if [ "$queued" = 1 ]; then
  "$dir/pellimoran_bench" "$@"
fi

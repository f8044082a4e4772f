#!/usr/bin/env bash
# Runs the benchmarks on a private Xvfb display of their own (with a window
# manager where openbox is installed): the game played through real X input
# against the yardsticks, then, with --queued, the older run that clicks
# through queued calls; then the play history's benchmark; then the clock's
# frame on X11 and on Wayland side by side (scripts/bench-platforms.sh, on
# displays of its own). Extra arguments go to the timing benchmarks (a number
# of tries). The benchmarks never touch the player's table or history.
set -euo pipefail
build="$1"; shift
queued=0
if [ "${1:-}" = "--queued" ]; then queued=1; shift; fi
dir="$(cd "$build" && pwd)/bench"
run_xvfb="$(dirname "$0")/../tests/run_xvfb.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
wm=
command -v openbox >/dev/null && wm=--wm

"$run_xvfb" $wm "$dir/pellimoran_xinput_bench" "$@"
if [ "$queued" = 1 ]; then
  "$run_xvfb" "$dir/pellimoran_bench" "$@"
fi
"$run_xvfb" "$dir/history_bench"
"$(dirname "$0")/bench-platforms.sh" "$build"
# What each of the wake-ups a Wayland frame brings costs here.
"$dir/wake_cost"

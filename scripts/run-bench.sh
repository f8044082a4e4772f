#!/usr/bin/env bash
# Runs the timing benchmark and the history benchmark against a real X server
# (Xvfb), or offscreen where no X server can start. Extra arguments go to the
# timing benchmark.
set -euo pipefail
build="$1"; shift
bench="$(cd "$build" && pwd)/bench/pellimoran_bench"
history_bench="$(cd "$build" && pwd)/bench/history_bench"
# The benchmarks' rounds never touch the player's table or history.
export XDG_CONFIG_HOME XDG_DATA_HOME
XDG_CONFIG_HOME="$(mktemp -d)"
XDG_DATA_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"' EXIT
if command -v xvfb-run >/dev/null && xvfb-run -a -s "-screen 0 1024x768x24" true 2>/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$bench" "$@"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$history_bench"
else
  echo "No X server could start: measuring on the offscreen platform." >&2
  QT_QPA_PLATFORM=offscreen "$bench" "$@"
  QT_QPA_PLATFORM=offscreen "$history_bench"
fi

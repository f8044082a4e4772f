#!/usr/bin/env bash
# Runs the timing benchmark and the history benchmark against a real X server
# (Xvfb), or offscreen where no X server can start. Extra arguments go to the
# timing benchmark.
set -euo pipefail
build="$1"; shift
bench="$(cd "$build" && pwd)/bench/pellimoran_bench"
history_bench="$(cd "$build" && pwd)/bench/history_bench"
run_xvfb="$(dirname "$0")/../tests/run_xvfb.sh"
# The benchmarks' rounds never touch the player's table or history.
export XDG_CONFIG_HOME XDG_DATA_HOME
XDG_CONFIG_HOME="$(mktemp -d)"
XDG_DATA_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"' EXIT
if "$run_xvfb" true >/dev/null 2>&1; then
  QT_QPA_PLATFORM=xcb "$run_xvfb" --screen 1024x768x24 "$bench" "$@"
  QT_QPA_PLATFORM=xcb "$run_xvfb" --screen 1024x768x24 "$history_bench"
else
  echo "No X server could start: measuring on the offscreen platform." >&2
  QT_QPA_PLATFORM=offscreen "$bench" "$@"
  QT_QPA_PLATFORM=offscreen "$history_bench"
fi

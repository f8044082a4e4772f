#!/usr/bin/env bash
# Runs the timing benchmark against a real X server (Xvfb), or offscreen
# where no X server can start. Extra arguments go to the benchmark.
set -euo pipefail
build="$1"; shift
bench="$(cd "$build" && pwd)/bench/pellimoran_bench"
run_xvfb="$(dirname "$0")/../tests/run_xvfb.sh"
export XDG_CONFIG_HOME
XDG_CONFIG_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
if "$run_xvfb" true >/dev/null 2>&1; then
  QT_QPA_PLATFORM=xcb "$run_xvfb" --screen 1024x768x24 "$bench" "$@"
else
  echo "No X server could start: measuring on the offscreen platform." >&2
  QT_QPA_PLATFORM=offscreen "$bench" "$@"
fi

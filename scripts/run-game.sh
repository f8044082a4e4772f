#!/usr/bin/env bash
# Starts the game. Without a display (a bare console or CI) it starts under
# a virtual X server so that `make run` still works end to end.
set -euo pipefail
game="$1"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
echo "No display found: starting the game under Xvfb." >&2
exec "$(dirname "$0")/../tests/run_xvfb.sh" --screen 1024x768x24 "$game"

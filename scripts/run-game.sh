#!/usr/bin/env bash
# Starts the game. Without a display (a bare console or CI) it starts under
# a virtual X server so that `make run` still works end to end.
set -euo pipefail
game="$1"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
echo "No display found: starting the game under Xvfb (xvfb-run)." >&2
exec xvfb-run -a -s "-screen 0 1024x768x24" "$game"

#!/usr/bin/env bash
# Runs a program as a client of a headless weston on a private socket, with
# QT_QPA_PLATFORM=wayland. Exits 77 (test skipped) when weston is not
# installed, and 1 when it is but does not start.
set -u
. "$(dirname "$0")/../wait_budget.sh"
skip=77
command -v weston >/dev/null || { echo "skipped: weston is not installed"; exit $skip; }

runtime=$(mktemp -d)
chmod 0700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
socket=pellimoran-test
# WESTON_RENDERER=gl or pixman draws the output (the benchmarks compare them);
# by default the headless output is not drawn at all.
weston --backend=headless-backend.so ${WESTON_RENDERER:+--use-$WESTON_RENDERER} \
    --socket="$socket" --idle-time=0 --no-config \
    >"$runtime/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; rm -rf "$runtime"' EXIT

# The suite's wait for the socket to appear; weston may also give up at once.
for _ in $(seq $((PELLIMORAN_WAIT_S * 10))); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston is installed but did not start:"
    cat "$runtime/weston.log"
    exit 1
fi

# Qt falls back to offscreen when its Wayland plugin is missing or cannot
# connect; the test program then skips where the plugin is not installed,
# and fails where it is.
# SERVER_PID lets a benchmark count the compositor's CPU.
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM="wayland;offscreen" SERVER_PID="$weston_pid" "$@"

#!/usr/bin/env bash
# The clock's frame on each display platform, in one run: X11 (Xvfb, with
# openbox where installed) and Wayland (a headless weston that draws nothing,
# one that draws with its pixman renderer, and one with its GL renderer where
# that starts), each with the clock on its own surface as the game paints it
# and, on Wayland, with the clock painted in the window as before. Every
# setting plays the same tries of pellimoran_bench, in rounds that take the
# settings in turn so that the machine's drift reaches each alike; then
# callgrind counts the instructions of one held try in each. Prints one table
# of medians over tries, each beside the X11 figure. The benchmark never
# touches the player's table or history.
#
# Usage: scripts/bench-platforms.sh BUILD [TRIES_PER_ROUND [ROUNDS]]
set -euo pipefail
build="$1"
tries="${2:-10}"
rounds="${3:-2}"
bench="$(cd "$build" && pwd)/bench/pellimoran_bench"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
wm=
command -v openbox >/dev/null && wm=--wm

settings="x11 none pixman gl none-window pixman-window gl-window"

# run_in SETTING COMMAND...: the command as a client of that display.
run_in() {
    local setting="$1"
    shift
    local renderer="${setting%-window}"
    local extra=()
    [ "$setting" != "$renderer" ] && extra=(--in-window)
    if [ "$setting" = x11 ]; then
        QT_QPA_PLATFORM=xcb "$here/tests/run_xvfb.sh" $wm "$@"
    else
        [ "$renderer" = none ] && renderer=
        WESTON_RENDERER="$renderer" "$here/tests/wayland/run_weston.sh" "$@" "${extra[@]}"
    fi
}

# The platform a run's table names; another one (Qt fell back to offscreen,
# weston did not start) leaves the setting out.
platform_of() { sed -n 's/^Pellimoran timing benchmark: \([a-z]*\) platform.*/\1/p' "$1"; }
expected() { if [ "$1" = x11 ]; then echo xcb; else echo wayland; fi; }

for round in $(seq "$rounds"); do
    order="$settings"
    # Every other round the other way round.
    [ $((round % 2)) = 0 ] && order="$(echo "$settings" | tr ' ' '\n' | tac | tr '\n' ' ')"
    for s in $order; do
        echo "round $round of $rounds: $s, $tries tries" >&2
        out="$work/$s.$round.out"
        run_in "$s" "$bench" "$tries" --no-startup --per-try >"$out" 2>"$work/$s.$round.err" || true
        if [ "$(platform_of "$out")" = "$(expected "$s")" ]; then
            grep '^try ' "$out" >>"$work/$s.tries" || true
        fi
    done
done

for s in $settings; do
    command -v valgrind >/dev/null || break
    echo "callgrind: $s" >&2
    out="$work/$s.cg.log"
    run_in "$s" valgrind --tool=callgrind --callgrind-out-file="$work/$s.cg.%p" \
        "$bench" --hold 6 >"$out" 2>&1 || true
    paints="$(sed -n 's/^held try .* on \([a-z]*\): \([0-9]*\) clock paints.*/\1 \2/p' "$out")"
    dump="$(ls "$work/$s".cg.*.1 2>/dev/null | head -n 1)"
    if [ -n "$paints" ] && [ "${paints% *}" = "$(expected "$s")" ] && [ -n "$dump" ]; then
        total="$(callgrind_annotate "$dump" | sed -n 's/^\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' |
            tr -d ,)"
        echo "${paints#* } $total" >"$work/$s.cg"
    fi
done

python3 - "$work" "$tries" "$rounds" $settings <<'EOF'
import os, statistics, sys
work, tries, rounds, settings = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
names = {
    "x11": "X11 (Xvfb)",
    "none": "Wayland, weston drawing nothing",
    "pixman": "Wayland, weston's pixman renderer",
    "gl": "Wayland, weston's GL renderer",
    "none-window": "Wayland, drawing nothing, clock in the window",
    "pixman-window": "Wayland, pixman, clock in the window",
    "gl-window": "Wayland, GL, clock in the window",
}
def tries_of(s):
    path = os.path.join(work, s + ".tries")
    if not os.path.exists(path):
        return []
    return [list(map(float, line.split()[1:])) for line in open(path)]
def median(values):
    values = [v for v in values if v == v]  # no NaN
    return statistics.median(values) if values else None
def cg_of(s):
    path = os.path.join(work, s + ".cg")
    if not os.path.exists(path):
        return None
    paints, total = open(path).read().split()
    return int(total) / int(paints) if int(paints) else None
rows = {}
for s in settings:
    t = tries_of(s)
    rows[s] = dict(n=len(t), cpu=median([r[0] for r in t]), wakes=median([r[1] for r in t]),
                   server=median([r[2] for r in t]), error=median([abs(r[3]) for r in t]),
                   cg=cg_of(s))
def num(v, fmt):
    return format(v, fmt) if v is not None else "—"
def ratio(v, base):
    return format(v / base, ".2f") if v is not None and base else "—"
x = rows["x11"]
print(f"\nThe clock's frame by platform: {rounds} rounds of {tries} tries per setting, "
      "medians over tries; instructions from one held try of 6 s under callgrind.\n")
print("| Setting | Tries | CPU per frame | / X11 | Wake-ups per frame | Server's CPU per frame "
      "| Record \\|e\\| median | Instructions per frame | / X11 |")
print("|---|---|---|---|---|---|---|---|---|")
for s in settings:
    r = rows[s]
    if not r["n"] and r["cg"] is None:
        print(f"| {names[s]} | not available here | | | | | | | |")
        continue
    print(f"| {names[s]} | {r['n']} | {num(r['cpu'], ',.0f')} µs | {ratio(r['cpu'], x['cpu'])} "
          f"| {num(r['wakes'], '.2f')} | {num(r['server'], ',.0f')} µs "
          f"| {num(r['error'], '.3f')} ms | {num(r['cg'], ',.0f')} | {ratio(r['cg'], x['cg'])} |")
EOF

#!/bin/sh
# The suite run again and again on a machine kept busy, to show that it
# fails only a wrong program:
#
#   scripts/repeat-tests.sh [RUNS [SANITIZE_RUNS]]
#
# RUNS (10 unless given) runs of the default preset, each with twice as many
# jobs as the machine has cores, then SANITIZE_RUNS (20 unless given) runs of
# the sanitize preset's X, Wayland and timing entries (labels x11, wayland
# and timing) with two jobs, all in the one tree of each preset, while busy
# loops on half the cores keep the machine loaded (LOAD=N for another
# number, LOAD=0 for none). The loops end with this script, however it ends.
# Every failure is printed with its test and its reason, then a summary; the
# logs stay in build/repeat/, or OUT (each run's ctest output, its JUnit file
# and LastTestsFailed.log of a run that failed). BUILD=0 leaves the two trees
# as they are; by default each is configured and built first, before the load.
set -u
cd "$(dirname "$0")/.."
runs=${1:-10}
sanitize_runs=${2:-20}
cores=$(nproc)
jobs=$((2 * cores))
load=${LOAD:-$((cores / 2))}
out=${OUT:-build/repeat}
selection='x11|wayland|timing'

if [ "${BUILD:-1}" != 0 ]; then
  for preset in default sanitize; do
    cmake --preset "$preset" >/dev/null || exit 1
    cmake --build --preset "$preset" -j "$cores" >/dev/null || {
      echo "the $preset build failed" >&2
      exit 1
    }
  done
fi
rm -rf "$out"
mkdir -p "$out"

loops=
stop_load() {
  for pid in $loops; do kill "$pid" 2>/dev/null; done
  for pid in $loops; do wait "$pid" 2>/dev/null; done
  loops=
}
trap stop_load EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
i=0
while [ "$i" -lt "$load" ]; do
  sh -c 'while :; do :; done' &
  loops="$loops $!"
  i=$((i + 1))
done

# The failures of one run, from its JUnit file: "test: reason" each, the
# reason the lines of its output that say what went wrong.
failures() {
  python3 - "$1" <<'EOF'
import re, sys, xml.etree.ElementTree as tree
telling = re.compile(r"FAIL!|Loc: |Failure|[Ee]rror|Expected|Actual|Which is|Value of|"
                     r"did not|does not|cannot|never|Sanitizer|runtime error|Timeout|"
                     r"run_qt_test:|run_fresh:")
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.get("status") not in ("fail", "failed") and case.find("failure") is None:
        continue
    out = case.findtext("system-out") or ""
    lines = [l.strip() for l in out.splitlines() if telling.search(l)]
    if not lines:
        lines = [l.strip() for l in out.splitlines() if l.strip()][-3:]
    print(f"{case.get('name')}: " + " | ".join(lines[:6]))
EOF
}

# run PRESET NUMBER [ctest options...]: one run, its failures printed and
# added to $out/failures.
run() {
  preset=$1
  n=$2
  shift 2
  tree=build
  [ "$preset" = sanitize ] && tree=build-sanitize
  log="$out/$preset-$n"
  started=$(date +%s)
  busy=$(cut -d' ' -f1 /proc/loadavg)
  ctest --preset "$preset" --output-on-failure --output-junit "$PWD/$log.xml" "$@" \
    >"$log.log" 2>&1
  status=$?
  took=$(($(date +%s) - started))
  if [ "$status" -eq 0 ]; then
    echo "$preset run $n: passed in ${took}s (load $busy)"
    echo "$preset $n passed $took $busy" >>"$out/runs"
    return
  fi
  echo "$preset run $n: FAILED in ${took}s (load $busy)"
  echo "$preset $n failed $took $busy" >>"$out/runs"
  cp "$tree/Testing/Temporary/LastTestsFailed.log" "$log.failed" 2>/dev/null
  if [ -s "$log.xml" ]; then
    failures "$log.xml" | sed "s/^/  /" | tee -a "$out/failures"
  else
    echo "  (no JUnit file: ctest exited $status; see $log.log)" | tee -a "$out/failures"
  fi
}

echo "$cores cores; $load busy loops; default preset $runs times with -j $jobs," \
  "then the sanitize preset's $selection entries $sanitize_runs times with -j 2"
n=1
while [ "$n" -le "$runs" ]; do
  run default "$n" -j "$jobs"
  n=$((n + 1))
done
n=1
while [ "$n" -le "$sanitize_runs" ]; do
  run sanitize "$n" -j 2 -L "$selection"
  n=$((n + 1))
done
stop_load

echo
echo "Summary ($cores cores, $load busy loops):"
for preset in default sanitize; do
  total=$(grep -c "^$preset " "$out/runs" 2>/dev/null)
  failed=$(grep -c "^$preset [0-9]* failed" "$out/runs" 2>/dev/null)
  [ "${total:-0}" -gt 0 ] || continue
  loads=$(awk -v p="$preset" '$1 == p { print $5 }' "$out/runs" | sort -n | sed -n '1p;$p' | tr '\n' ' ')
  echo "  $preset: $total runs, $failed failed (load from ${loads% } at their starts)"
done
if [ -s "$out/failures" ]; then
  echo "  failures by test:"
  sed -n 's/^  \([^ :]*\): .*/\1/p' "$out/failures" | sort | uniq -c | sort -rn | sed 's/^/  /'
  exit 1
fi
echo "  no failure"

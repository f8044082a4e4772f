#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, with the cross-built Qt's
# DLLs and MinGW's runtime on its path: CTest's emulator for the Windows tests
# (set up in cmake/WindowsCross.cmake).
#   wine_run.sh QT_PREFIX RUNTIME_DIRS PROGRAM [ARGS...]
# RUNTIME_DIRS is a colon-separated list. WINEPREFIX and DISPLAY come from
# scripts/test-windows.sh, which makes a fresh prefix for every run.
set -euo pipefail
qt=$1 runtime=$2
shift 2
: "${WINEPREFIX:?run the Windows tests through scripts/test-windows.sh}"
WINEPATH="Z:$qt/bin"
IFS=: read -ra dirs <<<"$runtime"
for dir in "${dirs[@]}"; do
  WINEPATH+=";Z:$dir"
done
export WINEPATH
export WINEDEBUG=${WINEDEBUG:--all}
# The prefix is the run's own, and with it the settings and history of every
# test program (tests/test_home.cpp refuses to run without this).
export PELLIMORAN_TEST_HOME="$WINEPREFIX"
# The Qt plugins of the cross-built Qt (platforms/qwindows.dll, sqldrivers/).
export QT_PLUGIN_PATH="Z:$qt/plugins"
# A Qt test's log (-o FILE,txt) is printed by tests/run_qt_test.cpp, which
# runs each of them.
exec wine "$@"

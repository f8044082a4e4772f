#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, with the cross-built Qt's
# DLLs and MinGW's runtime on its path: CTest's emulator for the Windows tests.
#   wine_run.sh QT_PREFIX PROGRAM [ARGS...]
# WINEPREFIX and DISPLAY come from scripts/test-windows.sh, which makes a
# fresh prefix for every run.
set -euo pipefail
qt=$1
shift
: "${WINEPREFIX:?run the Windows tests through scripts/test-windows.sh}"
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="Z:$qt/bin;Z:$gcc_dir;Z:$pthread_dir"
export WINEDEBUG=${WINEDEBUG:--all}
# The Qt plugins of the cross-built Qt (platforms/qwindows.dll, sqldrivers/).
export QT_PLUGIN_PATH="Z:$qt/plugins"
# A Qt test's log (-o FILE,txt) is printed after it, as its output would be.
log=
for arg in "$@"; do
  case "$arg" in *.log,txt) log=${arg%,txt} ;; esac
done
[ -n "$log" ] && rm -f "$log"
status=0
wine "$@" || status=$?
[ -n "$log" ] && [ -f "$log" ] && cat "$log"
exit $status

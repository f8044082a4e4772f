#!/usr/bin/env bash
# Builds the game for 64-bit Windows on Linux and packs what a player needs
# into build-windows/pellimoran-<version>-windows-x64.zip: the program, the
# Qt and MinGW DLLs and Qt's plugins in Qt's own layout, the licences.
# Qt comes from scripts/build-qt-windows.sh (built once, then cached).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
jobs=${JOBS:-$(nproc)}

"$root/scripts/build-qt-windows.sh"
qt=$("$root/scripts/build-qt-windows.sh" --prefix)

# The rest of the configuration is the "windows" preset's (CMakePresets.json).
(cd "$root" && cmake --preset windows \
  -DPELLIMORAN_WINDOWS_PREFIX="$qt" -DCMAKE_PREFIX_PATH="$qt" >/dev/null)
cmake --build "$build" -j "$jobs"

# The zip holds one folder, named as the zip is.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=\([0-9]*\.[0-9]*\).*/\1/p' "$build/CMakeCache.txt")
name="pellimoran-$version-windows-x64"
stage="$build/stage"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null
rm -f "$build/$name.zip"
# libarchive reads and writes the Japanese file names through the locale: in
# the POSIX one (a fresh container sets none) it cannot, so the zip is made in
# a UTF-8 locale, which also marks its names as UTF-8 for Windows Explorer.
(cd "$stage" && LC_ALL=C.UTF-8 cmake -E tar cf "$build/$name.zip" --format=zip "$name")
echo "Made $build/$name.zip ($(du -k "$build/$name.zip" | cut -f1) KiB):"
(cd "$stage/$name" && find . -type f | sort | sed 's|^\./|  |')

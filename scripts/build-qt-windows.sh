#!/usr/bin/env bash
# Cross-builds Qt's qtbase for 64-bit Windows (mingw-w64, posix threads) from
# Debian's own source package, with SQLite from Debian's sqlite3 source
# package for the SQL driver. Built once into a cache outside the tree, keyed
# by Qt's version and by this script and the toolchain file (which hold every
# option), so later builds only reuse it.
#
#   scripts/build-qt-windows.sh          build the cache if it is missing
#   scripts/build-qt-windows.sh --prefix print the cache's folder, build nothing
#
# A build that is stopped half-way leaves no cache behind: Qt is installed into
# a temporary folder that is renamed into place only when everything is in it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# The upstream version of the source package a binary package comes from: as
# installed here, else as this machine's suite offers it ("6.4.2+dfsg-10" and
# "1:6.4.2+dfsg-10" give 6.4.2).
upstream_version() {
  local package version
  for package in "$@"; do
    version=$(dpkg-query -W -f='${db:Status-Abbrev}${source:Upstream-Version}' "$package" \
      2>/dev/null | sed -n 's/^ii *//p')
    [ -n "$version" ] || version=$(apt-cache policy "$package" 2>/dev/null |
      sed -n 's/^ *Candidate: \([0-9]*:\)\{0,1\}\([^-]*\).*/\2/p' | grep -v '(none)')
    if [ -n "$version" ]; then
      echo "${version%%+*}"
      return
    fi
  done
  echo "Neither installed nor offered by this machine's suite: $*" >&2
  exit 1
}
# The suite's own: the cross-built qtbase is the version of the host's Qt tools
# (moc, rcc, uic run here for it and must match it), SQLite that of libsqlite3.
qt_version=$(upstream_version qt6-base-dev-tools qt6-base-dev)
sqlite_version=$(upstream_version libsqlite3-0 libsqlite3-dev)

# Only what the game and its tests use: Core, Gui, Widgets, Sql with SQLite,
# Test, the windows platform plugin and the vista style. Debian's tarball lacks
# wintab.h (tablets), and the plugin builds dynamic-GL code unless told not to.
# Direct2D stays on: QtGui builds its DirectWrite font database only with it.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON
  -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF
  -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
)
# Debian 12's qtbase 6.4 and Debian 13's 6.8 build with the same options;
# where the two differ for the zip (the style plugin's name),
# cmake/WindowsCross.cmake says so.
sqlite_flags=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_COLUMN_METADATA)

# The cache's key: what makes the build, not how this script words it.
key=$({
  echo "qt $qt_version sqlite $sqlite_version"
  printf '%s\n' "${qt_options[@]}" "${sqlite_flags[@]}"
  cat "$toolchain"
} | sha256sum | cut -c1-12)
cache_root=${PELLIMORAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pellimoran}
prefix="$cache_root/qt-$qt_version-mingw64-$key"

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "Qt $qt_version for Windows: $prefix"
  exit 0
fi

jobs=${JOBS:-$(nproc)}
work="$cache_root/work-$key"
staging="$prefix.partial"
rm -rf "$work" "$staging"
mkdir -p "$work" "$staging"
start=$(date +%s)

# Debian's sources: a deb-src entry for the suite this machine runs.
if ! apt-get source --download-only --print-uris qt6-base >/dev/null 2>&1; then
  . /etc/os-release
  echo "Adding a deb-src entry for $VERSION_CODENAME"
  cat >/etc/apt/sources.list.d/pellimoran-src.sources <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update
fi
cd "$work"
apt-get source --download-only qt6-base sqlite3
for tarball in "qt6-base_$qt_version" "sqlite3_$sqlite_version"; do
  if ! compgen -G "$tarball*.orig.tar.xz" >/dev/null; then
    echo "The suite's source is not the version installed here (${tarball/_/ }):" \
      ./*.orig.tar.xz "(apt-get upgrade, then try again)" >&2
    exit 1
  fi
done
tar xf qt6-base_"$qt_version"*.orig.tar.xz
tar xf sqlite3_"$sqlite_version".orig.tar.xz

# SQLite: the amalgamation is generated on the build machine (it needs tclsh),
# then compiled for Windows into a static library that the SQL driver takes in.
mkdir sqlite-host
(cd sqlite-host && "../sqlite3-$sqlite_version/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
mkdir -p "$staging/sqlite/include" "$staging/sqlite/lib"
x86_64-w64-mingw32-gcc-posix "${sqlite_flags[@]}" -c sqlite-host/sqlite3.c -o sqlite3.o
x86_64-w64-mingw32-ar rcs "$staging/sqlite/lib/libsqlite3.a" sqlite3.o
cp sqlite-host/sqlite3.h "$staging/sqlite/include/"

cmake -S "qtbase-everywhere-src-$qt_version" -B qt-build -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DPELLIMORAN_WINDOWS_PREFIX="$staging/sqlite" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_STAGING_PREFIX="$staging" \
  -DSQLite3_INCLUDE_DIR="$staging/sqlite/include" \
  -DSQLite3_LIBRARY="$staging/sqlite/lib/libsqlite3.a" \
  "${qt_options[@]}"
cmake --build qt-build -j "$jobs"
cmake --install qt-build

# The licences the Windows zip ships beside Qt's DLLs: Qt's own, and those of
# the libraries built into them.
src="qtbase-everywhere-src-$qt_version"
mkdir -p "$staging/licenses"
cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$staging/licenses/"
for file in "$src"/src/3rdparty/*/LICEN[CS]E* "$src"/src/3rdparty/*/COPYING* \
            "$src"/src/3rdparty/freetype/docs/FTL.TXT; do
  part=$(basename "$(dirname "$file")")
  [ "$part" = docs ] && part=freetype
  # Not in a Windows build of these modules.
  case "$part" in android | gradle | wasm | xcb | VulkanMemoryAllocator) continue ;; esac
  cp "$file" "$staging/licenses/3rdparty-$part-$(basename "$file")"
done
echo "$qt_version $(date -u +%FT%TZ) $(($(date +%s) - start)) s" >"$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
cd /
rm -rf "$work"
echo "Qt $qt_version for Windows built in $(($(date +%s) - start)) s: $prefix"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Qt 5.15's base module for Windows with Debian's mingw-w64, from Debian's own source package,
# into a cache outside the checkout. A second run with the same script finds the install and builds nothing;
# an interrupted run picks up where make stopped.
#
# Usage: tools/windows/build-qt.sh win32|win64      prints the install prefix on its last line
# Needs: root on Debian 12 (it installs its tools with apt-get and adds a deb-src entry when none exists).
set -euo pipefail

arch=${1:?usage: $0 win32|win64}
case "$arch" in
  win32) triple=i686-w64-mingw32 ;;
  win64) triple=x86_64-w64-mingw32 ;;
  *) echo "usage: $0 win32|win64" >&2; exit 2 ;;
esac
jobs=${ZORVIN_JOBS:-$(nproc)}

case "$arch" in
  win32) compiler=g++-mingw-w64-i686-posix ;;
  win64) compiler=g++-mingw-w64-x86-64-posix ;;
esac
packages=(dpkg-dev build-essential perl python3 tcl xz-utils "$compiler")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# apt-get source needs a deb-src entry for the archive the binaries come from.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/zorvin-deb-src.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/zorvin-deb-src.list
  fi
  apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

qt_version=$(apt-cache showsrc qtbase-opensource-src | sed -n 's/^Version: \([0-9.]*\).*/\1/p' | sort -V | tail -n 1)
# What decides the build: the configuration below and the patches taken. The cache is keyed by it, so a change to
# anything else in this script keeps the build.
configure_options=(
  -opensource -confirm-license
  -xplatform win32-g++ -device-option CROSS_COMPILE="$triple-"
  -release -shared -nomake examples -nomake tests
  -no-opengl -no-dbus -no-openssl -no-icu -no-fontconfig -no-feature-network -no-feature-tabletevent
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -sql-sqlite -qt-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql
)
patch_rule='upstream backports'
key=$(printf '%s\n' "${configure_options[@]}" "$patch_rule" | sha256sum | cut -c1-12)
cache=${ZORVIN_CACHE:-$HOME/.cache/zorvin}
prefix=$cache/qt5-$arch-$qt_version-$key
# One run per architecture at a time: a second one waits for the first, then finds its install.
mkdir -p "$cache"
exec 9> "$cache/qt5-$arch.lock"
flock 9
if [ -f "$prefix/.base-complete" ] && [ -f "$prefix/lib/cmake/Qt5Charts/Qt5ChartsConfig.cmake" ] &&
   [ -f "$prefix/lib/libsqlite3.a" ]; then
  echo "$prefix"
  exit 0
fi

# The sources, shared by both architectures: Qt's base module and SQLite, unpacked once.
src=$cache/src
mkdir -p "$src"
cd "$src"
if [ ! -f qtbase.unpacked ]; then
  rm -rf qtbase qtbase-opensource-src-*
  apt-get source --download-only qtbase-opensource-src >/dev/null
  dpkg-source --skip-patches -x qtbase-opensource-src_*.dsc qtbase >/dev/null
  # Debian's backports of upstream fixes apply to every platform; its Linux and packaging changes do not.
  awk '/^# Backported from upstream/ { on = 1; next } /^#/ { on = 0 } on && NF' qtbase/debian/patches/series |
  while read -r patch; do
    patch -d qtbase -p1 -s < "qtbase/debian/patches/$patch"
  done
  touch qtbase.unpacked
fi
if [ ! -f sqlite.unpacked ]; then
  rm -rf sqlite sqlite3-*
  apt-get source --download-only sqlite3 >/dev/null
  dpkg-source -x sqlite3_*.dsc sqlite >/dev/null
  # Debian repacks Qt without its bundled SQLite: make the amalgamation from Debian's SQLite source.
  (cd sqlite && mkdir -p amalgamation && cd amalgamation && ../configure >/dev/null && make -s sqlite3.c >/dev/null)
  touch sqlite.unpacked
fi
if [ ! -f qtbase/src/3rdparty/sqlite/sqlite3.c ]; then
  mkdir -p qtbase/src/3rdparty/sqlite
  cp sqlite/amalgamation/sqlite3.c sqlite/amalgamation/sqlite3.h qtbase/src/3rdparty/sqlite/
fi

# The posix thread model of mingw-w64 (std::thread and friends), through a folder of the plain tool names.
tools=$cache/bin-$arch
mkdir -p "$tools"
for t in g++ gcc c++; do ln -sf "/usr/bin/$triple-$t-posix" "$tools/$triple-$t"; done
export PATH=$tools:$PATH

build=$cache/build-qt5-$arch-$qt_version-$key
if [ ! -f "$prefix/.base-complete" ]; then
  mkdir -p "$build"
  cd "$build"
  if [ ! -f config.status ]; then
    "$src/qtbase/configure" -prefix "$prefix" "${configure_options[@]}" > configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
  fi
  # A make that was killed can leave an empty object behind, newer than its source: make would take it as built.
  find . -name '*.o' -size 0 -delete
  make -j"$jobs" > make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
  make install > install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
  touch "$prefix/.base-complete"
fi

# Qt Charts (the statistics window's charts), built by the base's qmake into the same prefix.
cd "$src"
if [ ! -f qtcharts.unpacked ]; then
  rm -rf qtcharts qtcharts-opensource-src-*
  apt-get source --download-only qtcharts-opensource-src >/dev/null
  dpkg-source --skip-patches -x qtcharts-opensource-src_*.dsc qtcharts >/dev/null
  touch qtcharts.unpacked
fi
charts_build=$cache/build-qtcharts-$arch-$qt_version-$key
if [ ! -f "$prefix/lib/cmake/Qt5Charts/Qt5ChartsConfig.cmake" ]; then
  mkdir -p "$charts_build"
  cd "$charts_build"
  [ -f Makefile ] || "$prefix/bin/qmake" "$src/qtcharts" > qmake.log 2>&1 || { tail -n 40 qmake.log >&2; exit 1; }
  find . -name '*.o' -size 0 -delete
  make -j"$jobs" sub-src > make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
  make -C src install > install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
fi

# SQLite for the programs that read a book through SQLite's own interface: a static library from the same
# amalgamation as Qt's driver, with its header, in the prefix where CMake's FindSQLite3 looks.
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  sqlite_build=$cache/build-sqlite-$arch-$key
  rm -rf "$sqlite_build"
  mkdir -p "$sqlite_build"
  "$triple-gcc" -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$src/sqlite/amalgamation/sqlite3.c" \
    -o "$sqlite_build/sqlite3.o"
  "$triple-ar" rcs "$sqlite_build/libsqlite3.a" "$sqlite_build/sqlite3.o"
  cp "$src/sqlite/amalgamation/sqlite3.h" "$prefix/include/"
  cp "$sqlite_build/libsqlite3.a" "$prefix/lib/libsqlite3.a"
fi
echo "$prefix"

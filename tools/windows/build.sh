#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Zorvin for Windows from this Debian machine and tests it: Qt 5.15 base cross-built once into a
# cache (tools/windows/build-qt.sh), the project cross-built with mingw-w64 for 32-bit and 64-bit Windows,
# each deployed into a folder, shipped as a portable zip and an NSIS installer in build-windows/, the 32-bit
# build checked by its PE headers, resources and exports, the 64-bit one also run under wine64
# (tools/windows/test-wine.sh). Prints one summary line at the end.
#
# Usage: bash tools/windows/build.sh [win32|win64 ...]      (default: both)
# Needs: root on Debian 12; installs what it needs with apt-get.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-windows
archs=("$@")
[ "${#archs[@]}" -gt 0 ] || archs=(win64 win32) # the one that can be tested first
started=$SECONDS

packages=(cmake make python3 zip nsis icoutils qttranslations5-l10n binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
          g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix qttools5-dev-tools nlohmann-json3-dev
          wine64 xvfb xauth xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

bash "$root/tools/setup.sh" run # Qt for Linux: the reference build of the command-line tools
version=$(sed -n 's/^project(Zorvin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
mkdir -p "$out"
summary=()

# nlohmann's JSON header, in a tree of its own: the Windows compiler must never see the build machine's /usr.
json_prefix() {
  local prefix=$out/deps/nlohmann
  if [ ! -f "$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    cp -r /usr/include/nlohmann "$prefix/include/"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  fi
  echo "$prefix"
}

# The deployed folder: the programs and Velmor.dll, Qt's DLLs and plug-ins, the compiler's runtime DLLs,
# and the licences.
deploy() {
  local arch=$1 triple=$2 qt=$3 stage=$4 folder=$5
  rm -rf "$folder"
  mkdir -p "$folder/platforms" "$folder/sqldrivers" "$folder/imageformats" "$folder/styles" "$folder/licences"
  cp "$stage/bin/Zorvin.exe" "$stage/bin/zorvin-cast.exe" "$stage/bin/zorvin-records.exe" \
     "$stage/bin/zorvin-mcp.exe" "$stage/bin/Velmor.dll" "$folder/"
  for m in Core Gui Widgets Sql Charts; do cp "$qt/bin/Qt5$m.dll" "$folder/"; done
  cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$qt/plugins/sqldrivers/qsqlite.dll" "$folder/sqldrivers/"
  cp "$qt/plugins/imageformats/qjpeg.dll" "$folder/imageformats/"
  if [ -f "$qt/plugins/styles/qwindowsvistastyle.dll" ]; then
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  else
    rmdir "$folder/styles"
  fi
  local gcc
  case "$arch" in win32) gcc=libgcc_s_dw2-1.dll ;; win64) gcc=libgcc_s_seh-1.dll ;; esac
  for dll in libstdc++-6.dll "$gcc" libwinpthread-1.dll; do
    cp "$("$triple-g++-posix" -print-file-name="$dll")" "$folder/"
  done
  # Qt's own translations, for its dialogs and messages in Chinese, from Qt's prefix (see below).
  cp -r "$qt/translations" "$folder/"
  cp "$root/LICENSE" "$folder/licences/Zorvin-GPL-3.0-or-later.txt"
  cp "$root/velmor/LICENSE" "$folder/licences/Velmor-MIT.txt"
  cp "$(dirname "$qt")/src/qtbase/LICENSE.LGPL3" "$folder/licences/Qt-LGPL-3.0.txt"
  local qt_source sqlite_source charts_source
  qt_source=$(cd "$(dirname "$qt")/src" && ls qtbase-opensource-src_*.dsc)
  charts_source=$(cd "$(dirname "$qt")/src" && ls qtcharts-opensource-src_*.dsc)
  sqlite_source=$(cd "$(dirname "$qt")/src" && ls sqlite3_*.dsc)
  {
    echo "Zorvin $version for Windows ($arch) carries these libraries:"
    echo
    echo "Qt 5.15 base (Qt5Core, Qt5Gui, Qt5Widgets, Qt5Sql and the plug-ins), under the GNU LGPL 3.0"
    echo "(Qt-LGPL-3.0.txt). It was built, unchanged but for Debian's backports of upstream fixes, from"
    echo "Debian's source package ${qt_source%.dsc} (apt-get source qtbase-opensource-src, or"
    echo "https://sources.debian.org/src/qtbase-opensource-src/), by tools/windows/build-qt.sh of Zorvin's"
    echo "source. You may replace the Qt DLLs with your own build of the same version."
    echo
    echo "Qt Charts 5.15 (Qt5Charts.dll), under the GNU GPL 3.0 (the text is Zorvin-GPL-3.0-or-later.txt), built"
    echo "unchanged from Debian's source package ${charts_source%.dsc} by the same script."
    echo
    echo "Qt's translations (translations/qtbase_zh_CN.qm and qtbase_zh_TW.qm), under the GNU LGPL 3.0, from"
    echo "Debian's package qttranslations5-l10n."
    echo
    echo "SQLite, inside qsqlite.dll and in the programs that read a book, from Debian's source package ${sqlite_source%.dsc}: in the public domain."
    echo
    echo "The GCC runtime (libstdc++-6.dll, libgcc_s, and mingw-w64's libwinpthread-1.dll), under the GCC"
    echo "Runtime Library Exception and the MIT/BSD-style licence of mingw-w64."
    echo
    echo "Zorvin itself is under the GNU GPL 3.0 or later (Zorvin-GPL-3.0-or-later.txt); Velmor.dll under"
    echo "the MIT licence (Velmor-MIT.txt)."
  } > "$folder/licences/README.txt"
}

# The Linux build of the command-line tools, whose output the Windows tools must give byte for byte.
linux_reference() {
  local linux=$out/linux
  cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DZORVIN_BUILD_TESTS=OFF -DZORVIN_MAN_PAGES=OFF \
    > "$out/linux-cmake.log"
  cmake --build "$linux" -j"$(nproc)" --target zorvin-cast zorvin-records zorvin-mcp Velmor > "$out/linux-build.log"
  echo "$linux/bin"
}

for arch in "${archs[@]}"; do
  case "$arch" in
    win32) triple=i686-w64-mingw32 ;;
    win64) triple=x86_64-w64-mingw32 ;;
    *) echo "usage: $0 [win32|win64 ...]" >&2; exit 2 ;;
  esac
  echo "== $arch: Qt" >&2
  qt=$(bash "$root/tools/windows/build-qt.sh" "$arch" | tail -n 1)
  build=$out/$arch/build
  stage=$out/$arch/stage
  folder=$out/$arch/Zorvin-$version-$arch
  # The 64-bit build also builds the window-free tests, which run under wine64.
  tests=OFF
  [ "$arch" = win64 ] && tests=ON
  echo "== $arch: Zorvin" >&2
  mkdir -p "$out/$arch"
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER-$(command -v ccache || true)}
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/toolchain-$arch.cmake" \
    -DCMAKE_PREFIX_PATH="$qt;$(json_prefix)" -DCMAKE_BUILD_TYPE=Release -DZORVIN_WERROR=ON \
    -DZORVIN_BUILD_TESTS=$tests -DZORVIN_LINUX_DESKTOP=OFF -DZORVIN_TEST_DESKTOP_FONTS=OFF > "$out/$arch/cmake.log"
  if [ "$tests" = ON ]; then
    cmake --build "$build" -j"$(nproc)" --target Zorvin zorvin-cast zorvin-records zorvin-mcp Velmor logic_tests > "$out/$arch/build.log"
  else
    cmake --build "$build" -j"$(nproc)" --target Zorvin zorvin-cast zorvin-records zorvin-mcp Velmor > "$out/$arch/build.log"
  fi
  rm -rf "$stage"
  cmake --install "$build" --prefix "$stage" > /dev/null
  # Qt's translations (Debian's qttranslations5-l10n) in Qt's own prefix, where the engine tests (run with
  # Qt's DLLs from there) look, and whence the folder takes them.
  mkdir -p "$qt/translations"
  cp /usr/share/qt5/translations/qtbase_zh_CN.qm /usr/share/qt5/translations/qtbase_zh_TW.qm "$qt/translations/"
  deploy "$arch" "$triple" "$qt" "$stage" "$folder"
  echo "== $arch: zip and installer" >&2
  rm -f "$out/Zorvin-$version-$arch.zip"
  (cd "$out/$arch" && zip -qr -X "$out/Zorvin-$version-$arch.zip" "Zorvin-$version-$arch")
  makensis -V2 -DARCH="$arch" -DVERSION="$version" -DSOURCE="$folder" \
    -DOUTFILE="$out/Zorvin-$version-$arch-setup.exe" "$root/tools/windows/zorvin.nsi" > "$out/$arch/nsis.log"
  echo "== $arch: checks" >&2
  bash "$root/tools/windows/check-pe.sh" "$arch" "$folder" "$version" >&2
  result="$arch: PE checks passed"
  if [ "$arch" = win64 ]; then
    echo "== $arch: tests under Wine" >&2
    if bash "$root/tools/windows/test-wine.sh" "$folder" "$build" "$out/Zorvin-$version-$arch-setup.exe" \
         "$(linux_reference)" "$root/docs/windows-main-window.png" > "$out/$arch/wine-tests.log" 2>&1; then
      result="$arch: PE checks and $(tail -n 1 "$out/$arch/wine-tests.log")"
    else
      result="$arch: PE checks passed, Wine tests FAILED (see $out/$arch/wine-tests.log)"
      failed=1
    fi
  fi
  summary+=("$result")
done

elapsed=$((SECONDS - started))
joined=$(printf '%s; ' "${summary[@]}")
line="Zorvin $version for Windows: ${joined}packages in $out; $((elapsed / 60)) min $((elapsed % 60)) s"
echo "$line"
[ -z "${failed:-}" ]

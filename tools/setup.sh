#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, with apt and by name, what building and running Zorvin needs ("run"), or that plus
# what the tests and the regeneration checks need ("test"). Run as root on Debian 12.
set -euo pipefail

profile=${1:-run}
run_packages=(
  cmake g++ make pkgconf
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite
  libqt5charts5-dev    # Qt Charts: the 统计 window's bars
  qttools5-dev-tools   # lrelease builds the traditional Chinese translation; lupdate finds its strings
  qttranslations5-l10n # Qt's own translations: its dialogs in traditional Chinese, the option parser's errors
  nlohmann-json3-dev   # JSON (header-only)
  libsqlite3-dev       # SQLite itself: the records' bulk reads (exports, list, statistics)
  fonts-wqy-microhei   # a CJK font: the Windows font names fall back to it through fontconfig
)
test_packages=(
  libgtest-dev libbenchmark-dev
  libswe-dev swe-basic-data    # ephemeris behind the calendar tables (regeneration check)
  libicu-dev                   # independent second calendar for the comparison
  unicode-data python3         # Unihan data behind the stroke table (regeneration check)
  python3-pil python3-numpy    # the picture script (regeneration check)
  python3-scipy                # the case book's statistics checked against SciPy
  opencc                       # drafts of the traditional translation (regeneration check)
  xvfb xauth xdotool           # a virtual display: the built program, real X11 key events
  xclip                        # reads the X selection: a handshake with a text field of the real program
  x11-xserver-utils            # xrdb: a 192-dpi screen for the HiDPI test
  dpkg-dev debhelper lintian   # the Debian packages: dpkg-buildpackage over debian/, and their check
  man-db                       # man -l on the manual pages
  appstream                    # the AppStream metainfo (appstreamcli validate)
  jq                           # the README's examples, run as the README writes them
  sqlite3 valgrind             # the benchmarks: exports against the sqlite3 program, instructions by callgrind
  nodejs npm                   # zorvin-mcp's test with the Model Context Protocol SDK's client (npm ci installs it)
)

case "$profile" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # A Node.js that brings its own npm (packaged elsewhere, and then in conflict with Debian's npm) serves too.
  if [[ $p == nodejs || $p == npm ]] && command -v node >/dev/null && command -v npm >/dev/null; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

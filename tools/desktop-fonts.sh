#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a folder with the fonts a common Debian desktop brings besides the CJK font the program needs
# (DejaVu, the URW base fonts, Noto CJK, Droid Sans Fallback, Noto Mono), unpacked from their Debian
# packages without installing them, and a fontconfig file that adds them and their configuration to the
# system's. Tests run with FONTCONFIG_FILE=<folder>/fonts.conf see the machine as if those packages
# were installed, so the windows can be checked to look the same with and without them.
# Usage: tools/desktop-fonts.sh FOLDER   (needs apt-get download; reuses what an earlier run unpacked)
set -euo pipefail
dest=$(mkdir -p "$1" && cd "$1" && pwd)
packages=(fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 fonts-noto-cjk fonts-droid-fallback fonts-noto-mono)

if [ ! -f "$dest/fonts.conf" ]; then
  rm -rf "$dest/debs" "$dest/root"
  mkdir -p "$dest/debs" "$dest/root"
  (cd "$dest/debs" && apt-get download -qq "${packages[@]}" 2>/dev/null || apt-get download "${packages[@]}")
  for deb in "$dest"/debs/*.deb; do
    dpkg-deb -x "$deb" "$dest/root"
  done
  rm -rf "$dest/debs"
  # The packages' configuration, as /etc/fonts/conf.d would link it once installed: each link points
  # into /usr/share, which here lies under root/.
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    if [ -d "$dest/root/etc/fonts/conf.d" ]; then
      for link in $(cd "$dest/root/etc/fonts/conf.d" && ls | LC_ALL=C sort); do
        target=$(readlink "$dest/root/etc/fonts/conf.d/$link" || echo "/etc/fonts/conf.d/$link")
        case $target in /*) file=$dest/root$target ;; *) file=$dest/root/etc/fonts/conf.d/$target ;; esac
        [ -f "$file" ] && echo "  <include ignore_missing=\"yes\">$file</include>"
      done
    fi
    echo '  <include>/etc/fonts/fonts.conf</include>'
    echo "  <dir>$dest/root/usr/share/fonts</dir>"
    echo "  <cachedir>$dest/cache</cachedir>"
    echo '</fontconfig>'
  } > "$dest/fonts.conf.new"
  mv "$dest/fonts.conf.new" "$dest/fonts.conf"
fi
FONTCONFIG_FILE=$dest/fonts.conf fc-cache "$dest/root/usr/share/fonts" >/dev/null 2>&1 || true
echo "$dest/fonts.conf"

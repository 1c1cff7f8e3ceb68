#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages zorvin, libvelmor1 and libvelmor-dev from a copy of the source tree with
# dpkg-buildpackage (debian/), and checks them as a Debian maintainer and a new user would:
#  - lintian: no error and no warning (overrides only in debian/*.lintian-overrides, with their reason);
#  - control: the Depends that dpkg-shlibdeps cannot see (libvelmor1, which the programs load at run
#    time, the SQLite driver, the CJK font), libvelmor1's symbols file and ldconfig trigger, and no
#    maintainer script in any of the three;
#  - installed into a throw-away root with a dpkg database of its own (nothing touches the system, so
#    tests that need no Velmor on the library path are not disturbed): zorvin-cast --version, a casting
#    by the date that loads libvelmor1's library from the root, man -l on every page, the bash
#    completion, with ON_XVFB and SMOKE the installed Zorvin casting by the date, and then a C program
#    built with pkg-config against libvelmor-dev;
#  - purged: nothing left in the root but dpkg's own database.
# Usage: check_package.sh SOURCE_DIR VERSION [ON_XVFB SMOKE_SCRIPT]
set -euo pipefail
source_dir=$1 version=$2 on_xvfb=${3:-} smoke=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
for tool in dh lintian man pkg-config cc; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (tools/setup.sh test)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work" # man reads the pages as its own user when run as root
unset LD_LIBRARY_PATH
export LC_ALL=C.UTF-8
fail=0
complain() { echo "$*" >&2; fail=1; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
arch=$(dpkg --print-architecture)

# The source as git has it, with new files that are not ignored and without the build folders.
src=$work/zorvin-$version
mkdir "$src"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
        tar -C "$source_dir" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$src" -xf -
else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$src" -xf -
fi
debian_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] ||
    complain "debian/changelog is at $debian_version, the project at $version: add a changelog entry"

if ! (cd "$src" && DEB_BUILD_OPTIONS="nocheck noddebs parallel=2" dpkg-buildpackage -b -uc -us -Pnocheck) \
    >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    echo "dpkg-buildpackage failed" >&2
    exit 1
fi
declare -A deb
for package in zorvin libvelmor1 libvelmor-dev; do
    deb[$package]=$work/${package}_${debian_version}_$arch.deb
    [ -f "${deb[$package]}" ] || { complain "no $(basename "${deb[$package]}") among: $(ls "$work")"; exit 1; }
done

echo "lintian $(lintian --version | awk '{ print $2 }') on the three packages:"
lintian_status=0
lintian --fail-on error,warning --display-info "${deb[@]}" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v 'root privileges' "$work/lintian.txt" || true
[ $lintian_status -eq 0 ] && ! grep -q '^[EW]: ' "$work/lintian.txt" || complain "lintian reports an error or a warning"

# Control: what dpkg-shlibdeps cannot know, and the library's symbols and trigger.
field() { dpkg-deb -f "${deb[$1]}" "$2"; }
names() { sed 's/([^)]*)//g; s/|/,/g' <<<"$1" | tr ',' '\n' | awk '{ print $1 }'; }
depends=$(field zorvin Depends)
for package in libvelmor1 libqt5sql5-sqlite fonts-wqy-microhei libqt5widgets5 libqt5sql5 libqt5core5a libc6; do
    names "$depends" | grep -qxF "$package" || complain "zorvin's Depends lacks $package: $depends"
done
grep -qF "libvelmor1 (= $debian_version)" <<<"$depends" || complain "zorvin: $depends"
[ "$(field libvelmor-dev Depends)" = "libvelmor1 (= $debian_version)" ] ||
    complain "libvelmor-dev's Depends: $(field libvelmor-dev Depends)"
for package in libvelmor1 libvelmor-dev; do
    [ "$(field $package Multi-Arch)" = same ] || complain "$package is not Multi-Arch: same"
done
for package in "${!deb[@]}"; do
    dpkg-deb -e "${deb[$package]}" "$work/control-$package"
    for script in preinst postinst prerm postrm; do
        [ ! -e "$work/control-$package/$script" ] || complain "$package has a $script"
    done
done
mv "$work/control-libvelmor1" "$work/control"
[ "$(grep -v '^#' "$work/control/triggers")" = "activate-noawait ldconfig" ] ||
    complain "libvelmor1's triggers: $(cat "$work/control/triggers")"
[ "$(grep -oE '^ [A-Za-z]+@Base' "$work/control/symbols" | sort | tr -d ' ' | tr '\n' ' ')" = \
  "dastin@Base fourNums@Base jqHMS@Base lJQ@Base lmDays@Base lmonth@Base lyDays@Base velmor@Base " ] ||
    complain "libvelmor1's symbols: $(cat "$work/control/symbols")"
if dpkg-deb -x "${deb[zorvin]}" "$work/x" && grep -rlI -e 'example\.org' -e '@example' "$work/x" "$work/control" >/dev/null; then
    complain "a placeholder address in: $(grep -rlI -e 'example\.org' -e '@example' "$work/x" "$work/control")"
fi

# A throw-away root with its own dpkg database. Its Depends on the system's libraries (libc6, Qt ...)
# are not in that database, hence --force-depends. The packages have no maintainer scripts (checked
# above), so dpkg never needs to run a program inside the root; it logs beside the root, not into the
# system's /var/log/dpkg.log.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
in_root() { dpkg --root="$root" --log="$work/dpkg-history.log" --force-not-root --force-depends "$@"; }
in_root --install "${deb[libvelmor1]}" "${deb[zorvin]}" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; complain "dpkg --install failed"; }

# The programs, with libvelmor1 but not libvelmor-dev: the library is found by its SONAME file in the
# multiarch folder beside bin/, and it is the root's library, not one on the system's path.
bin=$root/usr/bin
[ "$("$bin/zorvin-cast" --version)" = "zorvin-cast $version" ] || complain "zorvin-cast --version: $("$bin/zorvin-cast" --version)"
if LD_DEBUG=files "$bin/zorvin-cast" --date "2018-04-16 12:00" >"$work/cast.txt" 2>"$work/cast.err"; then
    loaded=$(grep -E 'file=[^ ]*Velmor[^ ]* .*generating link map' "$work/cast.err" | grep -oE 'file=[^ ]*' || true)
    [ "$loaded" = "file=$root/usr/lib/$multiarch/libVelmor.so.1" ] || complain "zorvin-cast loaded Velmor as: $loaded"
    grep -q '年支戌 11 + 农历月 3 + 农历日 1' "$work/cast.txt" || complain "zorvin-cast printed: $(head -n 8 "$work/cast.txt")"
else
    complain "the installed zorvin-cast did not cast by the date: $(grep -v '^ *[0-9]*:' "$work/cast.err")"
fi
# zorvin-mcp, as an assistant starts it: one casting over the protocol.
printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}}' \
    '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"cast","arguments":{"lunar":["辰",12,17,"申"]}}}' |
    "$bin/zorvin-mcp" >"$work/mcp.out" 2>"$work/mcp.err" || complain "zorvin-mcp failed: $(cat "$work/mcp.err")"
grep -q '"structuredContent":{"method":"lunar".*"primary":{"name":"泽火革"' "$work/mcp.out" ||
    complain "zorvin-mcp answered: $(head -c 400 "$work/mcp.out")"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    program=$(basename "$page" .1.gz)
    [ -x "$bin/$program" ] || complain "$page documents no installed program"
    MANWIDTH=200 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" && [ ! -s "$work/page.err" ] ||
        complain "man -l $page: $(cat "$work/page.err")"
    grep -q -- "--version" "$work/page.txt" || complain "$page has no --version"
done
[ "$(ls "$root"/usr/share/man/man1)" = "$(printf '%s\n' Zorvin.1.gz zorvin-cast.1.gz zorvin-mcp.1.gz zorvin-records.1.gz)" ] ||
    complain "manual pages: $(ls "$root"/usr/share/man/man1)"
completed=$(PATH=$bin:$PATH bash -c '
    source "$1/usr/share/bash-completion/completions/zorvin-records"
    COMP_WORDS=(zorvin-records export --format ""); COMP_CWORD=3; _zorvin_complete; echo "${COMPREPLY[*]}"' _ "$root")
[ "$completed" = "csv json" ] || complain "the installed completion offers for --format: $completed"
if [ -n "$smoke" ]; then
    "$on_xvfb" "$smoke" "$bin/Zorvin" || complain "the installed Zorvin did not cast by the date"
fi

# libvelmor-dev: a C program of someone else's, built through pkg-config against the root.
in_root --install "${deb[libvelmor-dev]}" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; complain "dpkg --install libvelmor-dev failed"; }
pc=$root/usr/lib/$multiarch/pkgconfig/velmor.pc
grep -qx 'prefix=/usr' "$pc" && grep -qxF "libdir=\${prefix}/lib/$multiarch" "$pc" || complain "velmor.pc: $(head -n 3 "$pc")"
flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/usr/lib/$multiarch/pkgconfig \
        PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 pkg-config --cflags --libs velmor)
# shellcheck disable=SC2086 # the flags are words
if cc -std=c99 -Wall -Werror -o "$work/client" "$here/velmor_client.c" $flags; then
    out=$(LD_LIBRARY_PATH=$root/usr/lib/$multiarch "$work/client")
    [ "$out" = "2018 1 1 0" ] || complain "the C program printed: $out"
else
    complain "no C program builds with: $flags"
fi

# Removed: nothing left but the root's dpkg database.
in_root --purge libvelmor-dev zorvin libvelmor1 >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; complain "dpkg --purge failed"; }
left=$(cd "$root" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$left" ] || complain "left behind after the purge: $left"
[ -z "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${db:Status-Abbrev}${Package}\n' 2>/dev/null | grep -v '^un')" ] ||
    complain "still known to dpkg: $(dpkg-query --admindir="$root/var/lib/dpkg" -W 2>&1)"

[ $fail -eq 0 ] && echo "zorvin, libvelmor1, libvelmor-dev $debian_version: lintian clean, installed, used and purged"
exit $fail

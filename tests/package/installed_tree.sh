#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix that the loader does not search (no ldconfig, no
# LD_LIBRARY_PATH) and checks what such a tree must do on its own:
#  - a C program built with `pkg-config --cflags --libs velmor` against it calls Velmor;
#  - the calendar library is found in the library folder beside bin/ (a probe placed in bin/);
#  - with ON_XVFB and SMOKE given, the installed Zorvin starts and casts by the date.
# Usage: installed_tree.sh BUILD_DIR LIBDIR C_COMPILER CALENDAR_PROBE [ON_XVFB SMOKE_SCRIPT]
set -euo pipefail
build=$1 libdir=$2 cc=$3 probe=$4 on_xvfb=${5:-} smoke=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
unset LD_LIBRARY_PATH
fail=0

cmake --install "$build" --prefix "$prefix" >/dev/null

# pkg-config, as a user of the library would call it.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
flags=$(pkg-config --cflags --libs velmor)
[[ $flags == *"-I$prefix/include"* && $flags == *"-L$prefix/$libdir"* && $flags == *-lVelmor* ]] ||
    { echo "pkg-config flags: $flags" >&2; fail=1; }
# shellcheck disable=SC2086 # the flags are words
"$cc" -std=c99 -Wall -Werror -o "$prefix/client" "$here/velmor_client.c" $flags
out=$(LD_LIBRARY_PATH=$(pkg-config --variable=libdir velmor) "$prefix/client")
[ "$out" = "2018 1 1 0" ] || { echo "C program printed: $out" >&2; fail=1; }

# The program's way of finding the library, from the installed bin/.
cp "$probe" "$prefix/bin/"
out=$("$prefix/bin/$(basename "$probe")") || true
expected="loaded from: $prefix/$libdir/libVelmor.so
dastin 2018-02-16: 2018 1 1 0"
[ "$out" = "$expected" ] || { printf 'probe printed:\n%s\nexpected:\n%s\n' "$out" "$expected" >&2; fail=1; }

if [ -n "$smoke" ]; then
    "$on_xvfb" "$smoke" "$prefix/bin/Zorvin" || { echo "the installed Zorvin did not cast" >&2; fail=1; }
fi
exit $fail

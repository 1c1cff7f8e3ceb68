#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the 32-bit Windows Velmor.dll with Debian's mingw-w64 and checks its export table and version resource.
#
# Usage: tools/build-velmor-dll.sh [OUTPUT_DIR]     (default: build-velmor-windows beside the sources)
# Needs: apt-get install --no-install-recommends g++-mingw-w64-i686-win32
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-velmor-windows}
target=i686-w64-mingw32
mkdir -p "$out"

for tool in $target-g++-win32 $target-windres $target-objdump; do
    command -v "$tool" >/dev/null || { echo "missing $tool: install g++-mingw-w64-i686-win32" >&2; exit 2; }
done

# The version resource, then the library: no C++ runtime DLL to ship (libgcc and libstdc++ linked in statically),
# __stdcall exports renamed to their plain names by --kill-at through velmor.def.
$target-windres -O coff "$root/velmor/velmor.rc" -o "$out/velmor_rc.o"
$target-g++-win32 -std=c++17 -O2 -Wall -Wextra -shared -static-libgcc -static-libstdc++ \
    -I"$root/velmor" "$root/velmor/velmor.cpp" "$root/velmor/velmor_tables.cpp" "$out/velmor_rc.o" \
    "$root/velmor/velmor.def" -Wl,--kill-at -o "$out/Velmor.dll"

# The export table must hold exactly the eight names, undecorated.
dump=$($target-objdump -p "$out/Velmor.dll")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
expected="dastin fourNums jqHMS lJQ lmDays lmonth lyDays velmor "
if [ "$exports" != "$expected" ]; then
    echo "exports: $exports" >&2
    echo "expected: $expected" >&2
    exit 1
fi
grep -q 'file format pei-i386' <<<"$($target-objdump -f "$out/Velmor.dll")" || { echo "not a 32-bit x86 DLL" >&2; exit 1; }
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$dump" | sort -u | tr '\n' ' ')

# The version strings are stored as UTF-16 in the resource section.
strings=$(strings -el "$out/Velmor.dll")
for text in FileDescription ProductName Comments 1.0.0.0 Velmor; do
    grep -qx -- "$text" <<<"$strings" || { echo "version resource lacks \"$text\"" >&2; exit 1; }
done

echo "$out/Velmor.dll: 32-bit, exports $exports, imports $imports, version resource 1.0.0.0"

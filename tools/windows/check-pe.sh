#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a deployed Windows folder of Zorvin without running it: the machine type of every program and DLL,
# the programs' subsystems, Zorvin.exe's icon group IDI_ICON1 (one 32x32 image at 32 bits per pixel with its
# mask) and version record, Velmor.dll's eight undecorated exports, and that every DLL a file imports is in
# the folder or is part of Windows.
#
# Usage: tools/windows/check-pe.sh win32|win64 FOLDER VERSION     (VERSION as in project(), e.g. 3.6.0)
# Needs: binutils-mingw-w64 (objdump), icoutils (wrestool, icotool), python3.
set -euo pipefail

arch=$1 folder=$2 version=$3
case "$arch" in
  win32) triple=i686-w64-mingw32 format=pei-i386 ;;
  win64) triple=x86_64-w64-mingw32 format=pei-x86-64 ;;
  *) echo "usage: $0 win32|win64 FOLDER VERSION" >&2; exit 2 ;;
esac
failures=0
fail() { echo "check-pe $arch: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

subsystem() { "$triple-objdump" -p "$1" 2>/dev/null | sed -n 's/^Subsystem\s*[0-9a-f]*\s*(\(.*\))$/\1/p' || true; }

# Machine type of every PE file, and what each imports.
mapfile -d '' files < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "${#files[@]}" -gt 0 ] || fail "no programs or DLLs in $folder"
declare -A present=()
for f in "${files[@]}"; do present[$(basename "${f,,}")]=1; done
# DLLs that every Windows from 7 on has (and Wine provides).
system=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comdlg32.dll msvcrt.dll
 ws2_32.dll winmm.dll imm32.dll uxtheme.dll dwmapi.dll version.dll netapi32.dll userenv.dll mpr.dll wtsapi32.dll
 shlwapi.dll crypt32.dll winspool.drv comctl32.dll ntdll.dll setupapi.dll d3d9.dll dxgi.dll d3d11.dll dwrite.dll
 d2d1.dll secur32.dll iphlpapi.dll dnsapi.dll bcrypt.dll rpcrt4.dll oleacc.dll msimg32.dll usp10.dll propsys.dll
 ncrypt.dll normaliz.dll shcore.dll "
system=${system//$'\n'/ }
for f in "${files[@]}"; do
  "$triple-objdump" -f "$f" 2>/dev/null | grep -q "file format $format" || fail "$(basename "$f") is not $format"
  # Windows-only resolution: API sets (api-ms-win-*) are part of the system as well.
  while read -r dll; do
    lower=${dll,,}
    [[ -n "${present[$lower]:-}" || "$system" == *" $lower "* || "$lower" == api-ms-win-* ]] ||
      fail "$(basename "$f") imports $dll, which is neither in the folder nor part of Windows"
  done < <("$triple-objdump" -p "$f" 2>/dev/null | sed -n 's/^\tDLL Name: //p')
done

# Subsystems: the window program is a GUI program, the tools are console programs.
[ "$(subsystem "$folder/Zorvin.exe")" = "Windows GUI" ] || fail "Zorvin.exe is not a GUI-subsystem program"
for tool in zorvin-cast.exe zorvin-records.exe zorvin-mcp.exe; do
  [ "$(subsystem "$folder/$tool")" = "Windows CUI" ] || fail "$tool is not a console program"
done

# The icon group IDI_ICON1: one image, 32x32, 32 bits per pixel, stored as a bitmap with its 1-bit mask.
if wrestool -x -t 14 -n IDI_ICON1 "$folder/Zorvin.exe" > "$work/icon.ico" 2>/dev/null && [ -s "$work/icon.ico" ]; then
  [ "$(icotool -l "$work/icon.ico")" = "--icon --index=1 --width=32 --height=32 --bit-depth=32 --palette-size=0" ] ||
    fail "IDI_ICON1 is not one 32x32 image at 32 bits per pixel: $(icotool -l "$work/icon.ico" | tr '\n' ' ')"
  # A bitmap image: header (40 bytes) + colour (32 * 32 * 4) + mask (32 rows of 4 bytes), height doubled.
  python3 - "$work/icon.ico" <<'PY' || fail "IDI_ICON1's image is not a 32-bpp bitmap with its mask"
import struct, sys
data = open(sys.argv[1], 'rb').read()
size, offset = struct.unpack_from('<II', data, 6 + 8)
header = struct.unpack_from('<IiiHH', data, offset)
sys.exit(0 if size == 40 + 32 * 32 * 4 + 32 * 4 and header == (40, 32, 64, 1, 32) else 1)
PY
else
  fail "Zorvin.exe has no icon group IDI_ICON1"
fi

# The version record: numbers and strings.
wrestool -x -R -t 16 "$folder/Zorvin.exe" > "$work/version" 2>/dev/null || true
four=$version.0
numbers=$(python3 - "$work/version" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = data.find(struct.pack('<I', 0xFEEF04BD))
if at < 0:
    sys.exit(0)
fms, fls, pms, pls = struct.unpack_from('<IIII', data, at + 8)
print(f'{fms >> 16}.{fms & 0xFFFF}.{fls >> 16}.{fls & 0xFFFF} {pms >> 16}.{pms & 0xFFFF}.{pls >> 16}.{pls & 0xFFFF}')
PY
)
[ "$numbers" = "$four $four" ] || fail "version record numbers are \"$numbers\", not $four"
strings=$(strings -el "$work/version")
for pair in "FileVersion=$four" "ProductVersion=$four" "InternalName=Zorvin" "OriginalFilename=Zorvin.exe" \
            "ProductName=Zorvin"; do
  key=${pair%%=*} value=${pair#*=}
  grep -A1 -x "$key" <<<"$strings" | tail -n 1 | grep -qx -- "$value" || fail "version record lacks $key \"$value\""
done

# Velmor.dll: exactly the eight calendar functions, under their plain names.
exports=$("$triple-objdump" -p "$folder/Velmor.dll" 2>/dev/null | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ' || true)
[ "$exports" = "dastin fourNums jqHMS lJQ lmDays lmonth lyDays velmor " ] || fail "Velmor.dll exports: $exports"

if [ "$failures" -gt 0 ]; then
  echo "check-pe $arch: $failures failures" >&2
  exit 1
fi
echo "check-pe $arch: ${#files[@]} PE files $format, Zorvin.exe GUI with IDI_ICON1 32x32x32 and version $four, tools console, Velmor.dll exports $exports"
